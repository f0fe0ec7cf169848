#!/usr/bin/env bash
# Installs what the build needs (Debian 12 packages) and builds everything
# into build/. Says what it does, a line per phase and the build's progress,
# and nothing when there is nothing to do. The build's whole output goes to
# build/build.log; it is shown when the build fails.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake make pkg-config libsqlite3-dev libncurses-dev googletest libgtest-dev
          libbenchmark-dev libcairo2-dev fonts-dejavu-core poppler-utils clang-format clang-tidy)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing Debian packages: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

mkdir -p build
log=build/build.log
if [ ! -f build/CMakeCache.txt ]; then
  echo "Configuring the build in build/"
  if ! cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$log" 2>&1; then
    cat "$log" >&2
    echo "The configuration failed (its output is above and in $log)." >&2
    exit 1
  fi
fi

# Only the lines of work done are shown: an up-to-date build shows nothing.
jobs="${QM_BUILD_JOBS:-$(nproc)}"
if ! cmake --build build -j"$jobs" 2>&1 | tee "$log" |
    awk '/^\[ *[0-9]+%\] (Building|Linking)/ {
           if (!started) { print "Building Quillmark A/R in build/"; started = 1 }
           sub(/^\[ */, "["); print "  " $0; fflush()
         }'; then
  grep -v -E '^\[ *[0-9]+%\] ' "$log" >&2 || true
  echo "The build failed (its output is above and in $log)." >&2
  exit 1
fi
