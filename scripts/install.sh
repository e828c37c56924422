#!/usr/bin/env bash
# Installs Marvolt for the current user, without root: builds it (Release)
# when needed, lays the program directory out, puts a launcher into the
# application menu, the program's icon into the user's icon theme and a
# `marvolt` command into ~/.local/bin.
#   bash scripts/install.sh [--prebuilt BUILD_DIR] [PROGRAM_DIR]
# PROGRAM_DIR defaults to $XDG_DATA_HOME/marvolt (~/.local/share/marvolt).
# --prebuilt takes the organizer, the updater and ship/ of a finished build
# tree as they are: nothing is built and no package is installed.
#
# The program directory stays the user's: the store, the settings and the
# backups live beside the program, and the updater writes into it. A second
# run replaces the program files only; Files/kv.dit, Files/config.ini,
# Files/backup/ and Files/n.txt are never overwritten.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

usage() {
  echo "usage: bash scripts/install.sh [--prebuilt BUILD_DIR] [PROGRAM_DIR]" >&2
  exit 2
}

prebuilt=""
program_dir=""
while [ $# -gt 0 ]; do
  case "$1" in
    --prebuilt) [ $# -ge 2 ] || usage; prebuilt="$2"; shift 2 ;;
    --prebuilt=*) prebuilt="${1#--prebuilt=}"; shift ;;
    -h | --help) usage ;;
    -*) echo "install.sh: unknown option $1" >&2; usage ;;
    *) [ -z "$program_dir" ] || usage; program_dir="$1"; shift ;;
  esac
done

if [ -n "$prebuilt" ]; then
  [ -d "$prebuilt" ] || { echo "install.sh: no build tree at $prebuilt" >&2; exit 1; }
  BUILD_DIR="$(cd "$prebuilt" && pwd)"
fi
source "$ROOT/scripts/lib.sh"
source "$ROOT/scripts/install-common.sh"

resolve_program_dir "$program_dir"
# The launcher would write it as %%, which GLib's menus do not undo when they
# look for the program: they would list no Marvolt.
case "$PROGRAM_DIR" in
  *%*) echo "install.sh: the program directory's name must not hold a %: $PROGRAM_DIR" >&2; exit 1 ;;
esac
if [ "$(id -u)" -eq 0 ]; then
  echo "note: installing for root; Marvolt is installed per user and needs no root" >&2
fi

if [ -z "$prebuilt" ]; then
  install_packages run
  configure
  build organizer update ship_files
fi
ORGANIZER="$BUILD_DIR/src/app/organizer"
UPDATER="$BUILD_DIR/src/updater/update"
SHIP="$BUILD_DIR/ship"
for f in "$ORGANIZER" "$UPDATER" "$SHIP/Files/kv.bak" "$SHIP/Files/w.ico" "$SHIP/Files/config.ini" \
         "$SHIP/menu_exit.png" "$SHIP/s.png" "$SHIP/marvolt.png"; do
  [ -f "$f" ] || { echo "install.sh: $f is missing from the build" >&2; exit 1; }
done

# put SOURCE TARGET MODE: copies to a temporary name beside TARGET and
# renames it over TARGET. A running organizer keeps its old file (a copy
# over a running executable fails with "Text file busy").
put() {
  write_file "$2" "$3" <"$1"
}

# write_file TARGET MODE: the standard input as TARGET, the same way.
write_file() {
  local tmp
  tmp="$(dirname "$1")/.$(basename "$1").new-$$"
  if cat >"$tmp" && chmod "$2" "$tmp" && mv -fT -- "$tmp" "$1"; then return 0; fi
  rm -f -- "$tmp"
  return 1
}

install_program() {
  mkdir -p -- "$PROGRAM_DIR/Files" || return 1
  put "$ORGANIZER" "$PROGRAM_DIR/organizer" 755 || return 1
  put "$UPDATER" "$PROGRAM_DIR/update" 755 || return 1
  local f
  for f in menu_exit.png s.png marvolt.png Files/kv.bak Files/w.ico; do
    put "$SHIP/$f" "$PROGRAM_DIR/$f" 644 || return 1
  done
  # The updater's key belongs to the program: a new one replaces the old.
  if [ -f "$SHIP/Files/update.pub" ]; then put "$SHIP/Files/update.pub" "$PROGRAM_DIR/Files/update.pub" 644 || return 1; fi
  # The settings are the user's from the first start on.
  if [ ! -e "$PROGRAM_DIR/Files/config.ini" ]; then
    put "$SHIP/Files/config.ini" "$PROGRAM_DIR/Files/config.ini" 644 || return 1
  fi
}

install_desktop() {
  mkdir -p -- "$APPS_DIR" "$ICON_DIR" "$BIN_DIR" || return 1
  put "$SHIP/marvolt.png" "$ICON_DIR/marvolt.png" 644 || return 1
  launcher_text | write_file "$LAUNCHER" 644 || return 1
  command_text | write_file "$COMMAND" 755 || return 1
}

stage "installing the program into $PROGRAM_DIR" user-install.log install_program
stage "adding the launcher, the icon and the marvolt command" user-install.log install_desktop
stage "refreshing the application menu" user-install.log refresh_menus

if organizer_running; then
  echo "note: Marvolt is running from $PROGRAM_DIR; quit it and start it again to use the new version"
fi
case ":$PATH:" in
  *":$BIN_DIR:"*) echo "installed: start Marvolt from the application menu or with the command marvolt" ;;
  *)
    echo "installed: start Marvolt from the application menu or with $COMMAND"
    echo "note: $BIN_DIR is not on your PATH; Debian's ~/.profile adds it at the next login now that it exists"
    ;;
esac
