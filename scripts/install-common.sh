# shellcheck shell=bash disable=SC2034
# Shared by install.sh and uninstall.sh: where a per-user install puts its
# files, the launcher's and the command's text, the menu caches. Sourced.

# The files of the program itself, relative to the program directory. All
# else there is the user's: the store, the settings, the backups, n.txt.
PROGRAM_FILES=(organizer update menu_exit.png s.png marvolt.png Files/kv.bak Files/w.ico Files/update.pub)

# resolve_program_dir [DIR]: sets PROGRAM_DIR (DIR, else
# $XDG_DATA_HOME/marvolt) and where the launcher, the icon and the command go.
resolve_program_dir() {
  local data_home="${XDG_DATA_HOME:-}"
  # A relative XDG_DATA_HOME is invalid and to be ignored.
  [[ "$data_home" == /* ]] || data_home="$HOME/.local/share"
  local dir="${1:-$data_home/marvolt}"
  case "$dir" in
    *$'\n'* | *$'\r'* | *$'\t'*)
      echo "the program directory's name must not hold a line break or a tab" >&2
      exit 1
      ;;
  esac
  dir="$(realpath -m -s -- "$dir")"
  # Never a folder that holds more than Marvolt: uninstall --purge deletes it.
  case "$dir" in
    / | "$(realpath -m -s -- "$HOME")" | "$(realpath -m -s -- "$data_home")")
      echo "refusing $dir as the program directory: give a folder of its own, e.g. $data_home/marvolt" >&2
      exit 1
      ;;
  esac
  PROGRAM_DIR="$dir"
  APPS_DIR="$data_home/applications"
  ICON_THEME_DIR="$data_home/icons/hicolor"
  ICON_DIR="$ICON_THEME_DIR/256x256/apps"
  BIN_DIR="$HOME/.local/bin"
  LAUNCHER="$APPS_DIR/marvolt.desktop"
  COMMAND="$BIN_DIR/marvolt"
}

# desktop_string TEXT: TEXT as a string value of a desktop entry.
desktop_string() {
  printf '%s' "$1" | sed -e 's/\\/\\\\/g'
}

# desktop_exec_arg TEXT: TEXT as one argument of an Exec= line: quoted, with
# " ` $ \ escaped inside the quotes and % doubled; then, as every string
# value, its backslashes escaped once more.
desktop_exec_arg() {
  desktop_string "\"$(printf '%s' "$1" | sed -e 's/[\\"`$]/\\&/g' -e 's/%/%%/g')\""
}

# shell_quote TEXT: TEXT in single quotes for sh.
shell_quote() {
  printf "'%s'" "$(printf '%s' "$1" | sed -e "s/'/'\\\\''/g")"
}

# The menu's launcher. Path= makes the organizer start in its directory: it
# reads menu_exit.png and s.png from the current directory.
launcher_text() {
  cat <<EOF
[Desktop Entry]
Type=Application
Version=1.4
Name=Marvolt
Name[zh_CN]=Marvolt 链接收藏夹
GenericName=Link organizer
GenericName[zh_CN]=链接收藏夹
Comment=Everyday links, programs and documents, one click away
Comment[zh_CN]=常用链接、程序和文档，一点即开
Keywords=links;bookmarks;shortcuts;
Keywords[zh_CN]=链接;收藏;网址;快捷方式;
Exec=$(desktop_exec_arg "$PROGRAM_DIR/organizer")
Path=$(desktop_string "$PROGRAM_DIR")
Icon=marvolt
Terminal=false
Categories=Utility;
StartupWMClass=kavrin
EOF
}

# The marvolt command: a script, not a link, so that the organizer runs in
# its directory.
command_text() {
  cat <<EOF
#!/bin/sh
# Starts Marvolt in its program directory, where it finds its images.
cd $(shell_quote "$PROGRAM_DIR") || exit 1
exec ./organizer
EOF
}

# The menus read their caches when there are any; without the tools a
# desktop scans the folders itself.
refresh_menus() {
  if command -v update-desktop-database >/dev/null 2>&1 && [ -d "$APPS_DIR" ]; then
    update-desktop-database "$APPS_DIR" || echo "update-desktop-database failed; the menu finds the launcher without it"
  fi
  if command -v gtk-update-icon-cache >/dev/null 2>&1 && [ -d "$ICON_THEME_DIR" ]; then
    gtk-update-icon-cache -f -t "$ICON_THEME_DIR" || echo "gtk-update-icon-cache failed; the icon is found without it"
  fi
  return 0
}

# Whether an organizer of PROGRAM_DIR runs (a replaced one included).
organizer_running() {
  local real exe p
  real="$(realpath -m -- "$PROGRAM_DIR/organizer")"
  for p in /proc/[0-9]*; do
    exe="$(readlink "$p/exe" 2>/dev/null)" || continue
    if [ "$exe" = "$real" ] || [ "$exe" = "$real (deleted)" ]; then return 0; fi
  done
  return 1
}
