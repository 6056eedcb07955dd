#!/usr/bin/env bash
# Builds every deliverable (release) into build/release/bin.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBX_TESTS=OFF
cmake --build build/release -j "$(nproc)"
ls build/release/bin
