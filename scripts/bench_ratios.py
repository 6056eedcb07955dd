#!/usr/bin/env python3
"""Prints each benchmark pair's ratio, the product's figure over its baseline's, one line a pair.

Usage: bench_ratios.py <bench-bin folder> <results folder>

Each benchmark program's pairs are listed in <bench-bin>/<program>.pairs (written by
bx_add_benchmark from its PAIRS argument), one "product baseline" line per pair. A
run's name is the benchmark's name, its arguments and its options
("FrameworkSends/64/real_time"). A pair matches every run of the product; each is set
against the baseline's run with the same arguments, else the baseline's only run. A
baseline named with arguments ("BM_LibpngAndPlainGl/1") is that run for every run of
the product. The results are the programs' JSON
outputs (<results>/<program>.json, written with --benchmark_out); with repetitions the
medians are compared, or the least repetitions where a benchmark computes its minimum
("min"), and the coefficients of variation shown. Counters in microseconds (named
"..._us", as a latency's median and 99th percentile) are shown for both sides. A program without a
pairs file, and a pair with no runs, are reported as such; neither fails the run. A run
that ended in an error (a benchmark's own check failed) is named with its message and
fails the run: its figure would be no figure.
"""
import json
import os
import sys


def microsecond_counters(run):
    """The run's counters in microseconds ("p99_us"), by name without the unit."""
    return tuple(sorted((key[:-len("_us")], value) for key, value in run.items()
                        if key.endswith("_us") and isinstance(value, (int, float))))


def runs_by_name(results):
    """Run name -> (real time, cpu time, unit, microsecond counters, cv of real time or None,
    statistic). A repeated run's figure is its least repetition where the benchmark computes
    one ("min": it says so when the least disturbed repetition gives its ratio), else its
    median; a run without repetitions is its own figure (statistic None)."""
    by_statistic = {}
    for run in results.get("benchmarks", []):
        if run.get("error_occurred"):
            continue
        name = run.get("run_name", run["name"])
        values = (run["real_time"], run["cpu_time"], run.get("time_unit", "ns"), microsecond_counters(run))
        by_statistic.setdefault(name, {}).setdefault(run.get("aggregate_name"), values)
    runs = {}
    for name, statistics in by_statistic.items():
        cv = statistics.get("cv", (None,))[0]
        for statistic in ("min", "median", None):
            if statistic in statistics:
                runs[name] = statistics[statistic] + (cv, statistic)
                break
    return runs


UNIT_NS = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}


def split_name(name):
    """("FrameworkSends", ("64",)) for "FrameworkSends/64/real_time": options are dropped."""
    parts = name.split("/")
    return parts[0], tuple(part for part in parts[1:] if ":" not in part and not part.endswith("_time"))


def counter_figures(mine, base):
    """"  median 80.1 / 40.0 us" for each microsecond counter both runs have."""
    theirs = dict(base)
    return "".join("  %s %.1f / %.1f us" % (name, value, theirs[name]) for name, value in mine if name in theirs)


def ratio_lines(program, pairs, runs):
    by_key = {}
    for name in runs:
        base, arguments = split_name(name)
        by_key.setdefault(base, {})[arguments] = name
    lines = []
    for product, baseline in pairs:
        baseline_base, fixed = split_name(baseline)
        baselines = by_key.get(baseline_base, {})
        matched = False
        for arguments, name in sorted(by_key.get(product, {}).items()):
            key = fixed or arguments
            base_name = baselines.get(key) or (next(iter(baselines.values())) if len(baselines) == 1 else None)
            if base_name is None:
                continue
            matched = True
            mine, base = runs[name], runs[base_name]
            real = mine[0] * UNIT_NS[mine[2]] / (base[0] * UNIT_NS[base[2]])
            cpu = mine[1] * UNIT_NS[mine[2]] / (base[1] * UNIT_NS[base[2]])
            spread = ""
            if mine[4] is not None and base[4] is not None:
                spread = "  (cv %.0f%% / %.0f%%)" % (100 * mine[4], 100 * base[4])
            if "min" in (mine[5], base[5]):
                spread += "  least of the repetitions"
            spread += counter_figures(mine[3], base[3])
            lines.append("ratio %-24s %-36s over %-30s wall %6.2fx  cpu %6.2fx%s"
                         % (program, name, base_name, real, cpu, spread))
        if not matched:
            lines.append("ratio %-24s %s over %s: no runs" % (program, product, baseline))
    return lines


def errors(results):
    """(run name, message) of each run that ended in an error."""
    return [(run.get("run_name", run["name"]), run.get("error_message", ""))
            for run in results.get("benchmarks", []) if run.get("error_occurred")]


def main():
    bench_bin, results_dir = sys.argv[1], sys.argv[2]
    failed = []
    for result_name in sorted(os.listdir(results_dir)):
        if not result_name.endswith(".json"):
            continue
        program = result_name[:-len(".json")]
        pairs_path = os.path.join(bench_bin, program + ".pairs")
        if not os.path.exists(pairs_path):
            print("ratio %-26s no pairs listed" % program)
            continue
        with open(pairs_path) as pairs_file:
            pairs = [tuple(line.split()) for line in pairs_file if line.strip()]
        with open(os.path.join(results_dir, result_name)) as results_file:
            results = json.load(results_file)
        failed += [(program, name, message) for name, message in errors(results)]
        for line in ratio_lines(program, pairs, runs_by_name(results)):
            print(line)
    for program, name, message in failed:
        print("failed %s %s: %s" % (program, name, message))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
