#!/usr/bin/env python3
"""Prints the benchmark results of bench/run as tables and writes them as one JSON file.

Per scenario, each library's median and minimum time over the repetitions, its min-based ratio
to the scenario's interface floor ("floor", see bench/floor.hpp) and to the fastest peer (a
library other than argot and the floors), its heap allocations and bytes per iteration with the
allocation ratio to the floor, the instructions of one iteration (bench/instructions) with their
ratio to the floor, and throughput where the benchmark reports one; then S3, the
client build cost, when bench/compile_cost wrote its JSON; then argot's ratios against the
targets, and what the records' origins and the front end cost.

usage: table.py [--json OUT] [--s3 S3_JSON] [--instructions IR_JSON] RESULTS.json...
Reads the JSON files Google Benchmark wrote (--benchmark_out)."""

import argparse
import json
import os
import re
from collections import OrderedDict

FLOOR = "floor"
FLOOR_NO_ORIGINS = "floor_no_origins"

# (scenario prefix, numerator, denominator, measure, largest allowed ratio, text). measure is
# "time" (minimum times) or "allocs" (allocations per iteration).
TARGETS = [
    ("S1a", "argot", "cli11", "time", 0.25, "S1a at most 1/4 of CLI11's time"),
    ("S1a", "argot", "getopt_long", "time", 6.0, "S1a at most 6x getopt_long"),
    ("S1b", "argot", "getopt_long", "time", 4.0, "S1b at most 4x getopt_long"),
    ("S1b", "argot", "gflags", "time", 1.0, "S1b faster than gflags"),
    ("S1b", "argot", FLOOR, "time", 1.2, "S1b at most 1.2x the interface floor"),
    ("S1b", "argot", FLOOR, "allocs", 1.1, "S1b allocations at most the floor's + 10 %"),
    ("S2_N", "argot", "getopt_long", "time", 2.0, "S2 at most 2x getopt_long"),
    ("S2_N", "argot", FLOOR, "time", 1.2, "S2 at most 1.2x the interface floor"),
    ("S2_N", "argot", FLOOR, "allocs", 1.1, "S2 allocations at most the floor's + 10 %"),
    ("S4_store", "argot", "inih", "time", 1 / 1.5, "S4 parse+store at least 1.5x inih's MB/s"),
    ("S4_store", "argot", "inih", "time", 1.0, "S4 store at least as fast as inih into a map"),
    ("S4_store", "argot", FLOOR, "time", 1.2, "S4 store at most 1.2x the interface floor"),
    ("S4_store", "argot", FLOOR, "allocs", 1.1, "S4 allocations at most the floor's + 10 %"),
    ("S4_parse", "argot", "getline_map", "time", 1.0,
     "S4 parse alone at least the getline-and-map floor"),
    ("S5_decode", "argot", "iconv", "time", 1.0, "S5 from_utf8 at least iconv's MB/s"),
    ("S5_encode", "argot", "iconv", "time", 1.0, "S5 to_utf8 at least iconv's MB/s"),
    # What the records' origins may cost: 5 % in S1b and S4, no allocation in S2. The floors
    # tell what the interface forces; argot's own share is in its ratio to the floor.
    ("S1b", FLOOR, FLOOR_NO_ORIGINS, "time", 1.05, "S1b: the origins cost at most 5 %"),
    ("S4_store", FLOOR, FLOOR_NO_ORIGINS, "time", 1.05, "S4: the origins cost at most 5 %"),
    ("S2_N", FLOOR, FLOOR_NO_ORIGINS, "allocs", 1.0, "S2: the origins cost no allocation"),
]

# S3 targets on bench/compile_cost's medians: (library, reference, measure, limit, text).
S3_TARGETS = [
    ("argot_umbrella", FLOOR, "seconds", 1.1, "S3 umbrella client at most 1.1x the floor's time"),
    ("argot_umbrella", FLOOR, "compiler_kb", 1.1,
     "S3 umbrella client at most 1.1x the floor's compiler memory"),
]

# Ratios shown for information: (scenario prefix, numerator, denominator, measure, text).
REPORTS = [
    ("S1b", FLOOR, "gflags", "time", "the S1b floor over gflags"),
    ("S1b", FLOOR_NO_ORIGINS, "gflags", "time", "the S1b floor without origins over gflags"),
    ("S4_store", FLOOR, "inih", "time", "the S4 floor over inih"),
    ("S4_store", FLOOR_NO_ORIGINS, "inih", "time", "the S4 floor without origins over inih"),
    ("S1a", "argot_front_end", "argot", "time", "S1a front end over the engine"),
    ("S1b", "argot_front_end", "argot", "time", "S1b front end over the engine"),
    ("S1b", "argot_front_end", "argot", "allocs", "S1b front end over the engine, allocations"),
    ("S1b", "argot_front_end", "argot", "instructions",
     "S1b front end over the engine, instructions"),
    ("S1b", "argot", FLOOR, "instructions", "S1b argot over the floor, instructions"),
    ("S2_N", "argot", FLOOR, "instructions", "S2 argot over the floor, instructions"),
    ("S4_store", "argot", FLOOR, "instructions", "S4 argot over the floor, instructions"),
    ("S1b", FLOOR, FLOOR_NO_ORIGINS, "instructions", "S1b origins in the floor, instructions"),
    ("S2_N", FLOOR, FLOOR_NO_ORIGINS, "instructions", "S2 origins in the floor, instructions"),
    ("S4_store", FLOOR, FLOOR_NO_ORIGINS, "instructions",
     "S4 origins in the floor, instructions"),
]


def human_time(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return "%.3g %s" % (ns / scale, unit)
    return "%.3g ns" % ns


def human_count(n):
    if n is None:
        return "-"
    for unit, scale in (("G", 1e9), ("M", 1e6), ("k", 1e3)):
        if n >= scale:
            return "%.4g%s" % (n / scale, unit)
    return "%.4g" % n


def load(paths):
    """scenario -> library -> dict(times, median, bytes_per_second, items_per_second, allocs,
    bytes, error)"""
    scenarios = OrderedDict()
    for path in paths:
        with open(path) as f:
            text = f.read()
        # A program whose benchmarks ARGOT_BENCH_FILTER excludes writes no results at all.
        if not text.strip():
            continue
        data = json.loads(text)
        for b in data.get("benchmarks", []):
            name = b.get("run_name", b["name"])
            scenario, _, library = name.partition("/")
            entry = scenarios.setdefault(scenario, OrderedDict()).setdefault(
                library, {"times": [], "median": None, "bytes_per_second": [],
                          "items_per_second": [], "allocs": [], "bytes": [], "error": None})
            if b.get("error_occurred"):
                entry["error"] = b.get("error_message", "error")
                continue
            scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
            if b.get("run_type") == "aggregate":
                if b.get("aggregate_name") == "median":
                    entry["median"] = b["cpu_time"] * scale
                continue
            entry["times"].append(b["cpu_time"] * scale)
            for key in ("bytes_per_second", "items_per_second", "allocs", "bytes"):
                if key in b:
                    entry[key].append(b[key])
    return scenarios


def summarize(entry):
    """The numbers of one library in one scenario, or None when it has no result."""
    if not entry["times"]:
        return None
    times = sorted(entry["times"])
    median = entry["median"] if entry["median"] is not None else times[len(times) // 2]
    # The counts are the same in every repetition up to the amortized growth of containers a
    # library keeps; the smallest is the steadiest.
    return {
        "median_ns": median,
        "min_ns": times[0],
        "repetitions": len(times),
        "allocs": min(entry["allocs"]) if entry["allocs"] else None,
        "bytes": min(entry["bytes"]) if entry["bytes"] else None,
        "mb_per_s": max(entry["bytes_per_second"]) / 1e6 if entry["bytes_per_second"] else None,
        "ns_per_token": 1e9 / max(entry["items_per_second"]) if entry["items_per_second"] else None,
    }


def is_peer(library):
    return not library.startswith("argot") and not library.startswith(FLOOR)


def scenario_order(scenario):
    """S1a, S1b, S2_N10 .. S2_N10000, S4_parse, S4_store, S5_decode, S5_encode, Help."""
    parts = [int(part) if part.isdigit() else part for part in re.split(r"(\d+)", scenario)]
    return (scenario.startswith("Help"), parts)


def library_order(item):
    """argot first, then its variants, the floors, then the peers from fastest to slowest."""
    library, s = item
    best = s["min_ns"] if s else float("inf")
    if library == "argot":
        group = 0
    elif library.startswith("argot"):
        group = 1
    elif library.startswith(FLOOR):
        group = 2
    else:
        group = 3
    return (group, best)


def build_summary(scenarios, instructions):
    """scenario -> library -> numbers, with the ratios to the floor and the fastest peer."""
    summary = OrderedDict()
    for scenario in sorted(scenarios, key=scenario_order):
        libraries = OrderedDict(
            sorted(((lib, summarize(e)) for lib, e in scenarios[scenario].items()),
                   key=library_order))
        for library, s in libraries.items():
            if s is not None:
                s["instructions"] = instructions.get(scenario + "/" + library)
        floor = libraries.get(FLOOR)
        peers = [s["min_ns"] for lib, s in libraries.items() if s and is_peer(lib)]
        fastest_peer = min(peers) if peers else None
        for library, s in libraries.items():
            if s is None:
                continue
            s["time_x_floor"] = s["min_ns"] / floor["min_ns"] if floor else None
            s["allocs_x_floor"] = (s["allocs"] / floor["allocs"]
                                   if floor and floor["allocs"] and s["allocs"] is not None
                                   else None)
            s["instructions_x_floor"] = (s["instructions"] / floor["instructions"]
                                         if floor and floor["instructions"] and
                                         s["instructions"] is not None else None)
            s["time_x_fastest_peer"] = s["min_ns"] / fastest_peer if fastest_peer else None
        summary[scenario] = libraries
    return summary


def ratio_text(r):
    return "-" if r is None else "%.2f" % r


def print_tables(summary, scenarios):
    for scenario, libraries in summary.items():
        print("\n%s" % scenario)
        print("  %-17s %9s %9s %7s %7s %9s %9s %7s %9s %7s %12s" % (
            "library", "median", "min", "x floor", "x peer", "allocs", "bytes", "x floor",
            "instr", "x floor", "throughput"))
        for library, s in libraries.items():
            if s is None:
                error = scenarios[scenario][library]["error"]
                print("  %-17s skipped: %s" % (library, error or "no result"))
                continue
            if s["mb_per_s"] is not None:
                throughput = "%.0f MB/s" % s["mb_per_s"]
            elif s["ns_per_token"] is not None:
                throughput = "%.0f ns/token" % s["ns_per_token"]
            else:
                throughput = ""
            print("  %-17s %9s %9s %7s %7s %9s %9s %7s %9s %7s %12s" % (
                library, human_time(s["median_ns"]), human_time(s["min_ns"]),
                ratio_text(s["time_x_floor"]), ratio_text(s["time_x_fastest_peer"]),
                human_count(s["allocs"]), human_count(s["bytes"]), ratio_text(s["allocs_x_floor"]),
                human_count(s["instructions"]), ratio_text(s["instructions_x_floor"]),
                throughput))


def print_s3(s3):
    libraries = s3["libraries"]
    floor = libraries.get(FLOOR)
    print("\nS3 client build cost (%s, median of %d runs)" % (s3["compiler"], s3["runs"]))
    print("  %-17s %12s %7s %15s %7s %15s" % ("library", "compile+link", "x floor",
                                              "compiler memory", "x floor", "stripped binary"))
    for library, s in libraries.items():
        print("  %-17s %10.2f s %7s %12.0f MB %7s %12.0f kB" % (
            library, s["seconds"], ratio_text(s["seconds"] / floor["seconds"] if floor else None),
            s["compiler_kb"] / 1024,
            ratio_text(s["compiler_kb"] / floor["compiler_kb"] if floor else None),
            s["stripped_bytes"] / 1024))
    print("  libargot.so stripped: %.0f kB" % (s3["libargot_stripped_bytes"] / 1024))


def measure_of(s, measure):
    return {"time": s["min_ns"], "allocs": s["allocs"], "instructions": s["instructions"]}[measure]


def ratios(summary, prefix, numerator, denominator, measure):
    """(scenario, ratio or None) for every scenario that begins with prefix."""
    found = []
    for scenario, libraries in summary.items():
        if not scenario.startswith(prefix):
            continue
        a, b = libraries.get(numerator), libraries.get(denominator)
        if not a or not b or measure_of(a, measure) is None or not measure_of(b, measure):
            found.append((scenario, None))
        else:
            found.append((scenario, measure_of(a, measure) / measure_of(b, measure)))
    return found


def check_targets(summary, s3):
    checked = []
    for prefix, numerator, denominator, measure, limit, text in TARGETS:
        for scenario, ratio in ratios(summary, prefix, numerator, denominator, measure):
            checked.append({"target": text, "scenario": scenario, "measure": measure,
                            "numerator": numerator, "denominator": denominator, "ratio": ratio,
                            "limit": limit, "met": None if ratio is None else ratio <= limit})
    if s3:
        libraries = s3["libraries"]
        for library, reference, measure, limit, text in S3_TARGETS:
            a, b = libraries.get(library), libraries.get(reference)
            ratio = a[measure] / b[measure] if a and b else None
            checked.append({"target": text, "scenario": "S3", "measure": measure,
                            "numerator": library, "denominator": reference, "ratio": ratio,
                            "limit": limit, "met": None if ratio is None else ratio <= limit})
    return checked


def print_targets(checked):
    print("\nTargets (min over min for times; met when at most the limit)")
    for t in checked:
        if t["ratio"] is None:
            print("  %-58s %-10s n/a" % (t["target"], t["scenario"]))
            continue
        print("  %-58s %-10s %6.2f  (limit %.2f)  %s" % (
            t["target"], t["scenario"], t["ratio"], t["limit"], "met" if t["met"] else "NOT met"))


def reports(summary):
    shown = []
    for prefix, numerator, denominator, measure, text in REPORTS:
        for scenario, ratio in ratios(summary, prefix, numerator, denominator, measure):
            if ratio is not None:
                shown.append({"text": text, "scenario": scenario, "measure": measure,
                              "ratio": ratio})
    return shown


def print_reports(shown):
    print("\nFloors, front end and instructions")
    for r in shown:
        print("  %-58s %-10s %6.2f" % (r["text"], r["scenario"], r["ratio"]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--json", help="write every number and target here")
    parser.add_argument("--s3", help="bench/compile_cost's JSON, when it ran")
    parser.add_argument("--instructions", help="bench/instructions' JSON, when it ran")
    parser.add_argument("results", nargs="+")
    args = parser.parse_args()
    scenarios = load(args.results)
    instructions = {}
    if args.instructions and os.path.exists(args.instructions):
        with open(args.instructions) as f:
            instructions = json.load(f)
    summary = build_summary(scenarios, instructions)
    s3 = None
    if args.s3 and os.path.exists(args.s3):
        with open(args.s3) as f:
            s3 = json.load(f)
    print_tables(summary, scenarios)
    if s3:
        print_s3(s3)
    checked = check_targets(summary, s3)
    print_targets(checked)
    shown = reports(summary)
    print_reports(shown)
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"scenarios": summary, "s3": s3, "targets": checked, "reports": shown}, f,
                      indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
