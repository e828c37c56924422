#!/usr/bin/env bash
# Removes what scripts/install.sh installed: the program files, the menu's
# launcher, the icon and the marvolt command. The user's data in the program
# directory (the store, the settings, the backups) stays unless --purge is
# given; then the whole directory goes, and what it held is listed.
#   bash scripts/uninstall.sh [--purge] [PROGRAM_DIR]
# PROGRAM_DIR defaults to the directory the menu's launcher starts in, else
# $XDG_DATA_HOME/marvolt (~/.local/share/marvolt).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/install-common.sh"

usage() {
  echo "usage: bash scripts/uninstall.sh [--purge] [PROGRAM_DIR]" >&2
  exit 2
}

purge=false
program_dir=""
while [ $# -gt 0 ]; do
  case "$1" in
    --purge) purge=true; shift ;;
    -h | --help) usage ;;
    -*) echo "uninstall.sh: unknown option $1" >&2; usage ;;
    *) [ -z "$program_dir" ] || usage; program_dir="$1"; shift ;;
  esac
done

resolve_program_dir "$program_dir"
# Installed elsewhere: the launcher knows where.
if [ -z "$program_dir" ] && [ -f "$LAUNCHER" ]; then
  launched_in="$(sed -n 's/^Path=//p' "$LAUNCHER" | head -n 1 | sed -e 's/\\\\/\\/g')"
  if [ -n "$launched_in" ]; then resolve_program_dir "$launched_in"; fi
fi

# Only a folder that holds Marvolt: --purge deletes all of it.
if [ -d "$PROGRAM_DIR" ] && [ ! -e "$PROGRAM_DIR/organizer" ] && [ ! -e "$PROGRAM_DIR/Files/kv.dit" ] &&
   [ ! -e "$PROGRAM_DIR/Files/kv.bak" ] && [ ! -e "$PROGRAM_DIR/Files/config.ini" ]; then
  echo "$PROGRAM_DIR holds no Marvolt: nothing removed" >&2
  exit 1
fi
if organizer_running; then
  echo "Marvolt is running from $PROGRAM_DIR: quit it first" >&2
  exit 1
fi

echo "removing Marvolt from $PROGRAM_DIR"
for f in "${PROGRAM_FILES[@]}"; do rm -f -- "$PROGRAM_DIR/$f"; done
# Left over by an install that was stopped half-way.
find "$PROGRAM_DIR" -maxdepth 2 -name '.*.new-*' -type f -delete 2>/dev/null || true
rm -f -- "$LAUNCHER" "$ICON_DIR/marvolt.png" "$COMMAND"
refresh_menus >/dev/null 2>&1
echo "removed the program files, the launcher, the icon and the marvolt command"

# What is left is the user's.
left=()
if [ -d "$PROGRAM_DIR" ]; then
  while IFS= read -r -d '' f; do left+=("${f#"$PROGRAM_DIR"/}"); done \
    < <(find "$PROGRAM_DIR" -mindepth 1 \( -type f -o -type l \) -print0 | sort -z)
fi
if [ ${#left[@]} -eq 0 ]; then
  # Empty folders only: nothing of the user's is lost.
  if [ -d "$PROGRAM_DIR" ]; then find "$PROGRAM_DIR" -depth -type d -empty -delete 2>/dev/null || true; fi
  exit 0
fi
if ! $purge; then
  echo "kept your data in $PROGRAM_DIR (to delete it: bash scripts/uninstall.sh --purge $(shell_quote "$PROGRAM_DIR")):"
  printf '  %s\n' "${left[@]}"
  exit 0
fi
echo "deleting your data in $PROGRAM_DIR:"
printf '  %s\n' "${left[@]}"
rm -rf -- "$PROGRAM_DIR"
echo "deleted $PROGRAM_DIR"
# The organizer's own launcher on the desktop (its first start made it)
# would start what is gone; with the settings gone nothing remembers it.
desktop_dir="$(xdg-user-dir DESKTOP 2>/dev/null || true)"
if [ -z "$desktop_dir" ] && [ -f "${XDG_CONFIG_HOME:-$HOME/.config}/user-dirs.dirs" ]; then
  desktop_dir="$(sed -n 's/^XDG_DESKTOP_DIR="\(.*\)"$/\1/p' "${XDG_CONFIG_HOME:-$HOME/.config}/user-dirs.dirs" |
    sed -e "s|^\$HOME|$HOME|" | head -n 1)"
fi
[ -n "$desktop_dir" ] || desktop_dir="$HOME/Desktop"
if [ -d "$desktop_dir" ]; then
  path_line="Path=$(desktop_string "$PROGRAM_DIR")"
  for f in "$desktop_dir"/*.desktop; do
    if [ -f "$f" ] && grep -qxF -- "$path_line" "$f" && grep -q '^Exec=.*organizer' "$f"; then
      rm -f -- "$f" && echo "deleted the desktop launcher $f"
    fi
  done
fi
