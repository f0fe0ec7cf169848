#!/usr/bin/env bash
# Sets everything up and starts Quillmark A/R on the data directory
# (default: ./data, created when missing). The set-up says what it is doing
# (packages, configuration, the build's progress) and is silent when all is
# in place.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
data="${1:-data}"
if [ ! -d "$data" ]; then
  echo "Creating the data directory $data"
  mkdir -p "$data"
fi
exec build/quillmark --data "$data" "${@:2}"
