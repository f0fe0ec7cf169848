#!/usr/bin/env bash
# Sets everything up and starts Quillmark A/R on the data directory
# (default: ./data, created when missing). The set-up says what it is doing
# (packages, configuration, the build's progress) and is silent when all is
# in place.
#
#   ./scripts/run.sh [DIR] [OPTIONS...]
#   ./scripts/run.sh --demo [DIR] [OPTIONS...]
#
# --demo makes the demo company DM in DIR (default: ./demo) and starts on
# it; when DIR already holds the demo company it starts on it as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
if [ "${1:-}" = "--demo" ]; then
  shift
  demo="demo"
  if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
    demo="$1"
    shift
  fi
  if [ -e "$demo/COMPANY.DDM" ]; then
    exec build/quillmark --data "$demo" "$@"
  fi
  exec build/quillmark --demo "$demo" "$@"
fi
data="${1:-data}"
if [ ! -d "$data" ]; then
  echo "Creating the data directory $data"
  mkdir -p "$data"
fi
exec build/quillmark --data "$data" "${@:2}"
