#!/usr/bin/python3
"""Draws what bench/run measured as PNG charts, from the JSON that bench/table.py wrote:
s1.png (S1 time and allocations per library), s2.png (S2 time and allocations against N, log
axes), s3.png (client build time and compiler memory), s4.png (S4 throughput) and s5.png (S5
throughput). argot is blue, its other paths light blue, the floors grey and hatched, with a
dashed line at the interface floor (at iconv in S5, which has no floor); the peers are warm
colours.

usage: charts.py SUMMARY.json OUTPUT_DIRECTORY"""

import json
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

ARGOT = "#1f5fbf"
ARGOT_OTHER = "#7fa8e6"
FLOOR = "#9a9a9a"
# A peer keeps its colour in every chart.
PEER_COLOURS = {
    "getopt_long": "#d9622b",
    "gflags": "#8c6d31",
    "cli11": "#e3a21a",
    "cxxopts": "#b8435a",
    "inih": "#c77fb0",
    "iconv": "#6b8e23",
    "wstring_convert": "#e08a6d",
}
OTHER_PEER = "#a0522d"

LABELS = {
    "floor": "interface floor",
    "floor_no_origins": "floor without origins",
    "argot_front_end": "argot (front end)",
    "argot_chunked": "argot (chunked)",
    "argot_umbrella": "argot (umbrella header)",
    "getline_split": "getline + split",
    "getline_map": "getline + std::map",
    "inih": "inih into std::map",
    "wstring_convert": "std::wstring_convert",
}



def label(library, labels=None):
    return (labels or {}).get(library) or LABELS.get(library, library)


def colour(library):
    if library == "argot":
        return ARGOT
    if library.startswith("argot"):
        return ARGOT_OTHER
    if library.startswith("floor") or library.startswith("getline"):
        return FLOOR
    return PEER_COLOURS.get(library, OTHER_PEER)


def is_floor(library):
    return library.startswith("floor") or library.startswith("getline")


def bars(ax, rows, value, unit, title, floor_value=None, fmt="%.3g", labels=None):
    """Horizontal bars, one per (library, numbers) of rows, the first on top."""
    rows = [(lib, s) for lib, s in rows if s is not None and value(s) is not None]
    names = [label(lib, labels) for lib, _ in rows]
    values = [value(s) for _, s in rows]
    positions = list(range(len(rows)))[::-1]
    drawn = ax.barh(positions, values, color=[colour(lib) for lib, _ in rows],
                    hatch=None, edgecolor="white")
    for bar, (lib, _) in zip(drawn, rows):
        if is_floor(lib):
            bar.set_hatch("//")
            bar.set_edgecolor("#5a5a5a")
    ax.set_yticks(positions)
    ax.set_yticklabels(names)
    ax.set_title(title, fontsize=11)
    ax.set_xlabel(unit)
    top = max(values) if values else 1
    ax.set_xlim(0, top * 1.22)
    for pos, v in zip(positions, values):
        ax.text(v + top * 0.01, pos, fmt % v, va="center", fontsize=8)
    if floor_value is not None:
        ax.axvline(floor_value, color="#333333", linestyle="--", linewidth=1)
    ax.grid(axis="x", alpha=0.3)
    ax.set_axisbelow(True)


def scenario_rows(summary, scenario):
    return list(summary.get(scenario, {}).items())


def floor_of(summary, scenario, key):
    s = summary.get(scenario, {}).get("floor")
    return s[key] if s and s.get(key) is not None else None


def s1_chart(summary, out):
    scenarios = [s for s in ("S1a", "S1b") if s in summary]
    if not scenarios:
        return
    fig, axes = plt.subplots(len(scenarios), 2, figsize=(11, 3.4 * len(scenarios)),
                             squeeze=False)
    for row, scenario in enumerate(scenarios):
        rows = scenario_rows(summary, scenario)
        what = ("declare + parse + read" if scenario == "S1a"
                else "parse + read, declaration reused")
        bars(axes[row][0], rows, lambda s: s["min_ns"] / 1e3, "microseconds (min), lower is better",
             "%s time: %s" % (scenario, what),
             floor_value=(floor_of(summary, scenario, "min_ns") or 0) / 1e3 or None)
        bars(axes[row][1], rows, lambda s: s["allocs"], "heap allocations per run",
             "%s allocations" % scenario, floor_value=floor_of(summary, scenario, "allocs"),
             fmt="%.0f")
    fig.suptitle("S1: a typical command line of 29 arguments (dashed: the interface floor)",
                 fontsize=12)
    fig.tight_layout()
    fig.savefig(os.path.join(out, "s1.png"), dpi=90)
    plt.close(fig)


def s2_chart(summary, out):
    scenarios = sorted((s for s in summary if s.startswith("S2_N")),
                       key=lambda s: int(s[len("S2_N"):]))
    if not scenarios:
        return
    ns = [int(s[len("S2_N"):]) for s in scenarios]
    libraries = []
    for s in scenarios:
        for lib in summary[s]:
            if lib not in libraries:
                libraries.append(lib)
    fig, axes = plt.subplots(1, 2, figsize=(11, 4.2))
    for ax, key, scale, unit, title in (
            (axes[0], "min_ns", 1e3, "microseconds per command line (min)", "S2 time"),
            (axes[1], "allocs", 1, "heap allocations per command line", "S2 allocations")):
        for lib in libraries:
            points = [(n, summary[s][lib][key] / scale) for n, s in zip(ns, scenarios)
                      if summary[s].get(lib) and summary[s][lib].get(key)]
            if not points:
                continue
            style = dict(color=colour(lib), marker="o", linewidth=1.4)
            if lib == "argot":
                # On top, since its allocations all but cover the floor's.
                style.update(linewidth=2.2, zorder=4)
            elif lib == "floor":
                style.update(color="#333333", linestyle="--", marker="s", markersize=9,
                             markerfacecolor="none")
            elif lib == "floor_no_origins":
                style.update(color=FLOOR, linestyle=":", marker="s", markerfacecolor="none")
            ax.plot([p[0] for p in points], [p[1] for p in points], label=label(lib), **style)
        ax.set_xscale("log")
        ax.set_yscale("log")
        ax.set_xlabel("declared options N")
        ax.set_ylabel(unit)
        ax.set_title(title, fontsize=11)
        ax.grid(which="both", alpha=0.3)
    axes[0].legend(fontsize=8, loc="upper left")
    fig.suptitle("S2: 64 arguments against N declared options (lower is better)", fontsize=12)
    fig.tight_layout()
    fig.savefig(os.path.join(out, "s2.png"), dpi=90)
    plt.close(fig)


def s3_chart(s3, out):
    if not s3:
        return
    rows = list(s3["libraries"].items())
    floor = s3["libraries"].get("floor")
    labels = {"floor": "standard headers only"}
    fig, axes = plt.subplots(1, 2, figsize=(11, 3.6))
    bars(axes[0], rows, lambda s: s["seconds"], "seconds (median), lower is better",
         "compile + link time", floor_value=floor["seconds"] if floor else None, fmt="%.2f",
         labels=labels)
    bars(axes[1], rows, lambda s: s["compiler_kb"] / 1024, "MB (median), lower is better",
         "compiler peak memory", floor_value=floor["compiler_kb"] / 1024 if floor else None,
         fmt="%.0f", labels=labels)
    fig.suptitle("S3: building one client of S1 (%s -O2; dashed: the standard headers its interface needs)"
                 % s3["compiler"].split()[0], fontsize=12)
    fig.tight_layout()
    fig.savefig(os.path.join(out, "s3.png"), dpi=90)
    plt.close(fig)


def throughput_chart(summary, scenarios, titles, name, heading, out, reference="floor"):
    """reference: the library whose throughput the dashed line marks."""
    present = [(s, t) for s, t in zip(scenarios, titles) if s in summary]
    if not present:
        return
    fig, axes = plt.subplots(1, len(present), figsize=(5.6 * len(present), 3.4), squeeze=False)
    for ax, (scenario, title) in zip(axes[0], present):
        rows = scenario_rows(summary, scenario)
        marked = summary[scenario].get(reference)
        bars(ax, rows, lambda s: s["mb_per_s"], "MB/s (best), higher is better", title,
             floor_value=marked["mb_per_s"] if marked else None, fmt="%.0f")
    fig.suptitle(heading, fontsize=12)
    fig.tight_layout()
    fig.savefig(os.path.join(out, name), dpi=90)
    plt.close(fig)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1]) as f:
        data = json.load(f)
    out = sys.argv[2]
    os.makedirs(out, exist_ok=True)
    summary = data["scenarios"]
    s1_chart(summary, out)
    s2_chart(summary, out)
    s3_chart(data.get("s3"), out)
    throughput_chart(summary, ["S4_parse", "S4_store"],
                     ["parse alone", "parse + store + notify"], "s4.png",
                     "S4: a configuration file of 100,000 lines (dashed: the interface floor)", out)
    throughput_chart(summary, ["S5_decode", "S5_encode"],
                     ["UTF-8 to wide (from_utf8)", "wide to UTF-8 (to_utf8)"], "s5.png",
                     "S5: converting 10 MB of mixed text (dashed: iconv)", out,
                     reference="iconv")


if __name__ == "__main__":
    main()
