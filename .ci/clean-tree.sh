#!/usr/bin/env bash
# Fails when the work tree holds what no commit made: a file that a test or a
# run left (untracked, or ignored outside the build trees), a tracked file
# changed, or a tracked file over 1 MB (test output does not belong in git).
set -euo pipefail
cd "$(dirname "$0")/.."

problems=0
changed=$(git status --porcelain --untracked-files=all)
if [ -n "$changed" ]; then
  echo "the work tree has files that no commit made, or changed:"
  echo "$changed"
  problems=1
fi
left=$(git ls-files --others --ignored --exclude-standard --directory |
  grep -v -E '^build(-[^/]*)?/$' || true)
if [ -n "$left" ]; then
  echo "ignored files outside the build trees (left by a test or a run?):"
  echo "$left"
  problems=1
fi
big=$(git ls-files -z | xargs -0 -r stat -c '%s %n' | awk '$1 > 1048576 {print}')
if [ -n "$big" ]; then
  echo "tracked files over 1 MB (make test data in a temporary folder):"
  echo "$big"
  problems=1
fi
exit $problems
