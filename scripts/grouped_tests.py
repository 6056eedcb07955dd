#!/usr/bin/env python3
"""Runs the cases of one test suite in one process and reports each case on its own.

  grouped_tests.py run <program> <results.json> <case timeout seconds> <case>...
  grouped_tests.py report <results.json> <case>

"run" starts the program (built with the grouped main, tools/testsupport/grouped_main.cpp)
on the cases, follows each case's start and end on the pipe it names in BX_TEST_EVENTS,
and writes every case's outcome and its part of the output. A case that crashes, leaks
or outlives its time ends its process; the cases after it run in a fresh one, so each
case runs exactly once and a fault is charged to the case that made it. "run" fails only
when it cannot do its work: the cases' own failures are reported by "report", which
prints the case's output and exits 0 (passed), 77 (skipped) or 1.
"""
import json
import os
import select
import signal
import subprocess
import sys
import time

SKIPPED = 77
RUN_MARK = "[ RUN      ] "


def split_output(text):
    """The output of one process, cut at each case's start: {case: output}, and what
    came before the first case."""
    sections, head, current = {}, [], None
    for line in text.splitlines(keepends=True):
        if line.startswith(RUN_MARK):
            current = line[len(RUN_MARK):].strip()
            sections[current] = []
        (sections[current] if current else head).append(line)
    return {name: "".join(lines) for name, lines in sections.items()}, "".join(head)


def describe(status):
    if status < 0:
        return "killed by signal %d, %s" % (-status, signal.Signals(-status).name)
    return "exit status %d" % status


class Process:
    """One start of the program on some of the cases."""

    def __init__(self, program, cases, log_path):
        read_end, write_end = os.pipe()
        env = dict(os.environ, BX_TEST_EVENTS=str(write_end))
        self.log = open(log_path, "wb")
        self.child = subprocess.Popen(
            [program, "--gtest_filter=" + ":".join(cases)],
            stdout=self.log, stderr=subprocess.STDOUT, pass_fds=(write_end,), env=env)
        os.close(write_end)
        self.events = os.fdopen(read_end, "r")

    def next_event(self, timeout):
        """The next "<event> <case>" line, "" at the end, None when `timeout` passed."""
        ready, _, _ = select.select([self.events], [], [], timeout)
        if not ready:
            return None
        return self.events.readline().strip()

    def kill(self):
        self.child.kill()

    def finish(self):
        status = self.child.wait()
        self.events.close()
        self.log.close()
        return status


def run_once(program, cases, log_path, case_timeout, results):
    """Runs `cases` in one process until it ends; records what it settled in `results`."""
    process = Process(program, cases, log_path)
    ended, running, started_at, note = [], None, time.monotonic(), {}
    while True:
        left = case_timeout - (time.monotonic() - started_at)
        event = process.next_event(max(left, 0))
        if event is None:
            process.kill()
            note[running] = "timed out after %d seconds" % case_timeout if running else \
                "the program started no case within %d seconds" % case_timeout
            break
        if not event:
            break
        kind, name = event.split(" ", 1)
        if kind == "start":
            running, started_at = name, time.monotonic()
        else:
            ended.append((name, kind))
            running = None
    status = process.finish()
    with open(log_path, errors="replace") as log:
        sections, head = split_output(log.read())
    for name, kind in ended:
        output = sections.get(name, "")
        if kind == "leaked":
            results[name] = ("failed", output + "\n== the case leaked memory (see the report above)\n")
        else:
            results[name] = ("passed" if kind == "passed" else kind, output)
    if running is not None:
        reason = note.get(running, "the case ended its process (%s)" % describe(status))
        results[running] = ("failed", sections.get(running, "") + "\n== %s\n" % reason)
    elif status != 0 and not any(kind != "passed" for _, kind in ended):
        # Every case passed yet the process failed: a fault after the last case (at exit
        # or before the first case), charged to every case it ran.
        reason = note.get(None, "the process ended (%s) after its cases" % describe(status))
        for name, _ in ended:
            results[name] = ("failed", head + sections.get(name, "") + "\n== %s\n" % reason)
        if not ended:
            return head + "\n== %s\n" % reason
    return None


def run(program, results_path, case_timeout, cases):
    results = {}
    log_path = results_path + ".log"
    remaining = list(cases)
    while remaining:
        failure = run_once(program, remaining, log_path, case_timeout, results)
        left = [name for name in remaining if name not in results]
        if failure is not None or len(left) == len(remaining):
            why = failure or "== the program ran none of these cases\n"
            for name in left:
                results[name] = ("failed", why)
            left = []
        remaining = left
    with open(results_path, "w") as out:
        json.dump({name: {"status": s, "output": o} for name, (s, o) in results.items()}, out)
    for name in cases:
        print("%-8s %s" % (results[name][0], name))


def report(results_path, case):
    try:
        with open(results_path) as file:
            result = json.load(file).get(case)
    except (OSError, ValueError):
        result = None
    if result is None:
        print("no result for %s: its suite's grouped run did not write one (see that test's output)" % case)
        return 1
    sys.stdout.write(result["output"])
    return {"passed": 0, "skipped": SKIPPED}.get(result["status"], 1)


def main(argv):
    if len(argv) >= 4 and argv[1] == "run":
        program, results_path, case_timeout = argv[2], argv[3], int(argv[4])
        if os.path.exists(results_path):
            os.remove(results_path)
        run(program, results_path, case_timeout, argv[5:])
        return 0
    if len(argv) == 4 and argv[1] == "report":
        return report(argv[2], argv[3])
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
