#!/usr/bin/env python3
"""The ratio line's figure is the statistic the benchmark asks for: the least repetition
where it computes a minimum, else the median of the repetitions, else the single run."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bench_ratios.py")


def aggregate(name, statistic, real_time):
    return {"name": name + "_" + statistic, "run_name": name, "run_type": "aggregate",
            "aggregate_name": statistic, "real_time": real_time, "cpu_time": real_time, "time_unit": "ms"}


def single(name, real_time):
    return {"name": name, "run_name": name, "run_type": "iteration", "real_time": real_time,
            "cpu_time": real_time, "time_unit": "ms"}


def run_script(runs):
    """bench_ratios.py's exit status and output for the pair Product over Baseline."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "prog.pairs"), "w") as pairs:
            pairs.write("Product Baseline\n")
        with open(os.path.join(folder, "prog.json"), "w") as results:
            json.dump({"benchmarks": runs}, results)
        done = subprocess.run([sys.executable, SCRIPT, folder, folder], capture_output=True, text=True)
    return done.returncode, done.stdout


def ratio_line(runs):
    """The ratio line bench_ratios.py prints for the pair Product over Baseline."""
    status, output = run_script(runs)
    assert status == 0, output
    lines = [line for line in output.splitlines() if line.startswith("ratio")]
    assert len(lines) == 1, output
    return lines[0]


def repeated(name, least, median):
    return [aggregate(name, "mean", median * 1.5), aggregate(name, "median", median),
            aggregate(name, "stddev", 1.0), aggregate(name, "cv", 0.1), aggregate(name, "min", least)]


class FigureTest(unittest.TestCase):
    def test_each_kind_of_run_gives_its_figure(self):
        cases = [
            ("minimum computed", repeated("Product", 3.0, 8.0) + repeated("Baseline", 2.0, 2.0), "1.50x", True),
            ("medians only", [r for r in repeated("Product", 3.0, 8.0) + repeated("Baseline", 2.0, 2.0)
                              if r["aggregate_name"] != "min"], "4.00x", False),
            ("single runs", [single("Product", 9.0), single("Baseline", 3.0)], "3.00x", False),
        ]
        for label, runs, expected, least in cases:
            with self.subTest(label):
                line = ratio_line(runs)
                self.assertIn("wall   " + expected, line)
                self.assertEqual("least of the repetitions" in line, least)

    def test_microsecond_counters_of_both_sides_are_shown(self):
        product, baseline = single("Product", 9.0), single("Baseline", 3.0)
        product.update(median_us=90.0, p99_us=400.5, lost=2)
        baseline.update(median_us=30.0, p99_us=80.0)
        line = ratio_line([product, baseline])
        self.assertIn("wall   3.00x", line)
        self.assertIn("median 90.0 / 30.0 us", line)
        self.assertIn("p99 400.5 / 80.0 us", line)
        self.assertNotIn("lost", line)

    def test_a_run_that_ended_in_an_error_fails_with_its_message(self):
        product = {"name": "Product", "run_name": "Product", "run_type": "iteration", "error_occurred": True,
                   "error_message": "the moves did not reach the world", "real_time": 0, "cpu_time": 0,
                   "time_unit": "ms"}
        status, output = run_script([product] + repeated("Baseline", 2.0, 2.0))
        self.assertNotEqual(status, 0)
        self.assertIn("failed prog Product: the moves did not reach the world", output)
        self.assertNotIn("0.00x", output)


if __name__ == "__main__":
    unittest.main()
