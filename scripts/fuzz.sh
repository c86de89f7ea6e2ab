#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang, libFuzzer and the address and undefined-behaviour
# sanitizers into build-fuzz/, and runs each on its seeds and on what it finds for SECONDS seconds
# (default 3). A crash, an input that takes too long or too much memory fails the run; the
# input is kept as build-fuzz/crash-<target>-*, to be added to fuzz/seeds/<target> once mended.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
seconds="${1:-3}"
shift || true
targets=("$@")
# The whole run also builds the programs' own code, which no fuzz target links, so that a warning of
# clang's anywhere fails it.
built=()
[ ${#targets[@]} -gt 0 ] || { targets=(fuzz_dbase fuzz_workbook fuzz_ini fuzz_report_ini fuzz_jet_sql fuzz_ui_script)
                              built=(tav_app tav_delvane tav_migrex tav_sim tav_griddemo); }

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVOLEN_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz --target "${targets[@]}" "${built[@]}"

export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1
for target in "${targets[@]}"; do
  corpus="build-fuzz/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target (${seconds}s)"
  (cd build-fuzz && "./fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -malloc_limit_mb=512 -artifact_prefix="crash-$target-" -print_final_stats=0 \
      "corpus/$target" "../fuzz/seeds/$target" 2>"$target.log") || {
    tail -n 60 "build-fuzz/$target.log"
    echo "FAILED: $target (log: build-fuzz/$target.log)"
    exit 1
  }
done
echo "fuzzing passed: ${targets[*]}"
