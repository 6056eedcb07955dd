#!/bin/sh
# grouped_report.sh <results folder>/<case>: reports one case of a grouped run
# (scripts/grouped_tests.py) as its own test: prints the case's output and exits 0 when
# it passed, 77 when it was skipped, 1 when it failed or has no result.
for status in passed skipped failed; do
  if [ -f "$1.$status" ]; then
    cat "$1.$status"
    case $status in
      passed) exit 0 ;;
      skipped) exit 77 ;;
      *) exit 1 ;;
    esac
  fi
done
echo "no result in $1.*: its suite's grouped run did not write one (see that test's output)"
exit 1
