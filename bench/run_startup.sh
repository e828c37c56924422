#!/usr/bin/env bash
# The real organizer on a store of 10,000 items, as a user starts it: under an
# X server (Xvfb), from its program directory with the shipped config.ini and
# images, its start-up waits as they are. Timed from exec to its first drawn
# frame against a bare Qt window (tab bar + list) in the same run, and the
# resident memory of each a moment after that frame.
# Usage: bench/run_startup.sh [BUILD_DIR] [RUNS]
# Goal: (organizer - its three 300 ms waits) within 2 x the bare window, and
# resident memory within 10 MiB of it.
set -euo pipefail
BUILD_DIR="$(cd "${1:-$(dirname "$0")/../build}" && pwd)"
RUNS="${2:-15}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
# A program directory as shipped, with the organizer in it (its program
# directory is the one its executable lies in).
cp -r "$BUILD_DIR/ship/." "$WORK/"
rm -f "$WORK/Files/kv.dit"
cp "$BUILD_DIR/src/app/organizer" "$WORK/organizer"
"$BUILD_DIR/bench/views/make_bench_store" "$WORK" 10000
cd "$WORK"
unset QT_QPA_PLATFORM
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
  "$BUILD_DIR/bench/views/startup_timer" "$RUNS" 1500 900 \
  -- "$BUILD_DIR/bench/views/bare_window" -- "$WORK/organizer"
