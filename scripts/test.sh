#!/usr/bin/env bash
# Installs what is needed, builds everything and runs all tests (headless), then the fuzz targets briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# A warning fails the build, in every source (the clang build in fuzz.sh does the same).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build
cd build
status=0
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "$@" || status=$?
if [ "$status" -ne 0 ]; then
  # The end of the output says why each failed test failed.
  python3 ../scripts/failed-digest.py Testing/Temporary/LastTest.log Testing/Temporary/LastTestsFailed.log || true
  exit "$status"
fi
cd ..
# Each reader of outside files a few seconds under the fuzzer: a seed that crashes again fails here.
bash scripts/fuzz.sh 3
