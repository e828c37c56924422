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
build skin_showcase organizer_showcase ship_files make_jet_fixture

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

# serve_folder FOLDER LOG: a page server for FOLDER on the loopback, its
# output in LOG; sets SERVER_PID and SERVER_PORT. Fails when no port shows.
serve_folder() {
  python3 -u -m http.server --bind 127.0.0.1 --directory "$1" 0 >"$2" 2>&1 &
  SERVER_PID=$!
  pids+=("$SERVER_PID")
  SERVER_PORT=""
  local i
  for i in $(seq 1 100); do
    SERVER_PORT="$(sed -n 's/.* port \([0-9]*\) .*/\1/p' "$2" | head -n 1)"
    [ -n "$SERVER_PORT" ] && return 0
    sleep 0.1
  done
  return 1
}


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
# The main window alone, cut out of the screen, for the README
# (docs/main-window.png is a copy of it).
readme_shot() {
  local dir pid wid geometry
  dir="$(mktemp -d)"
  cp -r "$BUILD_DIR/ship/." "$dir/"
  cp "$dir/Files/kv.bak" "$dir/Files/kv.dit"
  "$ORGANIZER_SHOWCASE" "$dir" main >/dev/null 2>&1 &
  pid=$!
  sleep 3
  wid="$(xdotool search --onlyvisible --name '^Marvolt$' | head -n 1)"
  if [ -n "$wid" ]; then
    geometry="$(xdotool getwindowgeometry --shell "$wid" | tr '\n' ' ')"
    eval "$geometry"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$OUT_DIR/readme-main-window.png"
    echo "$OUT_DIR/readme-main-window.png"
  else
    echo "readme-main-window: the main window did not show" >&2
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$dir"
}
readme_shot
program_scene main-window-files second-group
program_scene main-window-command-menu command-menu
program_scene main-window-section-menu section-menu
program_scene main-window-30-categories many-categories
program_scene main-window-25-sections many-sections
program_scene main-window-three-dropped three-dropped
program_scene main-window-item-menu item-menu
program_scene main-window-move-control move-control
program_scene main-window-search search
program_scene hotkey-window hotkey-window
# The tray icon needs a tray host: trayer along the bottom edge, for this
# scene only.
trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true \
  --transparent false --tint 0x303030 >/dev/null 2>&1 &
tray_host=$!
pids+=("$tray_host")
sleep 0.5
program_scene main-window-tray-menu tray-menu
kill "$tray_host" 2>/dev/null || true

# A store the Windows program left: a Jet 4 file of three categories as
# Files/kv.dit, converted at start and kept as Files/kv.dit.jet. With ITEMS
# items the conversion takes long enough (about 2.5 s for 400,000) for its
# progress window, which the shot then shows (and ends the program in).
jet_scene() {
  local name="$1" items="$2" delay="$3" dir
  dir="$(mktemp -d)"
  cp -r "$BUILD_DIR/ship/." "$dir/"
  "$BUILD_DIR/tests/support/make_jet_fixture" "$dir/Files/kv.dit" ${items:+--bench-items "$items"} >/dev/null
  SHOT_DELAY="$delay" shot "$name" "$ORGANIZER_SHOWCASE" "$dir" main
  [ -n "$items" ] || [ -f "$dir/Files/kv.dit.jet" ] || echo "$name: Files/kv.dit.jet was not kept" >&2
  rm -rf "$dir"
}
jet_scene main-window-jet-import "" 3
jet_scene jet-import-progress 400000 2

# The AddPageWindow filled by a real capture: a page on a loopback server in
# Chromium on the left, the main window on the right, its marker dragged onto
# the page by xdotool. Chromium and the organizer meet on the accessibility
# bus of a D-Bus session of the scene's own.
capture_scene() {
  local name="$1" dir page profile log bus window frame dialog="" i
  dir="$(mktemp -d)"
  page="$(mktemp -d)"
  profile="$(mktemp -d)"
  log="$(mktemp)"
  cp -r "$BUILD_DIR/ship/." "$dir/"
  cp "$dir/Files/kv.bak" "$dir/Files/kv.dit"
  cat >"$page/index.html" <<'HTML'
<!doctype html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>蓝鲸收藏夹 - 使用帮助</title>
<style>body{font-family:"WenQuanYi Zen Hei",sans-serif;margin:32px;color:#234}
h1{color:#1d6fb8}p{line-height:1.7}</style></head>
<body><h1>蓝鲸收藏夹</h1>
<p>把左边的蓝鲸图标拖到这个网页上放开，网页的标题和网址就会填进"添加网页"窗口。</p>
<p>按"添加"后，网页就保存在当前栏目里。</p></body></html>
HTML
  bus="$(dbus-daemon --session --fork --print-address=1 --print-pid=1)"
  pids+=("$(sed -n 2p <<<"$bus")")
  local -x DBUS_SESSION_BUS_ADDRESS
  DBUS_SESSION_BUS_ADDRESS="$(sed -n 1p <<<"$bus")"

  serve_folder "$page" "$log" || { echo "the page server did not start" >&2; return 1; }
  local server="$SERVER_PID" port="$SERVER_PORT"

  # Nothing but the loopback page: every other request goes to a proxy
  # that is not there. Web contents join the accessibility tree only with
  # the renderer flag and the environment variable.
  # Its sandbox refuses to run as root; --test-type keeps the warning about
  # that off the page.
  local root_flags=()
  [ "$(id -u)" -eq 0 ] && root_flags=(--no-sandbox --test-type)
  # No translation offered over the Chinese page.
  mkdir -p "$profile/Default"
  echo '{"translate":{"enabled":false}}' >"$profile/Default/Preferences"
  ACCESSIBILITY_ENABLED=1 chromium --user-data-dir="$profile" --no-first-run --no-default-browser-check \
    --password-store=basic --disable-gpu --disable-background-networking --proxy-server=http://127.0.0.1:9 \
    --force-renderer-accessibility \
    --window-position=0,0 --window-size=560,740 "${root_flags[@]}" \
    "http://127.0.0.1:$port/" >/dev/null 2>&1 &
  local browser=$!
  pids+=("$browser")
  "$ORGANIZER_SHOWCASE" "$dir" main >/dev/null 2>&1 &
  local organizer=$!
  pids+=("$organizer")

  window="$(timeout 20 xdotool search --sync --onlyvisible --classname kavrin | head -n 1)" || true
  timeout 30 xdotool search --sync --onlyvisible --name '蓝鲸收藏夹' >/dev/null || true
  # The page's accessibility tree comes a moment after its title.
  sleep 3
  if [ -n "$window" ]; then
    # Press on the marker (34 x 34 at 13, 40 of the main window), move to
    # the page in small steps, rest, release.
    frame="$(xdotool getwindowgeometry --shell "$window")"
    local x0=$(($(sed -n 's/^X=//p' <<<"$frame") + 30)) y0=$(($(sed -n 's/^Y=//p' <<<"$frame") + 57)) x1=280 y1=420
    local gesture=(mousemove "$x0" "$y0" sleep 0.3 mousedown 1 sleep 0.3)
    for i in $(seq 1 20); do
      gesture+=(mousemove $((x0 + (x1 - x0) * i / 20)) $((y0 + (y1 - y0) * i / 20)) sleep 0.03)
    done
    gesture+=(sleep 0.3 mouseup 1)
    xdotool "${gesture[@]}"
    dialog="$(timeout 15 xdotool search --sync --onlyvisible --name '^添加网页$' | head -n 1)" || true
    # Centred on the main window it would hide it: moved, as a user would,
    # to sit between the page and the main window.
    [ -n "$dialog" ] && xdotool windowmove "$dialog" 170 281
    sleep 1
  fi
  import -window root "$OUT_DIR/$name.png"
  echo "$OUT_DIR/$name.png"

  kill "$organizer" "$browser" "$server" 2>/dev/null || true
  wait "$organizer" "$browser" "$server" 2>/dev/null || true
  kill "$(sed -n 2p <<<"$bus")" 2>/dev/null || true
  rm -rf "$dir" "$page" "$profile" "$log"
}
capture_scene add-page-capture

# The update host on the loopback, a page server of the scene's own:
# new.txt announces version 4 (the notice bubble under the main window),
# book.txt adds its entry to the CommandMenu. [更新] 主机 points the
# program directory at it.
online_scene() {
  local name="$1" scene="$2" dir site log
  dir="$(mktemp -d)"
  site="$(mktemp -d)"
  log="$(mktemp)"
  cp -r "$BUILD_DIR/ship/." "$dir/"
  cp "$dir/Files/kv.bak" "$dir/Files/kv.dit"
  mkdir -p "$site/gx/kv"
  printf '4\r\n' >"$site/gx/kv/new.txt"
  printf '真===推荐书目===http://127.0.0.1/book/' | iconv -f UTF-8 -t GBK >"$site/gx/kv/book.txt"
  serve_folder "$site" "$log" || { echo "the update host did not start" >&2; return 1; }
  local server="$SERVER_PID" port="$SERVER_PORT"
  printf '\r\n[更新]\r\n主机=127.0.0.1:%s\r\n' "$port" | iconv -f UTF-8 -t GBK >>"$dir/Files/config.ini"
  SHOT_DELAY=4 shot "$name" "$ORGANIZER_SHOWCASE" "$dir" "$scene"
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -rf "$dir" "$site" "$log"
}
online_scene update-notice main
online_scene main-window-book-menu book-menu

# The updater (`update`) against nginx on the loopback: the notes window,
# the DownloadWindow while a capped server sends a large archive, and the
# message at the end. The archive is signed with a key made for the scene.
build update
updater_scene() {
  local name="$1" limit="$2" mib="$3" press="$4" rest="$5" dir www prefix port="" window i
  dir="$(mktemp -d)"
  www="$(mktemp -d)"
  prefix="$(mktemp -d)"
  mkdir -p "$dir/Files" "$www/gx/kv" "$www/files" "$prefix/archive"
  cp "$BUILD_DIR/src/updater/update" "$dir/"
  printf 3 >"$dir/Files/n.txt"
  printf 4 >"$www/gx/kv/new.txt"
  printf 'Marvolt 第4版更新说明：\r\n\r\n1. 搜索更快，可以用拼音首字母查找。\r\n2. 托盘菜单可以直接打开常用链接。\r\n3. 修正了若干问题。\r\n' |
    iconv -f UTF-8 -t GBK >"$www/gx/kv/nnn.txt"
  head -c "$((mib * 1048576))" /dev/urandom >"$prefix/archive/organizer"
  (cd "$prefix/archive" && zip -q -0 -r "$www/files/update.zip" .)
  openssl genpkey -algorithm ed25519 -out "$prefix/key.pem" 2>/dev/null
  openssl pkey -in "$prefix/key.pem" -pubout -out "$dir/Files/update.pub"
  openssl pkeyutl -sign -rawin -inkey "$prefix/key.pem" -in "$www/files/update.zip" -out "$www/files/update.zip.sig"
  port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
  printf 'http://127.0.0.1:%s/files/update.zip' "$port" >"$www/gx/kv/add.txt"
  printf '[更新]\r\n主机=127.0.0.1:%s\r\n' "$port" | iconv -f UTF-8 -t GBK >"$dir/Files/config.ini"
  cat >"$prefix/nginx.conf" <<CONF
daemon off;
master_process off;
pid $prefix/nginx.pid;
error_log $prefix/error.log;
events { worker_connections 64; }
http {
  access_log off;
  client_body_temp_path $prefix/body; proxy_temp_path $prefix/proxy; fastcgi_temp_path $prefix/fastcgi;
  uwsgi_temp_path $prefix/uwsgi; scgi_temp_path $prefix/scgi;
  default_type application/octet-stream;
  server { listen 127.0.0.1:$port; root $www; ${limit:+limit_rate $limit;} }
}
CONF
  nginx -p "$prefix/" -c "$prefix/nginx.conf" -e "$prefix/error.log" &
  local server=$!
  pids+=("$server")
  for i in $(seq 1 100); do
    (echo >"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.1
  done
  "$dir/update" >/dev/null 2>&1 &
  local updater=$!
  pids+=("$updater")
  window="$(timeout 15 xdotool search --sync --onlyvisible --classname '^update$' | head -n 1)" || true
  sleep 1
  # "更新" is the 144 x 32 button at 104, 248 of the notes window.
  if [ "$press" = press ] && [ -n "$window" ]; then
    xdotool mousemove --window "$window" 176 264 click 1
  fi
  sleep "$rest"
  import -window root "$OUT_DIR/$name.png"
  echo "$OUT_DIR/$name.png"
  kill "$updater" "$server" 2>/dev/null || true
  wait "$updater" "$server" 2>/dev/null || true
  rm -rf "$dir" "$www" "$prefix"
}
updater_scene updater-notes "" 1 no 0.5
# Five connections of 1 MiB/s each: about 20 of the 48 MiB after 4 s.
updater_scene updater-downloading 1m 48 press 4
updater_scene updater-done "" 1 press 3

# The organizer as the application menu starts it: scripts/install.sh into a
# home of the scene's own, the launcher started with gio launch from another
# folder; then its command menu opened (the menu box is the fourth caption
# button from the right).
installed_scene() {
  local name="$1" home window pid=""
  # shellcheck disable=SC2034
  local X Y WIDTH HEIGHT SCREEN WINDOW
  home="$(mktemp -d)"
  (
    export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config"
    mkdir -p "$XDG_CONFIG_HOME" "$home/Desktop"
    printf 'XDG_DESKTOP_DIR="%s"\n' "$home/Desktop" >"$XDG_CONFIG_HOME/user-dirs.dirs"
    bash "$ROOT/scripts/install.sh" --prebuilt "$BUILD_DIR" >/dev/null
    (cd / && gio launch "$XDG_DATA_HOME/applications/marvolt.desktop") >/dev/null 2>&1
  )
  window="$(timeout 20 xdotool search --sync --onlyvisible --classname '^kavrin$' | head -n 1)" || true
  if [ -n "$window" ]; then
    pid="$(xdotool getwindowpid "$window")" || true
    pids+=("$pid")
    sleep 2
    import -window root "$OUT_DIR/$name.png"
    echo "$OUT_DIR/$name.png"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + WIDTH - 121)) $((Y + 16)) sleep 0.2 click 1
    sleep 1.5
    import -window root "$OUT_DIR/$name-menu.png"
    echo "$OUT_DIR/$name-menu.png"
  fi
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$home"
}
build organizer update
installed_scene installed-launcher
