#!/usr/bin/env python3
"""Times whole processes, ours and a peer's, run interleaved: each round runs
every command of a case once, in an order that alternates between rounds, so
that drifts of the machine fall on all of them alike. Reports the median wall
time and the peak memory (largest resident set, measured in separate runs
under GNU time) of each, and the ratios.

usage: interleaved_runs.py CASES.json

CASES.json holds a list of cases: {"name": ..., "rounds": N, "commands":
{"label": {"argv": [...], "stdin": "path or null"}}, "ratio": ["ours", "peer"],
"more_ratios": optional further [ours, other] pairs, "units": optional
number of lookups per run, for throughput, "budget":
optional {"of": "ours", "terms": {"label": factor, ...}}, a time allowed to
"of" as a sum of the other commands' medians times their factors}.
"""
import json
import os
import statistics
import sys
import time


def run_once(argv, stdin_path):
    stdin_fd = os.open(stdin_path or os.devnull, os.O_RDONLY)
    null_fd = os.open(os.devnull, os.O_WRONLY)
    try:
        start = time.perf_counter_ns()
        pid = os.posix_spawn(argv[0], argv, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, stdin_fd, 0),
                                           (os.POSIX_SPAWN_DUP2, null_fd, 1),
                                           (os.POSIX_SPAWN_DUP2, null_fd, 2)])
        _, status, usage = os.wait4(pid, 0)
        elapsed = time.perf_counter_ns() - start
    finally:
        os.close(stdin_fd)
        os.close(null_fd)
    code = os.waitstatus_to_exitcode(status)
    return elapsed / 1e6, usage.ru_maxrss, code


def peak_memory_kb(argv, stdin_path):
    """The largest resident set of one run, in KB, from GNU time. The child
    of this (large) Python process would report Python's own pages, which it
    keeps until exec, so time's small process stands in between."""
    import subprocess
    import tempfile
    with tempfile.NamedTemporaryFile("r") as report, open(stdin_path or os.devnull, "rb") as stdin:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name, *argv], stdin=stdin,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return int(report.read().strip().splitlines()[-1])


def main():
    with open(sys.argv[1]) as cases_file:
        cases = json.load(cases_file)
    for case in cases:
        labels = list(case["commands"])
        times = {label: [] for label in labels}
        memory = {label: 0 for label in labels}
        codes = {label: set() for label in labels}
        # One warm-up round: the files are read into the page cache.
        for label in labels:
            command = case["commands"][label]
            run_once(command["argv"], command.get("stdin"))
        for round_number in range(case["rounds"]):
            order = labels if round_number % 2 == 0 else list(reversed(labels))
            for label in order:
                command = case["commands"][label]
                elapsed, _, code = run_once(command["argv"], command.get("stdin"))
                times[label].append(elapsed)
                codes[label].add(code)
        for label in labels:
            command = case["commands"][label]
            memory[label] = max(peak_memory_kb(command["argv"], command.get("stdin")) for _ in range(3))
        print(f"== {case['name']} ({case['rounds']} rounds)")
        medians = {label: statistics.median(times[label]) for label in labels}
        for label in labels:
            print(f"  {label:10s} median {medians[label]:9.2f} ms   peak memory {memory[label] / 1024:7.1f} MB"
                  f"   exit {sorted(codes[label])}")
        ours, peer = case["ratio"]
        ratio = medians[ours] / medians[peer]
        line = f"  time {ours}/{peer}: {ratio:.3f}x   memory {ours}/{peer}: {memory[ours] / memory[peer]:.3f}x"
        if case.get("units"):
            line += (f"   throughput {ours}/{peer}: {1 / ratio:.1f}x"
                     f" ({case['units'] / medians[ours] * 1000:.0f} vs {case['units'] / medians[peer] * 1000:.0f} lookups/s)")
        print(line, flush=True)
        for ours, other in case.get("more_ratios", []):
            print(f"  time {ours}/{other}: {medians[ours] / medians[other]:.3f}x", flush=True)
        budget = case.get("budget")
        if budget:
            allowed = sum(medians[label] * factor for label, factor in budget["terms"].items())
            terms = " + ".join(f"{factor:g} x {label}" for label, factor in budget["terms"].items())
            print(f"  budget for {budget['of']}: {terms} = {allowed:.2f} ms; {budget['of']} takes"
                  f" {medians[budget['of']]:.2f} ms = {medians[budget['of']] / allowed:.3f}x of it", flush=True)


if __name__ == "__main__":
    main()
