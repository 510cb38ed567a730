#!/usr/bin/env python3
"""Prints the benchmark results of bench/run as tables: per scenario, each library's median and
minimum time over the repetitions, its min-based ratio to the fastest peer (a library other
than argot), and throughput where the benchmark reports one; then argot's ratios against the
issue's targets. Reads the JSON files Google Benchmark wrote (--benchmark_out)."""

import json
import re
import sys
from collections import OrderedDict

# scenario prefix -> list of (reference library, largest allowed argot/reference ratio, text)
TARGETS = [
    ("S1a", "cli11", 0.25, "S1a at most 1/4 of CLI11's time"),
    ("S1a", "getopt_long", 6.0, "S1a at most 6x getopt_long"),
    ("S1b", "getopt_long", 4.0, "S1b at most 4x getopt_long"),
    ("S1b", "gflags", 1.0, "S1b faster than gflags"),
    ("S2_N", "getopt_long", 2.0, "S2 at most 2x getopt_long"),
    ("S4_store", "inih", 1 / 1.5, "S4 parse+store at least 1.5x inih's MB/s"),
    ("S4_parse", "getline_map", 1.0, "S4 parse alone at least the getline-and-map floor"),
    ("S5_decode", "iconv", 1.0, "S5 from_utf8 at least iconv's MB/s"),
    ("S5_encode", "iconv", 1.0, "S5 to_utf8 at least iconv's MB/s"),
]


def human_time(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return "%.3g %s" % (ns / scale, unit)
    return "%.3g ns" % ns


def load(paths):
    """scenario -> library -> dict(times=[...], median=..., bytes=..., items=..., error=...)"""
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
                library, {"times": [], "median": None, "bytes": [], "items": [], "error": None})
            if b.get("error_occurred"):
                entry["error"] = b.get("error_message", "error")
                continue
            scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
            if b.get("run_type") == "aggregate":
                if b.get("aggregate_name") == "median":
                    entry["median"] = b["cpu_time"] * scale
                continue
            entry["times"].append(b["cpu_time"] * scale)
            if "bytes_per_second" in b:
                entry["bytes"].append(b["bytes_per_second"])
            if "items_per_second" in b:
                entry["items"].append(b["items_per_second"])
    return scenarios


def is_argot(library):
    return library.startswith("argot")


def scenario_order(scenario):
    """S1a, S1b, S2_N10 .. S2_N10000, S4_parse, S4_store, S5_decode, S5_encode, Help."""
    parts = [int(part) if part.isdigit() else part for part in re.split(r"(\d+)", scenario)]
    return (scenario.startswith("Help"), parts)


def library_order(item):
    """argot first, then its variants, then the peers from fastest to slowest."""
    library, entry = item
    best = min(entry["times"]) if entry["times"] else float("inf")
    return (0 if library == "argot" else 1 if is_argot(library) else 2, best)


def print_tables(scenarios):
    for scenario in sorted(scenarios, key=scenario_order):
        libraries = OrderedDict(sorted(scenarios[scenario].items(), key=library_order))
        timed = {lib: e for lib, e in libraries.items() if e["times"]}
        peers = [min(e["times"]) for lib, e in timed.items() if not is_argot(lib)]
        fastest_peer = min(peers) if peers else None
        print("\n%s" % scenario)
        print("  %-16s %12s %12s %14s %12s" % ("library", "median", "min", "x fastest peer",
                                                "throughput"))
        for library, e in libraries.items():
            if not e["times"]:
                print("  %-16s skipped: %s" % (library, e["error"] or "no result"))
                continue
            best = min(e["times"])
            median = e["median"] if e["median"] is not None else sorted(e["times"])[len(e["times"]) // 2]
            ratio = "%.2f" % (best / fastest_peer) if fastest_peer else "-"
            if e["bytes"]:
                throughput = "%.0f MB/s" % (max(e["bytes"]) / 1e6)
            elif e["items"]:
                throughput = "%.0f ns/token" % (1e9 / max(e["items"]))
            else:
                throughput = ""
            print("  %-16s %12s %12s %14s %12s" % (library, human_time(median), human_time(best),
                                                    ratio, throughput))


def print_targets(scenarios):
    print("\nTargets (argot's min over the reference's min; met when at most the limit)")
    for prefix, reference, limit, text in TARGETS:
        for scenario in sorted(scenarios, key=scenario_order):
            libraries = scenarios[scenario]
            if not scenario.startswith(prefix):
                continue
            argot = libraries.get("argot")
            ref = libraries.get(reference)
            if not argot or not ref or not argot["times"] or not ref["times"]:
                print("  %-52s %-10s n/a" % (text, scenario))
                continue
            ratio = min(argot["times"]) / min(ref["times"])
            print("  %-52s %-10s %6.2f  (limit %.2f)  %s" % (
                text, scenario, ratio, limit, "met" if ratio <= limit else "NOT met"))


def main():
    scenarios = load(sys.argv[1:])
    print_tables(scenarios)
    print_targets(scenarios)


if __name__ == "__main__":
    main()
