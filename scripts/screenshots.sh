#!/usr/bin/env bash
# Screenshots of the skinned layer and the dressed main window: builds what
# it needs, starts Xvfb on a free display with the xcompmgr compositor, shows
# each scene of tools/skin_showcase and tools/organizer_showcase and saves the
# screen as a PNG (printing each path).
#   bash scripts/screenshots.sh [OUTPUT_DIR]    (default build/screenshots)
# Add a scene with
#   shot NAME COMMAND [ARGS...]
# at the end of this file: COMMAND runs while the screen is saved.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/lib.sh"
OUT_DIR="$(mkdir -p "${1:-$BUILD_DIR/screenshots}" && cd "${1:-$BUILD_DIR/screenshots}" && pwd)"
SHOWCASE="$BUILD_DIR/tools/skin_showcase/skin_showcase"
ORGANIZER_SHOWCASE="$BUILD_DIR/tools/organizer_showcase/organizer_showcase"
SHOT_DELAY="${SHOT_DELAY:-1.5}"   # seconds a scene gets before the screen is saved
SCREEN="${SCREEN:-1024x768x24}"

install_packages run screen test
configure
build skin_showcase organizer_showcase ship_files

display="$(free_display)" || { echo "no free X display" >&2; exit 1; }

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  cleanup_runtime_dir
}
trap cleanup EXIT
ensure_runtime_dir

Xvfb "$display" -screen 0 "$SCREEN" -nolisten tcp +extension Composite >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start on $display" >&2; exit 1; }
xcompmgr >/dev/null 2>&1 &
pids+=($!)
sleep 0.3

export QT_QPA_PLATFORM=xcb
export LANG="${LANG:-C.UTF-8}"

# shot NAME COMMAND [ARGS...]: runs the command, waits SHOT_DELAY, saves the
# screen as NAME.png, ends the command.
shot() {
  local name="$1"; shift
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$SHOT_DELAY"
  import -window root "$OUT_DIR/$name.png"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$OUT_DIR/$name.png"
}

scene() { shot "$1" "$SHOWCASE" "$1"; }

scene window
scene window-reskinned
scene menu
scene menu-edge
scene msgbox
scene msgbox-info
scene msgbox-long

# The dressed main window over a fresh copy of the shipped program directory.
program_scene() {
  local dir
  dir="$(mktemp -d)"
  cp -r "$BUILD_DIR/ship/." "$dir/"
  cp "$dir/Files/kv.bak" "$dir/Files/kv.dit"
  SHOT_DELAY=3 shot "$1" "$ORGANIZER_SHOWCASE" "$dir" "$2"
  rm -rf "$dir"
}
program_scene main-window main
program_scene main-window-files second-group
program_scene main-window-command-menu command-menu
program_scene main-window-section-menu section-menu
program_scene main-window-30-categories many-categories
program_scene main-window-25-sections many-sections
program_scene main-window-three-dropped three-dropped
program_scene main-window-item-menu item-menu
program_scene main-window-move-control move-control
