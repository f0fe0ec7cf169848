#!/usr/bin/env bash
# Checks that every C++ source of the repository is formatted as
# .clang-format says (clang-format -i fixes a file).
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "check-format: every source is formatted"
