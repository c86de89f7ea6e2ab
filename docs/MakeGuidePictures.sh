#!/usr/bin/env bash
# Build step: pictures of the programs' real windows for the user guide. Runs Tavolen3, Delvane and
# Migrex offscreen in a fresh run folder made from share/, each under a UI script that walks through
# its windows and saves a picture of each; a simulated 6425 instrument answers the instrument
# commands. Any window that does not come as the script expects fails the build.
#   MakeGuidePictures.sh <build folder> <source folder> <pictures folder>
set -euo pipefail
BUILD=$1
SOURCE=$2
OUT=$3
# The run folder is the one the pictures show, so it has the same neutral name on every machine. Builds
# in other folders use the same name: they take turns through the lock, and a folder left by a killed
# step is removed before the next one starts.
RUN=/tmp/Tavolen
exec 9>>"$RUN.lock"
flock -n 9 || { echo "MakeGuidePictures: waiting for another build's pictures ($RUN)" >&2; flock 9; }
SIM_PID=
trap '[ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null; cd /; rm -rf "$RUN"' EXIT
rm -rf "$RUN" "$OUT"
mkdir -p "$RUN" "$OUT"
cp -r "$SOURCE/share/." "$RUN/"
rm -f "$RUN/Tavolen3UsersGuide.pdf"
cp "$BUILD/Migrex" "$BUILD/Delvane" "$RUN/"
ln -s "$BUILD/Tavolen3" "$RUN/Tavolen3"
cd "$RUN"
# The pictures show what a fresh site sees, whatever machine builds them: the shipped PDF printers
# only (CUPS pointed at a socket that does not exist), the project's fonts, the C locale.
export QT_QPA_PLATFORM=offscreen TAVOLEN_PRINTERS="$RUN/printers.ini" CUPS_SERVER="$RUN/no-cups.sock" \
  FONTCONFIG_FILE="$BUILD/test-fonts.conf" LC_ALL=C.UTF-8 LANG=C.UTF-8 TZ=UTC
# A fast clock for the windows' waits, the links' real time-outs so that a busy machine still answers.
export TAVOLEN_TIME_SCALE=0.05 TAVOLEN_IO_TIME_SCALE=1
unset LANGUAGE DISPLAY WAYLAND_DISPLAY TAVOLEN_UI_SCRIPT TAVOLEN_UI_SCRIPT_Delvane TAVOLEN_UI_SCRIPT_Migrex
# No serial ports: the machine's own are not probed.
mkdir -p "$RUN/ports"
export TAVOLEN_COM_DIR="$RUN/ports"

"$BUILD/sim/ambrix-sim" --model 6425 --fit-factor 250 </dev/null >"$RUN/sim.out" 2>&1 9>&- &
SIM_PID=$!
for _ in $(seq 100); do grep -q '^ready:' "$RUN/sim.out" && break; sleep 0.1; done
grep -q '^ready:' "$RUN/sim.out" || { echo "MakeGuidePictures: the instrument simulator did not start" >&2; exit 1; }
export TAVOLEN_AMBRIX_ADDRESS=127.0.0.1
TAVOLEN_AMBRIX_PORT="$(sed -n 's/^ready: .* on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$RUN/sim.out")"
export TAVOLEN_AMBRIX_PORT
printf '[TCPIPSelect]\r\nPort Type=1\r\n' > Tavolen.ini

run() {  # run <program> <arguments...>: runs it on script.txt, failing the build with its output
  if ! TAVOLEN_UI_SCRIPT="$RUN/script.txt" "$@" >>"$RUN/out.txt" 2>&1 9>&-; then
    echo "MakeGuidePictures: $* failed:" >&2
    grep -v '^\[ui\]' "$RUN/out.txt" | tail -20 >&2
    exit 1
  fi
}

P=$OUT
# The manual test's script that the tests share, with a picture of each wizard step and, before manual
# input, a look at the run window.
manual_test() {
  ADD_PERSON="  snapshot $P/wizard-person.png" \
  ADD_RESPIRATOR="  snapshot $P/wizard-respirator.png" \
  ADD_PROTOCOL="  check 230 1
  snapshot $P/wizard-protocol.png
  click 1122
dialog 23
  snapshot $P/run-test.png
  click 339
dialog 18" \
  ADD_ACCEPTED="  snapshot $P/manual-entry.png" \
  awk '/^@[A-Z]+@$/ { lines = ENVIRON["ADD_" substr($0, 2, length($0) - 2)]; if (lines != "") print lines; next } { print }' \
    "$SOURCE/tests/support/ManualTest.script"
}
{
cat <<EOF
dialog 237
  snapshot $P/default-protocol.png
  click 1159
dialog 192
  snapshot $P/select-database.png
  click 1129
message "Perform Daily Checks?" answer IDNO
EOF
manual_test
cat <<EOF
snapshot-main $P/main-window.png
command 370
dialog 41
  snapshot $P/global-options.png
  click 1123
command 372
dialog 25
  snapshot $P/comm-ports.png
  click 1123
command 375
dialog 35
  snapshot $P/daily-check-settings.png
  click 1123
command 364
dialog 13
  snapshot $P/daily-checks.png
  click 1122
command 362
dialog 21
  snapshot $P/real-time.png
  click 1123
command 847
dialog 45
  snapshot $P/fit-test-data.png
  click 1123
command 843
optional message "Discard Changes?" answer IDYES
dialog 19
  snapshot $P/protocol-table.png
  click 1123
command 1131
dialog 8
  select 1033 "Fit Test Report[1 Record/Page]"
  snapshot $P/report-dialog.png
  click 1037
snapshot-main $P/report-window.png
close-child
dialog 8
  click 1123
command 1130
dialog 231
  snapshot $P/card-options.png
  click 482
snapshot-main $P/card-sample.png
command 57606
dialog 1539
  select 1139 "Card PDF"
  snapshot $P/print-setup.png
  click 2
close-child
dialog 231
  click 1123
command 353
dialog 194
  snapshot $P/copy-database.png
  click 1123
command 355
dialog 29
  snapshot $P/export-excel.png
  click 1123
command 357
dialog 1151
  snapshot $P/backup.png
  click 1123
command 358
dialog 851
  snapshot $P/restore.png
  click 1123
command 894
dialog 196
  snapshot $P/split.png
  click 1123
command 896
dialog 897
  snapshot $P/merge.png
  click 1123
command 898
dialog 224
  snapshot $P/custom-names.png
  click 1123
command 900
dialog 1085
  snapshot $P/move-copy.png
  click 1122
command 904
dialog 1192
  snapshot $P/delete-duplicates.png
  click 1123
command 57665
message "Exit Tavolen Application?" answer IDYES
EOF
} > script.txt
run ./Tavolen3

cat > script.txt <<EOF
dialog 9
  select 1011 Fittest
  snapshot $P/delvane-open.png
  click 1013
snapshot-main $P/delvane.png
command 57665
EOF
run ./Delvane

for mode in CONV:103:migrex-convert SYNC:102:migrex-sync COPY:1041:migrex-add; do
  IFS=: read -r word dialog picture <<<"$mode"
  printf 'dialog %s\n  snapshot %s/%s.png\n  click 1040\n' "$dialog" "$P" "$picture" > script.txt
  run ./Migrex -p "$word"
done

# The About box, opened as the operator does: a right click on the dialog, then its About item.
cat > script.txt <<EOF
menu 16
dialog 100
  snapshot $P/migrex-about.png
  click 1
dialog 1041
  right-click
  click 1040
EOF
run ./Migrex -p COPY
