#!/usr/bin/env python3
"""Runs the cases of one test suite in one process and writes each case's outcome.

  grouped_tests.py <program> <results folder> <case timeout seconds> <case>...

The program is built with the grouped main (tools/testsupport/grouped_main.cpp); this
follows each case's start and end on the pipe it names in BX_TEST_EVENTS. A case that
crashes, leaks or outlives its time ends its process; the cases after it run in a fresh
one, so each case runs exactly once and a fault is charged to the case that made it.
Each case's part of the output goes to <results folder>/<case>.<passed|failed|skipped>
('/' in a name written as '%'), which scripts/grouped_report.sh reports as the case's
own result. This fails only when it cannot do its work, not when cases fail.
"""
import os
import select
import shutil
import signal
import subprocess
import sys
import time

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
        self.events, self.pending = read_end, b""

    def next_event(self, timeout):
        """The next "<event> <case>" line, "" at the end, None when `timeout` passed."""
        deadline = time.monotonic() + timeout
        while b"\n" not in self.pending:
            ready, _, _ = select.select([self.events], [], [], max(deadline - time.monotonic(), 0))
            if not ready:
                return None
            chunk = os.read(self.events, 4096)
            if not chunk:
                return ""
            self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        return line.decode()

    def kill(self):
        self.child.kill()

    def finish(self):
        status = self.child.wait()
        os.close(self.events)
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
                "the process did not go on within %d seconds" % case_timeout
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
    elif status != 0 and not (status == 1 and any(kind in ("failed", "leaked") for _, kind in ended)):
        # A fault outside every case (before the first, after the last or at exit) is
        # charged to every case the process ran.
        reason = note.get(None, "the process ended (%s) after its cases" % describe(status))
        for name, _ in ended:
            results[name] = ("failed", head + sections.get(name, "") + "\n== %s\n" % reason)
        if not ended:
            return head + "\n== %s\n" % reason
    return None


def run(program, results_dir, case_timeout, cases):
    shutil.rmtree(results_dir, ignore_errors=True)
    os.makedirs(results_dir)
    results = {}
    log_path = os.path.join(results_dir, "process.log")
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
    for name in cases:
        status, output = results[name]
        with open(os.path.join(results_dir, name.replace("/", "%") + "." + status), "w") as out:
            out.write(output)
        print("%-8s %s" % (status, name))


def main(argv):
    if len(argv) < 5:
        sys.stderr.write(__doc__)
        return 2
    run(argv[1], argv[2], int(argv[3]), argv[4:])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
