#!/usr/bin/env python3
"""Holds the length cap of every fuzz target that sets its own at or above its longest seed.

libFuzzer cuts a seed longer than the cap to the cap without a word, so a cap cut below
the longest seed would only shorten what the target tries. Each target with seeds runs
an empty corpus (two inputs) and two inputs beyond it with -len_control=0, which lifts
libFuzzer's current limit to the cap at its first mutation; its last status line then
shows the cap as "lim:". A target
that sets no cap of its own says so, and libFuzzer sizes its cap from the seeds.

Usage: check_lengths.py <fuzz-bin folder> <fuzz-seeds folder>
"""
import os
import re
import subprocess
import sys
import tempfile

NO_CAP = "-max_len is not provided"
LIMIT = re.compile(rb"\bDONE\b.*\blim: (\d+)")


def longest_seed(folder):
    sizes = [entry.stat().st_size for entry in os.scandir(folder) if entry.is_file()]
    return max(sizes, default=0)


def cap_of(program):
    """The target's own cap, None when it sets none; raises when the run says neither."""
    with tempfile.TemporaryDirectory() as scratch:
        corpus = os.path.join(scratch, "corpus")
        os.mkdir(corpus)
        run = subprocess.run([program, "-runs=4", "-len_control=0", "-seed=1", corpus], cwd=scratch,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
    if NO_CAP.encode() in run.stdout:
        return None
    limits = LIMIT.findall(run.stdout)
    if run.returncode != 0 or not limits:
        tail = run.stdout.decode(errors="replace")[-2000:]
        raise RuntimeError(f"{os.path.basename(program)} ended with {run.returncode} before its cap showed:\n{tail}")
    return int(limits[-1])


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    programs, seeds = argv[1], argv[2]
    if not os.path.isdir(programs) or not os.path.isdir(seeds):
        print(f"no fuzz targets or seeds at {programs}, {seeds}", file=sys.stderr)
        return 1
    problems, capped = [], 0
    for name in sorted(os.listdir(programs)):
        program, folder = os.path.join(programs, name), os.path.join(seeds, name)
        if not os.access(program, os.X_OK) or not os.path.isdir(folder):
            continue
        try:
            cap = cap_of(program)
        except (RuntimeError, subprocess.TimeoutExpired) as error:
            problems.append(str(error))
            continue
        if cap is None:
            continue
        capped += 1
        longest = longest_seed(folder)
        print(f"{name}: cap {cap} bytes, longest seed {longest} bytes")
        if cap < longest:
            problems.append(f"{name}: its cap of {cap} bytes is below its longest seed, {longest} bytes")
    if capped == 0:
        problems.append(f"no target in {programs} sets a cap of its own")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
