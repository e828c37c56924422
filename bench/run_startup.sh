#!/usr/bin/env bash
# Start-up to loaded views on a store of 10,000 items (waits zeroed) against a
# bare Qt window, and the resident memory of each after start-up.
# Usage: bench/run_startup.sh [BUILD_DIR]   (offscreen unless QT_QPA_PLATFORM is set)
set -euo pipefail
BUILD_DIR="${1:-$(cd "$(dirname "$0")/.." && pwd)/build}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
"$BUILD_DIR/bench/views/make_bench_store" "$WORK" 10000
cp "$BUILD_DIR/ship/Files/w.ico" "$WORK/Files/" 2>/dev/null || true
PROBE="$BUILD_DIR/bench/views/startup_probe"
TIMER="$BUILD_DIR/bench/views/startup_timer"
echo "From process start to the first frame with the views loaded:"
"$TIMER" 20 "$PROBE" --bare
"$TIMER" 20 "$PROBE" "$WORK"
echo "Whole process (start to exit):"
hyperfine -N --warmup 3 --runs 20 "$PROBE --bare" "$PROBE $WORK"
echo "bare window:  $("$PROBE" --bare | grep rss_kib)"
echo "organizer:    $("$PROBE" "$WORK" 2>/dev/null | grep rss_kib)"
