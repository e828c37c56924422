#!/usr/bin/env bash
# Builds the organizer and the updater, lays out a program directory under build/program and
# starts it there. Without a display it runs under Xvfb, saves a screenshot
# after start-up, prints its path and stops the organizer.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/lib.sh"

if [ -n "${DISPLAY:-}" ]; then install_packages run; else install_packages run screen; fi
configure
build organizer update ship_files

PROGRAM_DIR="$BUILD_DIR/program"
mkdir -p "$PROGRAM_DIR/Files"
cp -f "$BUILD_DIR/src/app/organizer" "$BUILD_DIR/src/updater/update" "$PROGRAM_DIR/"
cp -f "$BUILD_DIR/ship/Files/kv.bak" "$BUILD_DIR/ship/Files/w.ico" "$PROGRAM_DIR/Files/"
cp -f "$BUILD_DIR/ship/menu_exit.png" "$BUILD_DIR/ship/s.png" "$BUILD_DIR/ship/marvolt.png" "$PROGRAM_DIR/"
# The user's settings and store survive a rebuild.
[ -f "$PROGRAM_DIR/Files/config.ini" ] || cp "$BUILD_DIR/ship/Files/config.ini" "$PROGRAM_DIR/Files/"
cd "$PROGRAM_DIR"

ensure_runtime_dir
if [ -n "${DISPLAY:-}" ]; then
  echo "starting $PROGRAM_DIR/organizer"
  status=0
  ./organizer || status=$?
  cleanup_runtime_dir
  exit "$status"
fi

SHOT="$BUILD_DIR/screenshots/organizer.png"
mkdir -p "$(dirname "$SHOT")"
ORG_PID=""
XVFB_PID=""
cleanup() {
  if [ -n "$ORG_PID" ]; then kill "$ORG_PID" 2>/dev/null || true; fi
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  cleanup_runtime_dir
}
trap cleanup EXIT
display="$(free_display)" || { echo "no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
echo "starting the organizer under Xvfb ($display)"
./organizer >"$LOG_DIR/organizer.log" 2>&1 &
ORG_PID=$!
# Start-up takes about a second with its waits; give it room.
for _ in $(seq 100); do
  xdotool search --classname kavrin >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 2
import -window root "$SHOT"
echo "screenshot: $SHOT"
