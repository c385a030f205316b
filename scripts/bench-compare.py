#!/usr/bin/env python3
"""Runs the same benchmark binary from two builds in turn (A B A B ...) and prints the median of
each benchmark for both, with the ratio new/old. The machine is shared: alternating runs keep a
drift in its speed from landing on one side only.

    scripts/bench-compare.py OLD_BUILD NEW_BUILD BENCH [--rounds N] [--filter REGEX] [--pin CPU]

BENCH is a binary name in <build>/bench/ (tree_bench, paint_bench, tree_mouse_bench, ...).
"""
import argparse
import json
import statistics
import subprocess
import sys


def run(binary, regex, pin):
    # Pinned to one CPU at the highest priority, builds sharing the machine take less of it.
    prefix = ["taskset", "-c", pin, "nice", "-n", "-20"] if pin else []
    out = subprocess.run(
        prefix + [binary, f"--benchmark_filter={regex}", "--benchmark_format=json"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    # A benchmark program that fails at exit has still printed its figures.
    data = json.loads(out.stdout)
    figures = {}
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate":
            continue
        unit = b.get("time_unit", "ns")
        figures[b["name"]] = (b["real_time"], unit)
    return figures


def main():
    p = argparse.ArgumentParser()
    p.add_argument("old")
    p.add_argument("new")
    p.add_argument("bench")
    p.add_argument("--rounds", type=int, default=5)
    p.add_argument("--filter", default=".")
    p.add_argument("--pin", default="", help="run on this CPU only, at the highest priority")
    a = p.parse_args()
    samples = {"old": {}, "new": {}}
    for _ in range(a.rounds):
        for side in ("old", "new"):
            build = getattr(a, side)
            for name, (value, unit) in run(f"{build}/bench/{a.bench}", a.filter, a.pin).items():
                samples[side].setdefault(name, []).append((value, unit))
    print(f"{'benchmark':60} {'old':>12} {'new':>12} {'new/old':>8}")
    worst = 0.0
    for name, old in samples["old"].items():
        new = samples["new"].get(name)
        if not new:
            continue
        o = statistics.median(v for v, _ in old)
        n = statistics.median(v for v, _ in new)
        unit = old[0][1]
        ratio = n / o if o else float("nan")
        worst = max(worst, ratio)
        print(f"{name:60} {o:10.3f}{unit:>2} {n:10.3f}{unit:>2} {ratio:8.3f}")
    print(f"slowest ratio: {worst:.3f}")


if __name__ == "__main__":
    sys.exit(main())
