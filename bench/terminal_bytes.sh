#!/bin/sh
# Bytes the terminal backend writes to the terminal when one character is
# typed into a field: console_probe runs on an 80x25 pseudo-terminal, the
# first screen is drawn, then one key is typed and everything the program
# writes until it waits again is counted.
#
#   bench/terminal_bytes.sh [build directory]      (default: build)
set -eu
build=${1:-build}
probe="$build/bench/console_probe"
[ -x "$probe" ] || { echo "terminal_bytes: build $probe first" >&2; exit 2; }
exec python3 - "$probe" <<'PY'
import fcntl, os, pty, select, struct, sys, termios, time

probe = sys.argv[1]

def drain(fd, quiet=0.3, limit=5.0):
    """Everything written until the program has been quiet for a while."""
    data, end = b"", time.time() + limit
    while time.time() < end:
        ready, _, _ = select.select([fd], [], [], quiet)
        if not ready:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        data += chunk
    return data

pid, fd = pty.fork()
if pid == 0:
    os.environ["TERM"] = os.environ.get("BENCH_TERM", "xterm-256color")
    os.environ.pop("QM_KEYS_FD", None)
    os.environ.pop("QM_SCREENS_FD", None)
    fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.execv(probe, [probe])
first = drain(fd, quiet=0.5)
results = []
for key in (b"A", b"B", b"\x7f"):
    os.write(fd, key)
    results.append((key, len(drain(fd))))
os.write(fd, b"\x1b")
drain(fd)
os.waitpid(pid, 0)
print(f"first screen: {len(first)} bytes")
for key, n in results:
    print(f"key {key!r}: {n} bytes")
worst = max(n for _, n in results)
print(f"one character typed into a field: at most {worst} bytes (target under 100)")
sys.exit(0 if worst < 100 else 1)
PY
