#!/usr/bin/env bash
# Installs what is needed, builds, prepares the run folder from share/ on first start and starts
# Tavolen3 in it. Extra arguments go to the program (for example -NoN95Limit); the program takes its
# whole command line as its option, so choose Qt's platform with QT_QPA_PLATFORM (for example vnc).
#   RUN_DIR   the run folder (default: ./run); delete it to start afresh.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target Tavolen3
RUN_DIR="${RUN_DIR:-$ROOT/run}"
if [ ! -d "$RUN_DIR" ]; then
  mkdir -p "$RUN_DIR"
  cp -r share/. "$RUN_DIR"/ 2>/dev/null || true
fi
cd "$RUN_DIR"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting under xvfb-run (use QT_QPA_PLATFORM=vnc to see the window through a VNC viewer)." >&2
  exec xvfb-run -a "$ROOT/build/Tavolen3" "$@"
fi
exec "$ROOT/build/Tavolen3" "$@"
