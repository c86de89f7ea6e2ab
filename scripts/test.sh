#!/usr/bin/env bash
# Installs what is needed, builds everything and runs all tests (headless), then the fuzz targets briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "$@"
cd ..
# Each reader of outside files a few seconds under the fuzzer: a seed that crashes again fails here.
bash scripts/fuzz.sh 3
