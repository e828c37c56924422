#!/usr/bin/env bash
# Builds the organizer, lays out a program directory under build/program and
# starts it there. Without a display it runs under Xvfb, saves a screenshot
# after start-up, prints its path and stops the organizer.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
bash "$ROOT/scripts/install-deps.sh"
BUILD_DIR="$BUILD_DIR" bash "$ROOT/scripts/build.sh" --target organizer ship_files

PROGRAM_DIR="$BUILD_DIR/program"
mkdir -p "$PROGRAM_DIR/Files"
cp -f "$BUILD_DIR/src/app/organizer" "$PROGRAM_DIR/"
cp -f "$BUILD_DIR/ship/Files/kv.bak" "$BUILD_DIR/ship/Files/w.ico" "$PROGRAM_DIR/Files/"
cp -f "$BUILD_DIR/ship/menu_exit.png" "$BUILD_DIR/ship/s.png" "$PROGRAM_DIR/"
# The user's settings and store survive a rebuild.
[ -f "$PROGRAM_DIR/Files/config.ini" ] || cp "$BUILD_DIR/ship/Files/config.ini" "$PROGRAM_DIR/Files/"
cd "$PROGRAM_DIR"

if [ -n "${DISPLAY:-}" ]; then
  exec ./organizer
fi

SHOT="$BUILD_DIR/screenshots/organizer.png"
mkdir -p "$(dirname "$SHOT")"
DISPLAY_NUM=$(( 90 + RANDOM % 100 ))
Xvfb ":$DISPLAY_NUM" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
trap 'kill $ORG_PID 2>/dev/null || true; kill $XVFB_PID 2>/dev/null || true' EXIT
export DISPLAY=":$DISPLAY_NUM"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
./organizer &
ORG_PID=$!
# Start-up takes about a second with its waits; give it room.
for _ in $(seq 100); do
  xdotool search --classname kavrin >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 2
import -window root "$SHOT"
echo "screenshot: $SHOT"
