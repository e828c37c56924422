# shellcheck shell=bash disable=SC2034
# Debian packages the project installs, one list per purpose. Each package is
# here because something in the tree uses it today; add one together with the
# code that needs it. Sourced by scripts/install-deps.sh.

# Building and running the organizer (scripts/run.sh).
RUN_PACKAGES=(
  build-essential cmake pkg-config   # the build
  ccache                             # makes a rebuild after a fresh configure quick
  qt6-base-dev                       # Qt Core, Gui, Widgets, DBus, Network (and Test)
  libsqlcipher-dev                   # the link store
  libssl-dev                         # libcrypto: the store key's derivation, the updater's
                                     # Ed25519 check of the update archive
  libxcb1-dev                        # src/platform/x11: window state, compositor
  liblnk-dev libbfio-dev             # src/platform: reading dropped Windows shortcuts (.lnk);
                                     # liblnk.h includes libbfio.h, its package does not pull it
  fonts-wqy-zenhei                   # the program's Chinese font
  fonts-babelstone-han               # glyphs of the CJK extensions (U+20000 and up)
  adwaita-icon-theme                 # per-type item icons
  libatspi2.0-dev                    # src/platform/atspi: the browser page under the pointer
  libx11-dev                         # src/platform/x11: window titles in COMPOUND_TEXT
  libxcb-keysyms1-dev                # src/platform/x11: the hotkey's letter to its keycodes
  libcurl4-openssl-dev               # src/online: the update host's text files (both programs)
  libaria2-0-dev                     # src/updater: the multi-connection download engine
  libminizip-dev                     # src/updater: unpacking the update archive (zlib comes along)
  mdbtools-dev                       # src/store: libmdb reads the Windows program's Jet 4 store
  rime-data-luna-pinyin              # src/text: the characters' pinyin readings, made into a
                                     # table at build time (luna_pinyin.dict.yaml)
)

# A screen without a display: Xvfb, waiting for a window, screenshots
# (scripts/run.sh without DISPLAY, scripts/screenshots.sh, the X11 tests).
SCREEN_PACKAGES=(
  xvfb xauth       # Xvfb and xvfb-run
  x11-utils        # xdpyinfo, xprop, xwininfo
  xdotool          # waiting for and driving windows
  imagemagick      # import: screenshots
)

# The tests and benchmarks (scripts/test.sh), on top of the two lists above.
TEST_PACKAGES=(
  libgtest-dev libgmock-dev   # unit tests
  xcompmgr                    # X11 tests of translucency need a compositor
  libbenchmark-dev            # bench/
  desktop-file-utils          # desktop-file-validate checks the launchers we write
  libglib2.0-bin              # gio launch: starts the organizer's launcher as a desktop does
  dbus-daemon                 # dbus-run-session: a private session bus for the shell tests
  at-spi2-core                # the accessibility bus and registry the page picker asks
  chromium                    # a real browser page for the page picker
  python3                     # scripts/screenshots.sh: the page server of the capture scene
  firefox-esr                 # the other browser: its page address has another name
  xterm                       # a plain X window whose title is COMPOUND_TEXT
  trayer                      # a tray host: the organizer's tray icon under Xvfb
  openbox                     # a window manager: activation through _NET_ACTIVE_WINDOW
  nginx-light                 # a real update host on the loopback (tests/support/nginx_host)
  zip unzip                   # update archives for the updater's tests; unzip is the extraction yardstick
  aria2                       # aria2c: the download yardstick of bench/updater
  faketime                    # x11_backup_process: starts of the organizer on chosen days
  mdbtools                    # mdb-tables, mdb-export: the Jet writer's files read by mdbtools' own tools
)
