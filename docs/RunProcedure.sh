#!/usr/bin/env bash
# Walks one procedure of the user guide (a file of docs/procedures) as its reader does: in a fresh
# program folder made from share/, with a simulated instrument, each program the procedure names runs
# under the procedure's UI script lines, which act through real mouse and key events and check what
# the guide says comes out. Fails with the program's reason when anything differs.
#   RunProcedure.sh [--display-hands=burst|pace [--window-manager]] <build folder> <source folder> <procedure> <run folder> [<pictures folder>]
# With --display-hands the programs run on an X server of the procedure's own (Xvfb, with openbox when
# --window-manager is given) and every click and key of their scripts goes through the server's XTEST
# extension at the control's place (platform/testing/DisplayHands.h), in bursts or at a hand's pace;
# where no X server can start, the procedure is skipped with the reason. Without it they run on Qt's
# offscreen platform and the hands give the toolkit its events directly.
# The run folder is made afresh and removed at the end. TAVOLEN_PROCEDURE_TRACE=1 shows each run's
# trace of dialogs, boxes and steps, also when it succeeds. The pictures the procedure takes
# ("snapshot pictures/NAME.png") are copied into the pictures folder when one is given.
#
# A procedure file is UI script lines with these lines of its own:
#   #sim <options>    a simulator's options (default: one, --model 6425 --fit-factor 250); each line starts
#                     one, so that two give the run command's pair (a 6410 on COM1, a 6425 over TCP)
#   #steer <line>     a steering line the simulators run before they serve (e.g. "at reading 12 attach filter")
#   #ini <line>       a line of Tavolen.ini before the first run (e.g. "[FitTestOptions]")
#   #run <program> [<arguments>]   the lines up to the next #run or #child are the script of this program's run
#   #child <program>  the lines up to the next #run or #child are the script of that program when the
#                     run before starts it (Delvane, Migrex: TAVOLEN_UI_SCRIPT_<program>)
#   #insert <file>    the lines of that file of docs/procedures, here
#   #shell <command>  a shell command run in the run folder between the runs, in its place among them
#                     (e.g. damaging a file, or checking what a run wrote); a status other than 0 fails
#   #status <number>  the exit status the run it stands in ends with (default 0); any other fails
# and "@RUN@" stands for the run folder (the path a file dialog gives for a file there), "@PORT@" for
# the port the program reaches the instrument on (the TCP simulator's, else 3602).
set -euo pipefail
HANDS=
SERVER_OPTIONS=()
while [[ ${1:-} == --* ]]; do
  case $1 in
    --display-hands=burst | --display-hands=pace) HANDS=${1#--display-hands=} ;;
    --window-manager) SERVER_OPTIONS+=(--window-manager) ;;
    *) echo "RunProcedure.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
[ -n "$HANDS" ] || [ ${#SERVER_OPTIONS[@]} -eq 0 ] || { echo "RunProcedure.sh: --window-manager without --display-hands" >&2; exit 2; }
BUILD=$(realpath "$1")
SOURCE=$(realpath "$2")
PROCEDURE=$(realpath "$3")
RUN=$(realpath -m "$4")
PICTURES=${5:+$(realpath -m "$5")}
PROCEDURES=$SOURCE/docs/procedures
NAME=$(basename "$PROCEDURE" .script)

SIM_PIDS=()
SERVER_PID=
trap 'for pid in ${SIM_PIDS[@]} $SERVER_PID; do kill "$pid" 2>/dev/null || true; done; cd /; rm -rf "$RUN"' EXIT
rm -rf "$RUN"
mkdir -p "$RUN/ports" "$RUN/pictures"
cp -r "$SOURCE/share/." "$RUN/"
# As the run command does: Migrex and Delvane beside the database, Tavolen3 linked there.
cp "$BUILD/Migrex" "$BUILD/Delvane" "$RUN/"
ln -s "$BUILD/Tavolen3" "$RUN/Tavolen3"
cd "$RUN"

# What a fresh site sees, whatever machine runs it: the shipped PDF printers only (CUPS pointed at a
# socket that does not exist), the project's fonts, the C locale, no serial ports of the machine.
export QT_QPA_PLATFORM=offscreen TAVOLEN_PRINTERS="$RUN/printers.ini" CUPS_SERVER="$RUN/no-cups.sock" \
  FONTCONFIG_FILE="$BUILD/test-fonts.conf" LC_ALL=C.UTF-8 LANG=C.UTF-8 TZ=UTC TAVOLEN_COM_DIR="$RUN/ports"
# A fast clock for the windows' waits, the links' real time-outs so that a busy machine still answers.
export TAVOLEN_TIME_SCALE=${TAVOLEN_TIME_SCALE:-0.05} TAVOLEN_IO_TIME_SCALE=1
unset LANGUAGE DISPLAY WAYLAND_DISPLAY TAVOLEN_UI_SCRIPT TAVOLEN_UI_SCRIPT_Delvane TAVOLEN_UI_SCRIPT_Migrex TAVOLEN_DISPLAY_HANDS
# The reader's desktop: its opener (a document, a web address) notes what it was given in opened.txt
# instead of opening a window of the machine's.
mkdir -p "$RUN/desktop"
cat >"$RUN/desktop/xdg-open" <<OPENER
#!/bin/sh
printf '%s\n' "\$*" >>"$RUN/opened.txt"
OPENER
chmod +x "$RUN/desktop/xdg-open"
export PATH="$RUN/desktop:$PATH"

# Through the display hands: the procedure's own X server, which every program of it shares.
if [ -n "$HANDS" ]; then
  "$BUILD/platform/testing/display-server" "${SERVER_OPTIONS[@]}" </dev/null >display.out 2>&1 &
  SERVER_PID=$!
  while kill -0 "$SERVER_PID" 2>/dev/null && ! grep -q '^DISPLAY=' display.out; do sleep 0.05; done
  if ! grep -q '^DISPLAY=' display.out; then
    echo "$NAME: skipped: no display server for the display hands: $(cat display.out)" >&2
    exit 0
  fi
  export "$(grep '^DISPLAY=' display.out)" QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=none TAVOLEN_DISPLAY_HANDS=$HANDS
fi

# The procedure with its inserted files and the run folder's path, split into the runs' scripts (run-1.script ...).
expand() { # expand <file>: its lines, each "#insert" replaced by the file it names
  while IFS= read -r line || [ -n "$line" ]; do
    if [[ $line =~ ^#insert[[:space:]]+(.+)$ ]]; then expand "$PROCEDURES/${BASH_REMATCH[1]}"; else printf '%s\n' "${line//@RUN@/$RUN}"; fi
  done <"$1"
}
SIMS=()
: >steer.txt
runs=()
children=()  # of each run: its children's settings, "TAVOLEN_UI_SCRIPT_<program>=<script>" ...
statuses=()  # of each run: the exit status it ends with
target=
expand "$PROCEDURE" >procedure.script
while IFS= read -r line; do
  case $line in
    "#sim "*) SIMS+=("${line#\#sim }") ;;
    "#steer "*) printf '%s\n' "${line#\#steer }" >>steer.txt ;;
    "#ini "*) printf '%s\r\n' "${line#\#ini }" >>Tavolen.ini ;;
    "#shell "*) runs+=("!${line#\#shell }"); children+=(""); statuses+=(0); target= ;;
    "#run "*) runs+=("${line#\#run }"); children+=(""); statuses+=(0); target="run-${#runs[@]}.script"; : >"$target" ;;
    "#status "*)
      [ -n "$target" ] || { echo "$NAME: #status outside a run" >&2; exit 2; }
      statuses[-1]=${line#\#status } ;;
    "#child "*)
      [ ${#runs[@]} -gt 0 ] || { echo "$NAME: #child before any #run" >&2; exit 2; }
      child=${line#\#child }
      target="run-${#runs[@]}-$child.script"
      : >"$target"
      children[-1]+=" TAVOLEN_UI_SCRIPT_$child=$RUN/$target" ;;
    *) [ -n "$target" ] && printf '%s\n' "$line" >>"$target" ;;
  esac
done <procedure.script
[ ${#runs[@]} -gt 0 ] || { echo "$NAME: the procedure names no #run" >&2; exit 2; }

[ ${#SIMS[@]} -gt 0 ] || SIMS=("--model 6425 --fit-factor 250")
for n in "${!SIMS[@]}"; do
  out=sim-$((n + 1)).out
  # shellcheck disable=SC2086 # the options are words
  "$BUILD/sim/ambrix-sim" ${SIMS[$n]} --com-dir "$RUN/ports" --steer steer.txt </dev/null >"$out" 2>&1 &
  SIM_PIDS+=($!)
  for _ in $(seq 200); do grep -q '^ready:' "$out" && break; kill -0 "${SIM_PIDS[-1]}" 2>/dev/null || break; sleep 0.05; done
  grep -q '^ready:' "$out" || { echo "$NAME: the instrument simulator did not start:" >&2; cat "$out" >&2; exit 1; }
  if grep -q '^ready: .* on 127\.0\.0\.1:' "$out"; then
    export TAVOLEN_AMBRIX_ADDRESS=127.0.0.1
    TAVOLEN_AMBRIX_PORT=$(sed -n 's/^ready: .* on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$out")
    export TAVOLEN_AMBRIX_PORT
    grep -qi '^\[TCPIPSelect\]' Tavolen.ini 2>/dev/null || printf '[TCPIPSelect]\r\nPort Type=1\r\n' >>Tavolen.ini
  fi
done
sed -i "s/@PORT@/${TAVOLEN_AMBRIX_PORT:-3602}/g" run-*.script

# Each run in a session of its own, so that the programs it starts (Migrex, Delvane) are waited for
# too; any of them that leaves a script failure fails the run.
run_program() { # run_program <out file> <command...>: its status
  local out=$1 session status=0
  shift
  setsid "$@" >"$out.tmp" 2>&1 &
  session=$!
  wait "$session" || status=$?
  for _ in $(seq 6000); do pgrep -s "$session" >/dev/null || break; sleep 0.1; done
  pkill -KILL -s "$session" 2>/dev/null || true
  mv "$out.tmp" "$out"
  if grep -q "^TAVOLEN_UI_SCRIPT:" "$out"; then status=3; fi
  return "$status"
}
for i in "${!runs[@]}"; do
  if [[ ${runs[$i]} == !* ]]; then
    echo "$NAME: shell: ${runs[$i]#!}" >&2
    bash -c "${runs[$i]#!}" >&2 || { echo "$NAME: the shell line (${runs[$i]#!}) failed" >&2; exit 1; }
    continue
  fi
  read -r -a command <<<"${runs[$i]}"
  script="run-$((i + 1)).script"
  echo "$NAME: run $((i + 1)): ${runs[$i]}" >&2
  read -r -a settings <<<"${children[$i]}"
  status=0
  run_program "$script.out" env TAVOLEN_UI_SCRIPT="$RUN/$script" "${settings[@]}" timeout 600 \
    "./${command[0]}" "${command[@]:1}" || status=$?
  if [ "$status" != "${statuses[$i]}" ]; then
    echo "$NAME: run $((i + 1)) (${runs[$i]}) failed (status $status, expected ${statuses[$i]}):" >&2
    grep -v '^\[ui-hand\]' "$script.out" | tail -40 >&2
    exit 1
  fi
  [ -z "${TAVOLEN_PROCEDURE_TRACE:-}" ] || grep '^\[\(ui\|display-hands\)' "$script.out" >&2
done

if [ -n "$PICTURES" ] && compgen -G "pictures/*.png" >/dev/null; then
  mkdir -p "$PICTURES"
  cp pictures/*.png "$PICTURES/"
fi
echo "$NAME: walked" >&2
