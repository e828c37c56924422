#!/usr/bin/env bash
# scripts/install.sh and scripts/uninstall.sh in a home of the test's own,
# on the X server of the test script:
# - the menu's launcher validates, and started as a desktop starts it (gio
#   launch, from another working directory) runs the organizer in its
#   program directory, with its images on the search button and in the menu;
# - the marvolt command does the same; an install while it runs succeeds;
# - a second install replaces the program files and keeps the user's store,
#   settings, backups and n.txt byte for byte;
# - uninstall keeps the data, --purge deletes it and lists it;
# - a program directory with a blank, quotes, $, a backslash and Chinese in
#   its name works the same way; one with a % (which GLib's menus cannot
#   start) is refused.
#   test_install.sh SOURCE_DIR BUILD_DIR ORGANIZER UPDATER CLOSE_WINDOW MAKE_STORE
set -euo pipefail
SOURCE_DIR="$1" BUILD="$2" ORGANIZER="$3" UPDATER="$4" CLOSE_WINDOW="$5" MAKE_STORE="$6"
INSTALL="$SOURCE_DIR/scripts/install.sh"
UNINSTALL="$SOURCE_DIR/scripts/uninstall.sh"

fail() {
  echo "FAIL: $*" >&2
  # What the started organizers said.
  local log
  for log in "${root:-}/launch.log" "${root:-}/command.log"; do
    if [ -s "$log" ]; then echo "--- $log" >&2; tail -n 20 "$log" >&2; fi
  done
  exit 1
}
step() { echo "-- $*"; }

[ -n "${DISPLAY:-}" ] || fail "needs an X server (DISPLAY)"
for tool in xdotool import convert identify desktop-file-validate gio openssl iconv; do
  command -v "$tool" >/dev/null 2>&1 || fail "needs $tool"
done

root="$(mktemp -d "${TMPDIR:-/tmp}/marvolt-install-XXXXXX")"
organizers=()
cleanup() {
  local pid
  for pid in "${organizers[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  rm -rf "$root"
}
trap cleanup EXIT

# The test's own home. XDG_DATA_HOME is not the default one, so the
# scripts must honour it; the desktop folder is named in user-dirs.dirs.
export HOME="$root/home"
export XDG_DATA_HOME="$root/data home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$root/runtime"
DESKTOP="$HOME/桌面"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$DESKTOP"
mkdir -m 700 "$XDG_RUNTIME_DIR"
printf 'XDG_DESKTOP_DIR="%s"\n' "$DESKTOP" >"$XDG_CONFIG_HOME/user-dirs.dirs"
PROGRAM="$XDG_DATA_HOME/marvolt"
LAUNCHER="$XDG_DATA_HOME/applications/marvolt.desktop"
ICON="$XDG_DATA_HOME/icons/hicolor/256x256/apps/marvolt.png"
COMMAND="$HOME/.local/bin/marvolt"
PROGRAM_FILES=(organizer update menu_exit.png s.png marvolt.png Files/kv.bak Files/w.ico)

# ---- the organizer on screen ----------------------------------------------

# Flat colours found nowhere else on screen, so their pixels can be counted.
MENU_ICON_COLOUR="#F00FE1"
SEARCH_IMAGE_COLOUR="#0EE13C"

# Alive and not a zombie: an orphan's reaper may be slow.
alive() {
  local stat
  stat="$(cat "/proc/$1/stat" 2>/dev/null)" || return 1
  stat="${stat##*) }"
  [ "${stat:0:1}" != Z ]
}

# attach: WINDOW and PID of the organizer's main window once it is visible
# (the creation sequence has waits of its own).
attach() {
  WINDOW=""
  PID=""
  for _ in $(seq 300); do
    WINDOW="$(xdotool search --onlyvisible --classname '^kavrin$' 2>/dev/null | head -n 1)" || true
    [ -n "$WINDOW" ] && break
    sleep 0.1
  done
  [ -n "$WINDOW" ] || return 1
  PID="$(xdotool getwindowpid "$WINDOW")" || return 1
  organizers+=("$PID")
  sleep 2
}

# count_colour X Y WIDTH HEIGHT COLOUR: pixels of that colour on screen.
count_colour() {
  import -window root -crop "${3}x${4}+${1}+${2}" +repage png:- |
    convert png:- -alpha off -fill black +opaque "$5" -fill white -opaque "$5" -format '%[fx:round(mean*w*h)]' info:
}

# geometry WINDOW: "X Y WIDTH HEIGHT"
geometry() {
  # shellcheck disable=SC2034
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y $WIDTH $HEIGHT"
}

# look WINDOW: "SEARCH_IMAGE_PIXELS MENU_ICON_PIXELS" of the main window and
# its command menu, opened from the menu box of the caption: the fourth
# button from the right (12 px margin, close 39 px, maximise and minimise
# 28 px each, the menu box 28 px, 7 px from the top).
look() {
  local x y w h search popup="" px py pw ph menu
  read -r x y w h <<<"$(geometry "$1")"
  search="$(count_colour "$x" "$y" "$w" "$h" "$SEARCH_IMAGE_COLOUR")"
  xdotool mousemove $((x + w - 12 - 39 - 28 - 28 - 14)) $((y + 16)) sleep 0.2 click 1
  for _ in $(seq 100); do
    popup="$(xdotool search --onlyvisible --name '^Ex_DirectUI_Menu$' 2>/dev/null | head -n 1)" || true
    [ -n "$popup" ] && break
    sleep 0.1
  done
  [ -n "$popup" ] || { echo "$search none"; return 0; }
  sleep 1  # its opening animation
  read -r px py pw ph <<<"$(geometry "$popup")"
  menu="$(count_colour "$px" "$py" "$pw" "$ph" "$MENU_ICON_COLOUR")"
  xdotool key Escape
  sleep 0.5
  echo "$search $menu"
}

# close WINDOW PID: the close button's request; the organizer ends.
close() {
  "$CLOSE_WINDOW" "$1" || fail "the close request was not sent"
  for _ in $(seq 150); do
    alive "$2" || return 0
    sleep 0.1
  done
  fail "the organizer did not end on a close request"
}

# The installed images replaced by flat colours: only a start in the
# program directory shows them.
paint_images() {
  convert -size 16x16 "xc:$MENU_ICON_COLOUR" "png24:$1/menu_exit.png"
  convert -size 24x24 "xc:$SEARCH_IMAGE_COLOUR" "png24:$1/s.png"
}

# check_started_in DIR WINDOW PID: the organizer of DIR runs in DIR and its
# window carries the class the launcher names.
check_started_in() {
  local cwd
  cwd="$(readlink -f "/proc/$3/cwd")"
  [ "$cwd" = "$(readlink -f "$1")" ] || fail "the organizer runs in $cwd, not in $1"
  [ "$(readlink -f "/proc/$3/exe")" = "$(readlink -f "$1/organizer")" ] || fail "another organizer runs: $(readlink "/proc/$3/exe")"
  local windows
  windows="$(xdotool search --class '^kavrin$')" || true
  grep -qx "$2" <<<"$windows" || fail "the window's class is not kavrin (StartupWMClass)"
}

# launch_from_menu LAUNCHER: as a desktop starts it, from elsewhere.
launch_from_menu() {
  (cd / && gio launch "$1") >>"$root/launch.log" 2>&1 || fail "gio launch failed: $(cat "$root/launch.log")"
}

# ---- files ----------------------------------------------------------------

# validate LAUNCHER: no complaint at all from desktop-file-validate.
validate() {
  local complaints
  complaints="$(desktop-file-validate "$1" 2>&1)" || fail "desktop-file-validate: $complaints"
  [ -z "$complaints" ] || fail "desktop-file-validate: $complaints"
}

# gbk_append FILE TEXT: a settings line as the organizer writes them.
gbk_append() { printf '%s\r\n' "$2" | iconv -f UTF-8 -t GBK >>"$1"; }

# The update host on a closed loopback port: the start's update check asks
# nothing outside this machine.
loopback_host() {
  gbk_append "$1/Files/config.ini" ""
  gbk_append "$1/Files/config.ini" "[更新]"
  gbk_append "$1/Files/config.ini" "主机=127.0.0.1:9"
}

# A build tree of the organizer and the updater under test, with ship/ and
# an updater key of its own.
prebuilt_with_key() {
  local tree="$root/prebuilt"
  rm -rf "$tree"
  mkdir -p "$tree/src/app" "$tree/src/updater"
  ln -s "$ORGANIZER" "$tree/src/app/organizer"
  ln -s "$UPDATER" "$tree/src/updater/update"
  cp -r "$BUILD/ship" "$tree/ship"
  openssl genpkey -algorithm ed25519 2>/dev/null | openssl pkey -pubout -out "$tree/ship/Files/update.pub"
  echo "$tree"
}

# ---- install --------------------------------------------------------------

step "install into \$XDG_DATA_HOME/marvolt"
out="$(bash "$INSTALL" --prebuilt "$BUILD" 2>&1)" || fail "install.sh failed: $out"
echo "$out"
grep -q "not on your PATH" <<<"$out" || fail "no word that ~/.local/bin is not on PATH"
for f in "${PROGRAM_FILES[@]}" Files/config.ini; do [ -f "$PROGRAM/$f" ] || fail "$f was not installed"; done
[ -x "$PROGRAM/organizer" ] && [ -x "$PROGRAM/update" ] || fail "the programs are not executable"
cmp -s "$ORGANIZER" "$PROGRAM/organizer" || fail "the organizer is not the build's"
if [ -f "$BUILD/ship/Files/update.pub" ]; then
  cmp -s "$BUILD/ship/Files/update.pub" "$PROGRAM/Files/update.pub" || fail "the build's update.pub was not installed"
else
  [ ! -e "$PROGRAM/Files/update.pub" ] || fail "an update.pub the build does not have"
fi
[ -w "$PROGRAM" ] && [ -w "$PROGRAM/Files" ] || fail "the program directory is not writable by its user"
[ "$(identify -format '%wx%h' "$ICON")" = 256x256 ] || fail "the icon is not 256 x 256"
[ -x "$COMMAND" ] && [ ! -L "$COMMAND" ] || fail "no marvolt command (a script)"
validate "$LAUNCHER"
for line in "Name=Marvolt" "Exec=\"$PROGRAM/organizer\"" "Path=$PROGRAM" "Icon=marvolt" "Terminal=false" \
            "Type=Application" "Categories=Utility;" "StartupWMClass=kavrin"; do
  grep -qxF "$line" "$LAUNCHER" || fail "the launcher lacks $line"
done
for key in "Name\\[zh_CN\\]" "Comment" "Comment\\[zh_CN\\]"; do
  grep -q "^$key=." "$LAUNCHER" || fail "the launcher lacks $key"
done
grep -q '^Name\[zh_CN\]=.*[^ -~]' "$LAUNCHER" || fail "Name[zh_CN] is not Chinese"

step "the launcher starts the organizer in its directory"
loopback_host "$PROGRAM"
paint_images "$PROGRAM"
launch_from_menu "$LAUNCHER"
attach || fail "the launcher started no organizer"
check_started_in "$PROGRAM" "$WINDOW" "$PID"
read -r search menu <<<"$(look "$WINDOW")"
echo "search image pixels $search, menu icon pixels $menu"
[ "$menu" != none ] || fail "the command menu did not open"
[ "$search" -gt 0 ] || fail "no search image: the organizer did not find s.png"
[ "$menu" -gt 0 ] || fail "no menu icons: the organizer did not find menu_exit.png"
close "$WINDOW" "$PID"
[ -f "$PROGRAM/Files/kv.dit" ] || fail "the start made no store"
[ -f "$DESKTOP/organizer.desktop" ] || fail "the organizer's own launcher is not in the desktop folder"

step "the marvolt command; an install while the organizer runs"
(cd / && setsid "$COMMAND" >>"$root/command.log" 2>&1 &)
attach || fail "the marvolt command started no organizer"
check_started_in "$PROGRAM" "$WINDOW" "$PID"
tree="$(prebuilt_with_key)"
out="$(PATH="$HOME/.local/bin:$PATH" bash "$INSTALL" --prebuilt "$tree" 2>&1)" || fail "install.sh beside a running organizer: $out"
echo "$out"
grep -q "is running" <<<"$out" || fail "no word that the running organizer keeps the old version"
! grep -q "not on your PATH" <<<"$out" || fail "a word about PATH although ~/.local/bin is on it"
alive "$PID" || fail "the running organizer ended during the install"
[[ "$(readlink "/proc/$PID/exe")" == *"(deleted)" ]] || fail "the running organizer's file was not replaced"
cmp -s "$tree/ship/Files/update.pub" "$PROGRAM/Files/update.pub" || fail "the updater's key was not installed"
close "$WINDOW" "$PID"

step "a second install keeps the user's data"
# The user's own store, settings, backups and version; program files changed.
"$MAKE_STORE" "$PROGRAM/Files/kv.dit" --bench-items 5 >/dev/null || fail "make_template_store failed"
! cmp -s "$PROGRAM/Files/kv.dit" "$PROGRAM/Files/kv.bak" || fail "the user's store equals the template"
gbk_append "$PROGRAM/Files/config.ini" "[用户]"
gbk_append "$PROGRAM/Files/config.ini" "备注=自己的设置"
mkdir -p "$PROGRAM/Files/backup"
head -c 4096 /dev/urandom >"$PROGRAM/Files/backup/kv-用户.dit"
printf 7 >"$PROGRAM/Files/n.txt"
echo "我的笔记" >"$PROGRAM/笔记.txt"
DATA_FILES=(Files/kv.dit Files/config.ini Files/n.txt 笔记.txt)
while IFS= read -r -d '' f; do DATA_FILES+=("${f#"$PROGRAM"/}"); done < <(find "$PROGRAM/Files/backup" -type f -print0)
mkdir -p "$root/saved"
for f in "${DATA_FILES[@]}"; do mkdir -p "$root/saved/$(dirname "$f")" && cp -p "$PROGRAM/$f" "$root/saved/$f"; done
paint_images "$PROGRAM"
echo "an old template" >"$PROGRAM/Files/kv.bak"
tree="$(prebuilt_with_key)"
out="$(bash "$INSTALL" --prebuilt "$tree" 2>&1)" || fail "the second install failed: $out"
for f in "${DATA_FILES[@]}"; do cmp -s "$root/saved/$f" "$PROGRAM/$f" || fail "the install changed the user's $f"; done
for f in menu_exit.png s.png marvolt.png Files/kv.bak Files/w.ico Files/update.pub; do
  cmp -s "$tree/ship/$f" "$PROGRAM/$f" || fail "the install did not replace $f"
done
cmp -s "$ORGANIZER" "$PROGRAM/organizer" && cmp -s "$UPDATER" "$PROGRAM/update" || fail "the programs were not replaced"
[ -z "$(find "$PROGRAM" -name '.*.new-*')" ] || fail "temporary files left behind"

step "uninstall keeps the data"
out="$(bash "$UNINSTALL" 2>&1)" || fail "uninstall.sh failed: $out"
echo "$out"
for f in "${PROGRAM_FILES[@]}" Files/update.pub; do [ ! -e "$PROGRAM/$f" ] || fail "uninstall left $f"; done
for f in "$LAUNCHER" "$ICON" "$COMMAND"; do [ ! -e "$f" ] || fail "uninstall left $f"; done
for f in "${DATA_FILES[@]}"; do
  cmp -s "$root/saved/$f" "$PROGRAM/$f" || fail "uninstall changed or removed the user's $f"
  grep -qF "$f" <<<"$out" || fail "uninstall did not name the kept $f"
done

step "uninstall --purge deletes the data and says what it deleted"
out="$(bash "$UNINSTALL" --purge 2>&1)" || fail "uninstall.sh --purge failed: $out"
echo "$out"
[ ! -e "$PROGRAM" ] || fail "--purge left $PROGRAM"
for f in "${DATA_FILES[@]}"; do grep -qF "$f" <<<"$out" || fail "--purge did not list $f"; done
[ ! -e "$DESKTOP/organizer.desktop" ] || fail "--purge left the organizer's desktop launcher"

# ---- a program directory with an awkward name -------------------------------

step "a program directory named with quotes, \$, a backslash and Chinese"
ODD="$root/it's \"odd\" \$HOME \`x\` a\\b 程序"
out="$(bash "$INSTALL" --prebuilt "$BUILD" "$ODD" 2>&1)" || fail "install.sh into $ODD failed: $out"
[ -x "$ODD/organizer" ] || fail "nothing installed in $ODD"
validate "$LAUNCHER"
loopback_host "$ODD"
paint_images "$ODD"
launch_from_menu "$LAUNCHER"
attach || fail "the launcher of $ODD started no organizer"
check_started_in "$ODD" "$WINDOW" "$PID"
read -r search menu <<<"$(look "$WINDOW")"
[ "$search" -gt 0 ] && [ "$menu" != none ] && [ "$menu" -gt 0 ] || fail "images missing in $ODD: $search $menu"
close "$WINDOW" "$PID"
(cd / && setsid "$COMMAND" >>"$root/command.log" 2>&1 &)
attach || fail "the marvolt command of $ODD started no organizer"
check_started_in "$ODD" "$WINDOW" "$PID"
close "$WINDOW" "$PID"
# Without an argument the launcher's Path= names the directory.
out="$(bash "$UNINSTALL" --purge 2>&1)" || fail "uninstall.sh --purge of $ODD failed: $out"
echo "$out"
[ ! -e "$ODD" ] || fail "--purge left $ODD"
for f in "$LAUNCHER" "$ICON" "$COMMAND"; do [ ! -e "$f" ] || fail "uninstall left $f"; done

step "refusals"
if bash "$INSTALL" --prebuilt "$BUILD" "$root/100% 程序" >/dev/null 2>&1; then fail "install.sh accepted a % in the folder's name"; fi
[ ! -e "$root/100% 程序" ] || fail "a refused install left a folder"
if bash "$UNINSTALL" --purge "$HOME" >/dev/null 2>&1; then fail "uninstall --purge accepted the home folder"; fi
[ -d "$DESKTOP" ] || fail "the home folder was touched"
mkdir -p "$root/other"
echo keep >"$root/other/file"
if bash "$UNINSTALL" --purge "$root/other" >/dev/null 2>&1; then fail "uninstall --purge accepted a folder without Marvolt"; fi
[ -f "$root/other/file" ] || fail "a folder without Marvolt was touched"
echo "all passed"
