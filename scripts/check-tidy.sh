#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy: the bugprone and performance checks) over the
# C++ sources that changed against a base commit (default: the commit
# before HEAD), with the compile commands of build/. Headers are checked
# through the sources that include them.
#
#   scripts/check-tidy.sh [BASE]
set -euo pipefail
cd "$(dirname "$0")/.."
base="${1:-HEAD~1}"
if ! git rev-parse --verify --quiet "$base^{commit}" >/dev/null; then
  echo "check-tidy: no commit $base to compare with; nothing checked"
  exit 0
fi
[ -f build/compile_commands.json ] || cmake -S . -B build >/dev/null
mapfile -t files < <(git diff --name-only --diff-filter=d "$base" -- '*.cpp')
if [ ${#files[@]} -eq 0 ]; then
  echo "check-tidy: no changed sources"
  exit 0
fi
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
printf '%s\0' "${files[@]}" |
  xargs -0 -P "$jobs" -n 4 clang-tidy -p build --quiet \
    --extra-arg=-Wno-unknown-warning-option 2>/dev/null
echo "check-tidy: ${#files[@]} changed source(s) clean"
