#!/usr/bin/env bash
# Sets everything up and starts Quillmark A/R on the data directory
# (default: ./data, created when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh >/dev/null
data="${1:-data}"
mkdir -p "$data"
exec build/quillmark --data "$data" "${@:2}"
