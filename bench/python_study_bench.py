#!/usr/bin/python3
"""A million-row study from Python against the same study by the tool, written as a Google
Benchmark report for bench_table: the module's study of a sample (its arrays made) as the case's
fast variant, and quorvane-cli study --sample of the same pairs as a peer.

Usage: python_study_bench.py QUORVANE_CLI REPORT.json
(PYTHONPATH must lead to the module; scripts/bench.sh sets it.)
"""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

import quorvane

ROWS = 1_000_000
THREADS = 4
RUNS = 3
# generate's scene of the README: queries of every kind, each quick, so the rows dominate.
SCENE = ("30", "3", "11")
CASE = f"python study/W{SCENE[0]}/O{SCENE[1]}/{ROWS} rows/T{THREADS}"


def main():
    cli, report = sys.argv[1:3]
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([cli, "generate", "--waypoints", SCENE[0], "--obstacles", SCENE[1],
                        "--seed", SCENE[2], "--in", folder], check=True, capture_output=True)
        graph, obstacles = f"{folder}/path.dat", f"{folder}/obs.dat"
        scene = quorvane.load(graph=graph, obstacles=obstacles)

        tool, ours = [], []
        for _ in range(RUNS):
            t0 = time.perf_counter()
            subprocess.run([cli, "study", "--graph", graph, "--obstacles", obstacles,
                            "--sample", str(ROWS), "--seed", "7", "--threads", str(THREADS)],
                           check=True, stdout=subprocess.DEVNULL)
            tool.append(time.perf_counter() - t0)
            t0 = time.perf_counter()
            columns = scene.study(sample=ROWS, seed=7, threads=THREADS)
            ours.append(time.perf_counter() - t0)
            if len(columns["query"]) != ROWS:
                raise SystemExit(f"the study returned {len(columns['query'])} rows, not {ROWS}")
            del columns

    def entry(variant, seconds):
        ms = statistics.median(seconds) * 1e3
        return {"name": f"{CASE}/{variant}", "run_name": f"{CASE}/{variant}",
                "run_type": "aggregate", "aggregate_name": "median", "iterations": RUNS,
                "real_time": ms, "cpu_time": ms, "time_unit": "ms"}

    ratio = statistics.median(ours) / statistics.median(tool)
    json.dump({
        "context": {
            "date": time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime()),
            "legend.python": (
                f"`{CASE}`: the Python module's Scene.study of a sample of {ROWS:,} pairs on "
                f"{THREADS} threads, its NumPy arrays made (fast), against `quorvane-cli study "
                f"--sample` of the same pairs and threads, the whole process with its "
                f"database and summary (the peer column); median of {RUNS} runs each; the "
                f"module takes {ratio:.2f} times the tool's time."),
        },
        "benchmarks": [entry("fast", ours), entry("quorvane-cli study", tool)],
    }, open(report, "w"), indent=2)
    print(f"{CASE}: python {statistics.median(ours):.2f} s, tool {statistics.median(tool):.2f} s, "
          f"ratio {ratio:.3f}", file=sys.stderr)


if __name__ == "__main__":
    main()
