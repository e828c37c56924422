#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test through ctest:
# widget tests offscreen, X11 tests against one Xvfb server (one at a time).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
bash "$ROOT/scripts/install-deps.sh"
CMAKE_EXTRA_ARGS="-DMARVOLT_WERROR=ON" BUILD_DIR="$BUILD_DIR" bash "$ROOT/scripts/build.sh"
cd "$BUILD_DIR"
export LANG=C.UTF-8
xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
  ctest --output-on-failure -j"$(nproc)" --timeout 300
