#!/usr/bin/env bash
# Build step: pictures of the programs' real windows for the user guide. Walks every procedure of
# docs/procedures as the tests do (docs/RunProcedure.sh: the programs offscreen in a fresh run folder
# made from share/, under the procedure's UI script, against a simulated 6425 instrument) and keeps
# the pictures the procedures take. A procedure that does not come out as the guide says fails the build.
#   MakeGuidePictures.sh <build folder> <source folder> <pictures folder>
set -euo pipefail
BUILD=$1
SOURCE=$2
OUT=$3
# The run folder is the one the pictures show, so it has the same neutral name on every machine. Builds
# in other folders use the same name: they take turns through the lock, and a folder left by a killed
# step is removed before the next procedure starts.
RUN=/tmp/Tavolen
exec 9>>"$RUN.lock"
flock -n 9 || { echo "MakeGuidePictures: waiting for another build's pictures ($RUN)" >&2; flock 9; }
rm -rf "$OUT"
mkdir -p "$OUT"
for procedure in "$SOURCE"/docs/procedures/*.script; do
  bash "$SOURCE/docs/RunProcedure.sh" "$BUILD" "$SOURCE" "$procedure" "$RUN" "$OUT" 9>&-
done
