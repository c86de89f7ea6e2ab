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
cmake --build build --target Tavolen3 Migrex Delvane
RUN_DIR="${RUN_DIR:-$ROOT/run}"
if [ ! -d "$RUN_DIR" ]; then
  mkdir -p "$RUN_DIR"
  cp -r share/. "$RUN_DIR"/ 2>/dev/null || true
fi
cd "$RUN_DIR"
# PDF printers for printing without CUPS (see printers.ini); the printers of CUPS are listed too when it runs.
[ -f "$RUN_DIR/printers.ini" ] || cp "$ROOT/share/printers.ini" "$RUN_DIR/printers.ini"
# Shared files shipped after a run folder was made: the report definitions and the report language,
# the conversion tool's files (protocol template, daily-check table, military protocols and gas masks)
# and the user guide.
for file in TavolenReport.ini EnglishLanguage.ini Protocol.mdb Daily.dbf USMIL_Protocol.mdb USMIL_GasMask.mdb \
            Tavolen3UsersGuide.pdf; do
  [ -f "$RUN_DIR/$file" ] || cp "$ROOT/share/$file" "$RUN_DIR/$file"
done
# The main program starts Migrex from its start-up folder (the run folder); Migrex keeps its INI and
# finds its files and the main program (for the duplicate removal) beside itself. So the current
# build of Migrex is copied there, and Tavolen3 is linked there.
cp -f "$ROOT/build/Migrex" "$RUN_DIR/Migrex"
# The record editor, which Advanced Edit/Delete starts from the start-up folder and waits for.
cp -f "$ROOT/build/Delvane" "$RUN_DIR/Delvane"
ln -sfn "$ROOT/build/Tavolen3" "$RUN_DIR/Tavolen3"
export TAVOLEN_PRINTERS="${TAVOLEN_PRINTERS:-$RUN_DIR/printers.ini}"

# Without a real instrument configured (TAVOLEN_COM_DIR or TAVOLEN_AMBRIX_ADDRESS), simulated ones
# stand in: an older model (6410) on COM1 and a newer one (6425) over TCP on loopback, each with a
# respirator of fit factor 250 attached. A run folder without a chosen link uses the 6425, which runs
# ordinary and N95 tests alike (it switches its own N95 mode). TAVOLEN_SIM=0 turns them off. Steer them through ambrix-*.ctl, or from the
# start with the steering files named by TAVOLEN_SIM_STEER_SERIAL and TAVOLEN_SIM_STEER_TCP (see README).
SIM_PIDS=()
stop_sims() { for pid in "${SIM_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap stop_sims EXIT
start_sim() {  # start_sim NAME STEERING-FILE ARGS...: starts one simulator and waits for its ready line
  local name=$1 steer=$2; shift 2
  rm -f "$RUN_DIR/ambrix-$name.out"
  [ -n "$steer" ] && set -- "$@" --steer "$steer"
  "$ROOT/build/sim/ambrix-sim" --fit-factor 250 "$@" --control "$RUN_DIR/ambrix-$name.ctl" \
    --log "$RUN_DIR/ambrix-$name.log" </dev/null >"$RUN_DIR/ambrix-$name.out" 2>&1 &
  SIM_PIDS+=($!)
  for _ in $(seq 50); do grep -q '^ready:' "$RUN_DIR/ambrix-$name.out" 2>/dev/null && return 0; sleep 0.1; done
  echo "The $name instrument simulator did not start; see $RUN_DIR/ambrix-$name.out" >&2
  return 1
}
if [ "${TAVOLEN_SIM:-1}" != 0 ] && [ -z "${TAVOLEN_COM_DIR:-}" ] && [ -z "${TAVOLEN_AMBRIX_ADDRESS:-}" ]; then
  cmake --build "$ROOT/build" --target ambrix-sim >/dev/null
  mkdir -p "$RUN_DIR/ports"
  start_sim serial "${TAVOLEN_SIM_STEER_SERIAL:-}" --model 6410 --com 1 --com-dir "$RUN_DIR/ports"
  start_sim tcp "${TAVOLEN_SIM_STEER_TCP:-}" --model 6425
  export TAVOLEN_COM_DIR="$RUN_DIR/ports"
  export TAVOLEN_AMBRIX_ADDRESS=127.0.0.1
  TAVOLEN_AMBRIX_PORT="$(sed -n 's/^ready: .* on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$RUN_DIR/ambrix-tcp.out")"
  export TAVOLEN_AMBRIX_PORT
  if ! grep -qsi '^\[TCPIPSelect\]' Tavolen.ini; then
    [ -s Tavolen.ini ] && [ -n "$(tail -c 1 Tavolen.ini)" ] && printf '\r\n' >> Tavolen.ini
    printf '[TCPIPSelect]\r\nPort Type=1\r\n' >> Tavolen.ini
  fi
  echo "Simulated instruments: model 6410 on COM1, model 6425 on 127.0.0.1:$TAVOLEN_AMBRIX_PORT" >&2
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting under xvfb-run (use QT_QPA_PLATFORM=vnc to see the window through a VNC viewer)." >&2
  xvfb-run -a "$ROOT/build/Tavolen3" "$@"
else
  "$ROOT/build/Tavolen3" "$@"
fi
