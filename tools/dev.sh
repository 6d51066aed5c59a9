#!/bin/bash
# Developer entry point. Run as root on Debian from anywhere:
#   tools/dev.sh run [--system-browser] [--screenshots]
#                       install what is missing, build, run the demo: the demo operator site on
#                       127.0.0.1:18080 and the shipped i686 client under Wine (see README; its
#                       x86_64 twin where the machine cannot run 32-bit code)
#   tools/dev.sh test   install what is missing, build both architectures, run the unit tests of
#                       both and the black-box tests against the shipped i686 client under Wine
#   tools/dev.sh test-isolation
#                       runs the unit tests that share one display beside a program that keeps
#                       taking the pointer, the focus and the screen from them: a test that fails
#                       there must run on a session of its own (tests/CMakeLists.txt)
#   tools/dev.sh build  install what is missing and build both architectures
#   tools/dev.sh bench  install and build what is missing, run every benchmark of the shipped
#                       i686 build under Wine (and most of them of its x86_64 twin, for one
#                       more column) and write the table to docs/benchmarks.md
#                       (--quick: each once, tiny counts)
#   tools/dev.sh fuzz   install what is missing, build, run every fuzz target at full count
#                       (tools/fuzz.sh; extra arguments name targets or set --inputs)
#   tools/dev.sh soak [EVENTS [RESIZES]]
#                       the long soak: the login window and the game window each take EVENTS
#                       synthetic input events (default 10000) and RESIZES resizes and as many
#                       minimise/restore cycles (default 1000); prints memory, handle, GDI and
#                       USER object counts after the first hundred events and at the end
# For development: extra arguments of "test" go to ctest (e.g. -R core\.), MICROCLIENT_BUILD
# names another build folder, MICROCLIENT_ARCHS=x86_64 (or i686) builds and tests one
# architecture only, MICROCLIENT_BLACKBOX_ARCHS="i686 x86_64" runs the black-box tests against
# the x86_64 twin too.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Wine wants absolute paths (its prefix above all): a relative build folder is taken from the
# current one.
BUILD="$(realpath -m -- "${MICROCLIENT_BUILD:-$ROOT/build}")"
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
PACKAGES=(g++ g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix libz-mingw-w64-dev libstb-dev
          googletest librapidxml-dev wine64 wine32 xvfb xauth cmake python3 icoutils zip imagemagick
          xdotool x11-utils fonts-wqy-microhei osslsigncode openssl)
JOBS="$(nproc)"
# Whether the i686 programs can run here; the commands that run them find out.
RUNS_32_BIT=0

log() { printf '== %s\n' "$*" >&2; }

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if ((${#missing[@]})); then
    log "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    # The 32-bit Wine comes from the i386 architecture, beside wine64.
    if [[ " ${missing[*]} " == *" wine32 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
      dpkg --add-architecture i386
    fi
    apt-get update -qq >/dev/null
    apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
}

configure_and_build() {
  local arch=$1 tree=$2
  # Each tree builds its architecture's tests too (a tree configured without them is
  # configured again).
  if [[ ! -f "$BUILD/$tree/CMakeCache.txt" ]] || ! grep -q '^MICROCLIENT_TESTS:BOOL=ON$' "$BUILD/$tree/CMakeCache.txt"; then
    cmake -S "$ROOT" -B "$BUILD/$tree" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-$arch.cmake" \
          -DCMAKE_BUILD_TYPE=Release -DMICROCLIENT_TESTS=ON >/dev/null
  fi
  log "building $tree"
  # Progress lines are dropped; warnings, errors and the result are kept.
  local status=0
  cmake --build "$BUILD/$tree" -j "$JOBS" -- --no-print-directory >"$BUILD/$tree/build.log" 2>&1 || status=$?
  grep -Ev '^\[ *[0-9]+%\]|^(Consolidate compiler generated dependencies|Built target|Scanning dependencies)' \
    "$BUILD/$tree/build.log" >&2 || true
  if ((status != 0)); then log "build of $tree failed"; exit 1; fi
}

ARCHS="${MICROCLIENT_ARCHS:-i686 x86_64}"
tree_of() { case $1 in i686) echo win32 ;; x86_64) echo win64 ;; *) log "unknown architecture $1"; exit 2 ;; esac; }

# Builds the trees of the architectures given, or of $ARCHS.
build_all() {
  local arch
  for arch in ${*:-$ARCHS}; do configure_and_build "$arch" "$(tree_of "$arch")"; done
}

# Whether this machine runs 32-bit x86 code: a 96-byte 32-bit Linux program of our own that
# only exits with status 42 (the kernel runs it only with its IA32 emulation on).
can_run_32_bit() {
  local probe="$BUILD/host/ia32-probe" status=0
  mkdir -p "$BUILD/host"
  printf '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08'\
'\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00'\
'\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x60\x00\x00\x00\x60\x00\x00\x00'\
'\x05\x00\x00\x00\x00\x10\x00\x00\xb8\x01\x00\x00\x00\xbb\x2a\x00\x00\x00\xcd\x80' >"$probe"
  chmod +x "$probe"
  "$probe" 2>/dev/null || status=$?
  ((status == 42)) && [[ -x /usr/lib/wine/wine ]]
}

# --- display and Wine, started here and stopped on exit ------------------------------------
XVFB_PIDS=()
PREFIX="$BUILD/win64/wineprefix"
WINE_LOG="$BUILD/win64/wine.log"
SERVER_PREFIXES=()
HOLD_PIDS=()
SITE_PID=""
WALLPAPER_PID=""

# The screen is 1600 x 1000 unless a size is given (the benchmarks need room for a
# 1920 x 1080 window: a window cut off by the screen's edge paints less than it should).
# Other runs on this machine pick their displays from the same numbers at the same time: of
# two servers started on one number only the first to lock it stays, and the other's
# starter would see the winner's socket and take that display (a screen of another size,
# another run's windows on it). A display is ours only once the lock names our server.
start_xvfb() {
  local n size="${1:-1600x1000}" holder
  for n in $(seq 90 160); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
    local pid=$!
    XVFB_PIDS+=("$pid")
    for _ in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      holder=$({ tr -d ' \n' <"/tmp/.X$n-lock"; } 2>/dev/null || true)
      [[ -n $holder && $holder != "$pid" ]] && break
      [[ $holder == "$pid" && -e /tmp/.X11-unix/X$n ]] && { export DISPLAY=":$n"; return 0; }
      sleep 0.1
    done
    # Not ours (or not up in time): ended here, and no longer ours to stop on exit.
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    unset 'XVFB_PIDS[${#XVFB_PIDS[@]}-1]'
  done
  log "cannot start Xvfb"; exit 1
}

wine_quiet() { "$WINE" "$@" >>"$WINE_LOG" 2>&1 </dev/null; }
# The same, under the 32-bit loader: what it writes to the registry lands in the 32-bit view.
wine32_quiet() { /usr/lib/wine/wine "$@" >>"$WINE_LOG" 2>&1 </dev/null; }

# Starts the prefix's server and makes the prefix once; Wine's own output goes to $WINE_LOG.
# Call with the display up: registry changes made without one were seen to change the
# desktop size Wine reports at the next start.
start_wine() {
  export WINEPREFIX="$PREFIX" WINEDEBUG="${WINEDEBUG:--all}"
  SERVER_PREFIXES+=("$PREFIX")
  boot_wine
}

# start_wine's work but the bookkeeping, so that it can run in the background.
boot_wine() {
  mkdir -p "$(dirname "$WINE_LOG")"
  if [[ ! -f "$WINEPREFIX/system.reg" ]]; then make_prefix; fi
  start_server
}

# Makes the prefix $WINEPREFIX and leaves its server stopped.
make_prefix() {
  # A persistent server: each Windows process then starts in a fraction of a second.
  "$WINESERVER" -p >>"$WINE_LOG" 2>&1 </dev/null &
  # No Mono or Gecko installers are wanted.
  WINEDLLOVERRIDES="mscoree=;mshtml=" wine_quiet wineboot -i
  # Making or updating a prefix leaves two service managers running (Wine's own update and
  # this one race), and then COM's service does not start: every program that asks COM for
  # a class nobody registered waits for it, and one such wait was seen never to end. The
  # prefix is therefore started once more afterwards, as an ordinary boot: one service
  # manager, and COM's service running.
  stop_server
}

# Stops the server of $WINEPREFIX and waits until it has gone.
stop_server() {
  "$WINESERVER" -k >>"$WINE_LOG" 2>&1 || true
  "$WINESERVER" -w >>"$WINE_LOG" 2>&1 || true
}

# Starts the persistent server of the made prefix $WINEPREFIX, with an ordinary boot.
start_server() {
  "$WINESERVER" -p >>"$WINE_LOG" 2>&1 </dev/null &
  WINEDLLOVERRIDES="mscoree=;mshtml=" wine_quiet wineboot
}

# Without a window manager (a private Xvfb) Wine must place every window itself: a window it
# hands to a window manager that is not there (the game window, an overlapped window) is
# never maximised on the X side. On a display with a window manager, that manager does it.
set_window_placement() {
  if [[ $1 == wine ]]; then
    wine_quiet reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
  else
    wine_quiet reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f || true
  fi
}

# Which object the system web browser's class loads in the prefix: Wine's own, or the
# project's test browser (Wine reads only the machine-wide registration for this class). A
# 32-bit program reads the 32-bit view of the registry, written through the 32-bit loader,
# and loads the i686 test browser; a 64-bit one the x86_64 test browser.
BROWSER_SERVER='HKLM\Software\Classes\CLSID\{8856F961-340A-11D0-A96B-00C04FD705A2}\InprocServer32'
set_browser() {
  local system='C:\windows\system32\ieframe.dll' dll
  dll=$system
  [[ $1 == test ]] && dll="Z:$(printf '%s' "$BUILD/win64/testbrowser.dll" | tr / '\\')"
  wine_quiet reg add "$BROWSER_SERVER" /ve /d "$dll" /f || return 1
  wine_quiet reg add "$BROWSER_SERVER" /v ThreadingModel /d Apartment /f || return 1
  if [[ $RUNS_32_BIT == 1 ]]; then
    dll=$system
    [[ $1 == test ]] && dll="Z:$(printf '%s' "$BUILD/win32/testbrowser.dll" | tr / '\\')"
    wine32_quiet reg add "$BROWSER_SERVER" /ve /d "$dll" /f || return 1
    wine32_quiet reg add "$BROWSER_SERVER" /v ThreadingModel /d Apartment /f || return 1
  fi
}

stop_all() {
  if [[ -n "$WALLPAPER_PID" ]]; then kill "$WALLPAPER_PID" 2>/dev/null || true; fi
  if [[ -n "$SITE_PID" ]]; then kill "$SITE_PID" 2>/dev/null || true; wait "$SITE_PID" 2>/dev/null || true; fi
  local pid prefix
  for pid in "${HOLD_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for prefix in "${SERVER_PREFIXES[@]}"; do WINEPREFIX="$prefix" "$WINESERVER" -k >/dev/null 2>&1 || true; done
  for pid in "${XVFB_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
}
trap stop_all EXIT

# A desktop picture under the client on a private display, so that what the client's
# window leaves see-through shows as desktop in the screenshot.
show_wallpaper() {
  local picture="$BUILD/wallpaper.png"
  convert -size 1600x1000 gradient:'#1d6f8a'-'#16324f' \
          \( -size 1600x1000 radial-gradient:'#4fa3b8'-none \) -compose over -composite "$picture"
  display -geometry 1600x1000+0+0 -immutable "$picture" >/dev/null 2>&1 &
  WALLPAPER_PID=$!
  sleep 1
}

# The Windows-side helpers of a session come from the first tree built.
helper_tree() { tree_of "${ARCHS%% *}"; }

# A display, the test prefix and Wine's desktop, as every test program expects them.
start_test_session() {
  start_xvfb
  start_wine
  prepare_test_session
}

# What a test session needs once its display is up and its prefix made.
prepare_test_session() {
  set_window_placement wine
  # The black-box tests point the browser class at the test browser and back; a run stopped
  # half-way must not leave it so for the next.
  set_browser system
  start_hold
}

# One hidden window for the whole run keeps Wine's desktop process up between the many
# short-lived programs of the tests (it takes seconds to come back).
start_hold() {
  WINEDLLOVERRIDES="mscoree=" "$WINE" "$BUILD/win64/tests/wintool.exe" hold >>"$WINE_LOG" 2>&1 </dev/null &
  HOLD_PIDS+=($!)
}

# --- the test command's sessions ---------------------------------------------------------------
# A session is a display and a Wine prefix (with its own server) of its own: another machine,
# as far as the pointer, the keyboard focus, the foreground window, capture, the tray and the
# screen go. Session "shared" runs the unit tests that touch none of that, as many at a time as
# there are cores. The others ("s1", "s2", ...) are handed out by CTest as the resource
# "sessions", one test a session: to the unit tests that need that state to themselves
# (CTest label "desktop", listed in tests/CMakeLists.txt) while the shared ones run, and to
# the black-box tests afterwards, when "shared" is free for them too.
#
# Scaled sessions ("dpi144", "dpi192") are machines with another display scale: the prefix's
# LogPixels (HKCU\Control Panel\Desktop) is set before its server starts, and the screen is
# large enough for the client's windows at that scale (2800 x 1800: the login window is 2500 x
# 1500 at 192 DPI). Each is a CTest resource of its own ("dpi144", "dpi192"), which only the
# black-box tests of display scaling ask for.
SESSION_IDS=()
SESSION_DISPLAYS=()
SESSION_PREFIXES=()
SESSION_SCREENS=()
SESSION_DPIS=()  # 96 for the ordinary sessions
SCALED_SCREEN=2800x1800

# Starts COUNT displays, and one more a scaled session for each dots-per-inch value given
# after COUNT, and, in the background, makes or starts their prefixes: the first is made with
# wineboot, the others are copies of it. Sets SESSIONS_BOOTING to the background job.
start_sessions() {
  local count=$1 i id dpi screen
  shift
  local scaled=("$@")
  mkdir -p "$BUILD/wine"
  for ((i = 0; i < count + ${#scaled[@]}; i++)); do
    screen=1600x1000 dpi=96
    if ((i == 0)); then id=shared; elif ((i < count)); then id="s$i"; else
      dpi=${scaled[i - count]} id="dpi$dpi" screen=$SCALED_SCREEN
    fi
    start_xvfb "$screen"
    : >"$BUILD/wine/$id.log"  # this run's own
    SESSION_IDS+=("$id")
    SESSION_DISPLAYS+=("$DISPLAY")
    SESSION_PREFIXES+=("$BUILD/wine/$id")
    SESSION_SCREENS+=("$screen")
    SESSION_DPIS+=("$dpi")
    SERVER_PREFIXES+=("$BUILD/wine/$id")
  done
  (
    export WINEDEBUG="${WINEDEBUG:--all}"
    export DISPLAY=${SESSION_DISPLAYS[0]} WINEPREFIX=${SESSION_PREFIXES[0]}
    WINE_LOG="$BUILD/wine/shared.log"
    # A copy is made while no server has the template open.
    if [[ ! -f "$WINEPREFIX/system.reg" ]]; then make_prefix; fi
    for ((i = 1; i < ${#SESSION_IDS[@]}; i++)); do
      if [[ ! -f "${SESSION_PREFIXES[i]}/system.reg" ]]; then
        rm -rf "${SESSION_PREFIXES[i]}"
        if ((SESSION_DPIS[i] == 96)); then
          cp -a "${SESSION_PREFIXES[0]}" "${SESSION_PREFIXES[i]}"
        else
          copy_prefix_linked "${SESSION_PREFIXES[0]}" "${SESSION_PREFIXES[i]}"
        fi
      fi
      if ((SESSION_DPIS[i] != 96)); then set_prefix_dpi "${SESSION_PREFIXES[i]}" "${SESSION_DPIS[i]}"; fi
    done
    local pids=()
    for ((i = 0; i < ${#SESSION_IDS[@]}; i++)); do
      (export DISPLAY=${SESSION_DISPLAYS[i]} WINEPREFIX=${SESSION_PREFIXES[i]}
       WINE_LOG="$BUILD/wine/${SESSION_IDS[i]}.log"
       # A step that fails is named in the session's log, and the session is started once
       # more from a stopped server: booting several prefixes at once on a busy machine was
       # seen to fail once without a word from Wine.
       local attempt
       for attempt in 1 2; do
         if bring_up_session "${SESSION_DPIS[i]}"; then exit 0; fi
         echo "== session ${SESSION_IDS[i]}: $BRING_UP_STEP failed (attempt $attempt)" >>"$WINE_LOG"
         stop_server
       done
       exit 1) &
      pids+=($!)
    done
    local status=0
    for i in "${pids[@]}"; do wait "$i" || status=1; done
    exit $status
  ) &
  SESSIONS_BOOTING=$!
}

# Starts the server of the prefix $WINEPREFIX on $DISPLAY and sets what the tests expect of
# it, for a session of `dpi` dots per inch; false at the first step that fails, named in
# BRING_UP_STEP.
bring_up_session() {
  BRING_UP_STEP="the server's start and wineboot"
  start_server || return 1
  BRING_UP_STEP="the window placement setting"
  set_window_placement wine || return 1
  # Wine would take the size of a screen it reads through XRandR from Xvfb's output, which
  # it believes to be 1024 x 768; without XRandR it takes the X screen's.
  BRING_UP_STEP="the XRandR setting"
  if (($1 != 96)); then wine_quiet reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /d N /f || return 1; fi
  BRING_UP_STEP="the browser class's registration"
  set_browser system || return 1
}

# A copy of a prefix whose files are the template's (hard links: the system's libraries take
# most of a prefix's room, and no program writes them), except the registry, which is the
# copy's own. The server saves the registry to a new file, so the copy's never reaches the
# template's.
copy_prefix_linked() {
  local template=$1 copy=$2 file
  cp -al "$template" "$copy"
  for file in "$template"/*.reg; do cp --remove-destination "$file" "$copy/"; done
  # And the few files Wine rewrites in place rather than replaces: the profile files and the
  # prefix's update stamp.
  for file in "$template"/drive_c/windows/*.ini "$template"/.update-timestamp; do
    [[ -f $file ]] && cp --remove-destination "$file" "$copy/${file#"$template"/}"
  done
  return 0
}

# Sets a prefix's display to `dpi` dots per inch, in its registry file: Wine reads LogPixels
# when its server starts, so this is done while none runs.
set_prefix_dpi() {
  python3 - "$1/user.reg" "$2" <<'PY'
import sys
path, dpi = sys.argv[1], int(sys.argv[2])
with open(path, encoding="utf-8", errors="surrogateescape") as f:
    text = f.read()
header = "\n[Control Panel\\\\Desktop]"
value = '"LogPixels"=dword:%08x' % dpi
start = text.find(header)
if start < 0:
    text = text.rstrip("\n") + "\n%s 0\n%s\n" % (header.strip(), value)
else:
    start += 1
    end = text.find("\n[", start)
    end = len(text) if end < 0 else end
    lines = [line for line in text[start:end].split("\n") if not line.startswith('"LogPixels"=')]
    # After the header and the time it carries.
    lines.insert(2 if len(lines) > 1 and lines[1].startswith("#time") else 1, value)
    text = text[:start] + "\n".join(lines) + text[end:]
with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
    f.write(text)
PY
}

# Waits for the sessions' prefixes, makes sure Wine sees each display's whole screen, and
# starts the hidden window of each.
finish_sessions() {
  wait "$SESSIONS_BOOTING" || { log "the test prefixes could not be made (see $BUILD/wine/*.log)"; exit 1; }
  local i
  for i in "${!SESSION_IDS[@]}"; do
    session_sees_its_screen "$i" && continue
    log "session ${SESSION_IDS[i]} on ${SESSION_DISPLAYS[i]}: Wine takes the screen for '$SESSION_SEEN', not the display's ${SESSION_SCREENS[i]}; starting its server once more"
    (export DISPLAY=${SESSION_DISPLAYS[i]} WINEPREFIX=${SESSION_PREFIXES[i]} WINEDEBUG="${WINEDEBUG:--all}"
     WINE_LOG="$BUILD/wine/${SESSION_IDS[i]}.log"
     stop_server
     bring_up_session "${SESSION_DPIS[i]}") || true
    session_sees_its_screen "$i" && continue
    log "session ${SESSION_IDS[i]} on ${SESSION_DISPLAYS[i]}: Wine still takes the screen for '$SESSION_SEEN', not ${SESSION_SCREENS[i]}: the tests that read the screen would read outside it"
    exit 1
  done
  for i in "${!SESSION_IDS[@]}"; do
    DISPLAY=${SESSION_DISPLAYS[i]} WINEPREFIX=${SESSION_PREFIXES[i]} WINE_LOG="$BUILD/wine/${SESSION_IDS[i]}.log" \
      WINEDEBUG="${WINEDEBUG:--all}" WINE_HOLD_TREE="$(helper_tree)" start_hold_in_tree
  done
}

# Whether Wine in session `index` takes the screen to be the size its display was made
# with: a screen test's window placed beyond what Wine believes is the screen's edge reads
# back nothing. What Wine answered is left in SESSION_SEEN.
session_sees_its_screen() {
  local i=$1 loader=$WINE tree=win64
  # The x86_64 helper where it is built: it runs on every machine that runs Wine.
  if [[ ! -f $BUILD/win64/tests/wintool.exe ]]; then tree=win32 loader=/usr/lib/wine/wine; fi
  SESSION_SEEN=$(DISPLAY=${SESSION_DISPLAYS[i]} WINEPREFIX=${SESSION_PREFIXES[i]} WINEDEBUG="${WINEDEBUG:--all}" \
    WINEDLLOVERRIDES="mscoree=" "$loader" "$BUILD/$tree/tests/wintool.exe" screen \
    2>>"$BUILD/wine/${SESSION_IDS[i]}.log" </dev/null | tr -d '\r') || true
  [[ $SESSION_SEEN == "${SESSION_SCREENS[i]}" ]]
}

start_hold_in_tree() {
  local loader=$WINE
  [[ $WINE_HOLD_TREE == win32 ]] && loader=/usr/lib/wine/wine
  WINEDLLOVERRIDES="mscoree=" "$loader" "$BUILD/$WINE_HOLD_TREE/tests/wintool.exe" hold >>"$WINE_LOG" 2>&1 </dev/null &
  HOLD_PIDS+=($!)
}

# CTest's resource file and the sessions' table for the harness ("id|display|prefix|screen|
# dpi", separated by ";"), with the ordinary sessions FIRST.. as "sessions" and each scaled
# one as a resource of its own.
write_sessions() {
  local first=$1 spec=$2 i entries="" scaled="" table=""
  for ((i = 0; i < ${#SESSION_IDS[@]}; i++)); do
    if ((SESSION_DPIS[i] != 96)); then
      scaled+=", \"${SESSION_IDS[i]}\": [{\"id\": \"${SESSION_IDS[i]}\", \"slots\": 1}]"
    elif ((i >= first)); then
      entries+="${entries:+, }{\"id\": \"${SESSION_IDS[i]}\", \"slots\": 1}"
    fi
    table+="${table:+;}${SESSION_IDS[i]}|${SESSION_DISPLAYS[i]}|${SESSION_PREFIXES[i]}|${SESSION_SCREENS[i]}|${SESSION_DPIS[i]}"
  done
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"sessions": [%s]%s}]}\n' "$entries" "$scaled" >"$spec"
  SESSIONS_TABLE=$table
}

# The scaled sessions' dots per inch: 150 % and 200 %.
SCALED_DPIS=(144 192)

# How many sessions: two besides the shared one on a small machine, three from eight cores.
session_count() { if ((JOBS >= 8)); then echo 4; else echo 3; fi; }

# --- commands --------------------------------------------------------------------------------
cmd_test() {
  shift || true
  install_missing
  RUNS_32_BIT=1
  local no32=""
  if ! can_run_32_bit; then
    RUNS_32_BIT=0
    no32="this machine cannot run 32-bit code (the kernel refused a 32-bit program): the i686 tests are NOT run, only the x86_64 ones"
    log "$no32"
  fi
  start_sessions "$(session_count)" "${SCALED_DPIS[@]}"
  log "test sessions: $(for i in "${!SESSION_IDS[@]}"; do printf '%s on %s  ' "${SESSION_IDS[i]}" "${SESSION_DISPLAYS[i]}"; done)"
  log "(Wine's own output: $BUILD/wine/<session>.log)"
  build_all
  finish_sessions
  # The trees whose tests run: both, but where 32-bit code cannot run, the x86_64 one only.
  local arch trees=() bb_tree
  for arch in $ARCHS; do
    if [[ $arch == i686 && $RUNS_32_BIT == 0 ]]; then continue; fi
    trees+=("$(tree_of "$arch")")
  done
  ((${#trees[@]})) || { log "no tree whose tests can run here"; exit 1; }
  # The black-box tests run the shipped i686 client, or its twin where that cannot run
  # (MICROCLIENT_BLACKBOX_ARCHS="i686 x86_64" runs them against both).
  local bb_trees=() bb_arch
  for bb_arch in ${MICROCLIENT_BLACKBOX_ARCHS:-i686}; do
    bb_tree=$(tree_of "$bb_arch")
    [[ " ${trees[*]} " == *" $bb_tree "* ]] && bb_trees+=("$bb_tree")
  done
  ((${#bb_trees[@]})) || bb_trees=("${trees[0]}")
  # A test program that stalls on its way out after its work is done, or that ends with a
  # failure before its main has begun (Wine now and then does either), is run once more by
  # the tree's wine-test and named here at the end; one that hangs before its work is done
  # fails at once.
  export MICROCLIENT_RETRY_LOG="$BUILD/retried-tests.log"
  : >"$MICROCLIENT_RETRY_LOG"
  local rc=0 tree spec="$BUILD/wine/sessions.json"
  export DISPLAY=${SESSION_DISPLAYS[0]} MICROCLIENT_WINEPREFIX=${SESSION_PREFIXES[0]} WINEPREFIX=${SESSION_PREFIXES[0]}
  write_sessions 1 "$spec"
  # CTest in a tree, as many at a time as given, handing out the sessions written last.
  run_ctest() {
    local in=$1 jobs=$2
    shift 2
    MICROCLIENT_SESSIONS=$SESSIONS_TABLE ctest --test-dir "$BUILD/$in" --output-on-failure -j "$jobs" \
      --no-tests=ignore --resource-spec-file "$spec" "$@"
  }
  for tree in "${trees[@]}"; do
    log "unit tests of $tree ($(tree_arch "$tree")): shared ones on ${SESSION_DISPLAYS[0]}, the \"desktop\" ones one a session"
    run_ctest "$tree" "$JOBS" -LE '^blackbox$' "$@" || rc=$?
  done
  write_sessions 0 "$spec"
  for bb_tree in "${bb_trees[@]}"; do
    log "black-box tests against $BUILD/$bb_tree/microclient.exe ($(tree_arch "$bb_tree")), one a session"
    run_ctest "$bb_tree" "${#SESSION_IDS[@]}" -L '^blackbox$' "$@" || rc=$?
  done
  if [[ -s "$MICROCLIENT_RETRY_LOG" ]]; then
    echo "Tests run once more after Wine stalled them on their way out or ended them before their main began ($(wc -l <"$MICROCLIENT_RETRY_LOG")):"
    sed 's/^/    /' "$MICROCLIENT_RETRY_LOG"
  else
    echo "No test was run more than once."
  fi
  if grep -qh '^== session' "$BUILD"/wine/*.log 2>/dev/null; then
    echo "Test sessions started once more after a step of their start failed:"
    grep -h '^== session' "$BUILD"/wine/*.log | sed 's/^== /    /'
  fi
  if [[ -n "$no32" ]]; then echo "NOTE: $no32"; fi
  exit $rc
}

tree_arch() { case $1 in win32) echo i686 ;; win64) echo x86_64 ;; esac; }

# Runs the unit tests that share one display beside desktop_noise, which keeps taking the
# pointer, the focus, the foreground and the screen from them (tests/tools/desktop_noise.cpp).
# Every test that passes here cannot be disturbed by a neighbour; one that fails belongs among
# the "desktop" tests of tests/CMakeLists.txt. Extra arguments go to ctest.
cmd_test_isolation() {
  shift || true
  install_missing
  RUNS_32_BIT=1
  can_run_32_bit || RUNS_32_BIT=0
  local arch=x86_64
  [[ $RUNS_32_BIT == 1 && " $ARCHS " == *" i686 "* ]] && arch=i686
  ARCHS=$arch
  start_sessions 1
  build_all
  finish_sessions
  local tree loader=$WINE
  tree=$(tree_of "$arch")
  [[ $tree == win32 ]] && loader=/usr/lib/wine/wine
  export DISPLAY=${SESSION_DISPLAYS[0]} MICROCLIENT_WINEPREFIX=${SESSION_PREFIXES[0]} WINEPREFIX=${SESSION_PREFIXES[0]}
  local pids=() k
  for k in 1 2; do
    "$loader" "$BUILD/$tree/tests/desktop_noise.exe" 0 >/dev/null 2>&1 </dev/null &
    pids+=($!)
  done
  HOLD_PIDS+=("${pids[@]}")
  log "unit tests of $tree that share a display, beside two programs taking the pointer, focus and screen"
  local rc=0
  ctest --test-dir "$BUILD/$tree" --output-on-failure -j "$JOBS" --no-tests=ignore -LE '^(blackbox|desktop)$' "$@" || rc=$?
  exit $rc
}

cmd_fuzz() {
  shift || true
  install_missing
  build_all x86_64
  # A prefix of its own: a test run ending its Wine server must not end a fuzz run.
  PREFIX="$BUILD/win64/fuzz-wineprefix" WINE_LOG="$BUILD/win64/fuzz-wine.log"
  export MICROCLIENT_WINEPREFIX="$PREFIX"
  start_xvfb
  start_wine
  log "fuzzing on display $DISPLAY"
  bash "$ROOT/tools/fuzz.sh" "$BUILD/win64" "$@"
}

# The soak tests of every test run, with long counts; each window in a process of its own
# (the client has one login window per process).
cmd_soak() {
  shift || true
  local events=${1:-10000} resizes=${2:-1000}
  if ! [[ $events =~ ^[1-9][0-9]*$ && $resizes =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 soak [EVENTS [RESIZES]] (positive whole numbers)" >&2; exit 2
  fi
  install_missing
  configure_and_build x86_64 win64
  start_test_session
  log "soak: $events events, $resizes resizes and minimise/restore cycles per window, display $DISPLAY"
  local rc=0 test
  for test in LoginWindowHoldsNoMoreAfterALongRun GameWindowHoldsNoMoreAfterALongRun; do
    MICROCLIENT_SOAK_EVENTS=$events MICROCLIENT_SOAK_RESIZES=$resizes WINEDLLOVERRIDES="mscoree=" \
      "$WINE" "$BUILD/win64/tests/soak_tests.exe" --gtest_filter="FrameSoakTest.$test" </dev/null 2>>"$WINE_LOG" || rc=1
  done
  exit $rc
}

DEMO_PORT=18080
start_site() {
  if (exec 3<>"/dev/tcp/127.0.0.1/$DEMO_PORT") 2>/dev/null; then
    log "127.0.0.1:$DEMO_PORT is taken by another program; the demo site needs it"; exit 1
  fi
  python3 "$ROOT/tools/demo-site/serve.py" --port "$DEMO_PORT" --log "$1" >/dev/null 2>>"$1" </dev/null &
  SITE_PID=$!
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$DEMO_PORT") 2>/dev/null && return 0
    kill -0 "$SITE_PID" 2>/dev/null || break
    sleep 0.1
  done
  log "the demo site did not start (see $1)"; exit 1
}

# The login window's close button, from the configuration: for ending a demo that cannot log in.
click_login_close() {
  local rect x y
  rect=$(sed -n 's/.*<closeRect value="\([^"]*\)".*/\1/p' "$ROOT/resources/config.xml")
  IFS=, read -r l t r b <<<"$rect"
  eval "$(xdotool search --onlyvisible --name '^Varnholm$' getwindowgeometry --shell | head -4)"
  x=$((X + (l + r) / 2)); y=$((Y + (t + b) / 2))
  xdotool mousemove "$x" "$y" click 1
}

# Answers the game window's exit question with Yes.
answer_yes() {
  local box
  box=$(timeout 30 xdotool search --sync --onlyvisible --name '^提示$' | head -1)
  xdotool windowfocus --sync "$box"
  xdotool key y
}

cmd_run() {
  shift || true
  local browser=test screenshots="" private=""
  while (($#)); do
    case $1 in
      --system-browser) browser=system ;;
      --screenshots) screenshots=1 ;;
      *) echo "usage: $0 run [--system-browser] [--screenshots]" >&2; exit 2 ;;
    esac
    shift
  done
  install_missing
  # The shipped i686 client with the i686 test browser; its x86_64 twin only where 32-bit code
  # cannot run.
  RUNS_32_BIT=1
  can_run_32_bit || RUNS_32_BIT=0
  local tree=win32 loader=/usr/lib/wine/wine what="the shipped 32-bit client"
  if [[ $RUNS_32_BIT == 0 ]]; then
    tree=win64 loader=$WINE
    what="the x86_64 twin of the shipped 32-bit client (build/win32/microclient.exe), because this machine cannot run 32-bit code"
  fi
  build_all
  local demo="$BUILD/demo" client="$BUILD/$tree/microclient.exe"
  local drive=(python3 "$ROOT/tools/demo-site/drive.py")
  local login_shot="$BUILD/screenshot-login.png" game_shot="$BUILD/screenshot-game.png"
  mkdir -p "$demo"
  PREFIX="$demo/wineprefix" WINE_LOG="$demo/wine.log"
  : >"$WINE_LOG"
  : >"$demo/site.log"
  start_site "$demo/site.log"
  log "demo site: http://127.0.0.1:$DEMO_PORT/login.html (requests logged in $demo/site.log)"
  if [[ -z "${DISPLAY:-}" ]]; then
    start_xvfb; private=1; screenshots=1; show_wallpaper
  fi
  export WINEDEBUG="${WINEDEBUG:-fixme-all}"
  start_wine
  if [[ -n "$private" ]]; then set_window_placement wine; else set_window_placement manager; fi
  # The skins and pages ask for fonts with Chinese letters that Wine does not have: Chinese
  # text is drawn with Debian's WenQuanYi Micro Hei instead of empty boxes.
  LC_ALL=C.UTF-8 wine_quiet reg add 'HKCU\Software\Wine\Fonts\Replacements' /v '新宋体' /d 'WenQuanYi Micro Hei' /f
  wine_quiet reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
    /v Tahoma /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f
  set_browser "$browser"
  if [[ $browser == test ]]; then
    log "browser: the project's test browser object (build/$tree/testbrowser.dll) is registered in the demo's Wine prefix for the system web browser's class; --system-browser runs Wine's own instead"
  else
    log "browser: Wine's own object, which has no HTML engine here: the login frame stays blank and nobody can log in"
  fi
  log "running $client: $what, on display $DISPLAY; Wine's own output goes to $WINE_LOG"
  WINEDLLOVERRIDES="mscoree=;mshtml=" "$loader" "$client" >>"$WINE_LOG" 2>&1 </dev/null &
  local client_pid=$! status=0
  if [[ -n "$screenshots" ]]; then
    if [[ $browser == test ]]; then
      "${drive[@]}" wait-login --timeout 90 || { log "the login page did not show (see $WINE_LOG)"; exit 1; }
    else
      timeout 90 xdotool search --sync --onlyvisible --name '^KamuWindow$' >/dev/null || true
      sleep 3
    fi
    import -window root "$login_shot"
    if [[ $browser == test ]]; then
      log "screenshot of the login window with the login page: $login_shot"
    else
      log "screenshot of the login window (its frame blank): $login_shot"
    fi
  fi
  if [[ -z "$private" ]]; then
    if [[ -n "$screenshots" && $browser == test ]]; then
      log "log in on the page; the game window is photographed once it fills the screen"
      if "${drive[@]}" wait-game --timeout 3600; then
        sleep 3
        import -window root "$game_shot"
        log "screenshot of the game window: $game_shot"
      fi
    fi
    log "the client runs; close it to return"
    wait "$client_pid" || status=$?
    log "the client ended with exit code $status"
    return 0
  fi
  if [[ $browser == test ]]; then
    log "no display was given: logging in as the demo player (typing and clicking on the private display)"
    "${drive[@]}" login --timeout 60 || { log "could not log in (see $WINE_LOG)"; exit 1; }
    "${drive[@]}" wait-game --timeout 60 || { log "the game window did not open (see $WINE_LOG)"; exit 1; }
    "${drive[@]}" wait-title --timeout 30 || log "the game page's title did not show in the title bar"
    sleep 2
    import -window root "$game_shot"
    log "screenshot of the maximised game window after the login: $game_shot"
    log "ending the client through its close button and the exit question"
    eval "$(xdotool search --onlyvisible --name '^vumo$' getwindowgeometry --shell | head -4)"
    xdotool mousemove $((X + WIDTH - 13)) $((Y + 13)) click 1
    answer_yes
  else
    click_login_close
  fi
  local waited=0
  while kill -0 "$client_pid" 2>/dev/null && ((waited < 300)); do sleep 0.1; waited=$((waited + 1)); done
  if kill -0 "$client_pid" 2>/dev/null; then log "the client did not end (see $WINE_LOG)"; exit 1; fi
  wait "$client_pid" || status=$?
  log "the client ended with exit code $status; the demo site is stopped"
}

cmd_bench() {
  shift || true
  install_missing
  # The shipped i686 build is measured where it can run, with its x86_64 twin's ratios beside
  # it; elsewhere the twin alone.
  local arch=i686 also=()
  if can_run_32_bit; then
    build_all i686 x86_64
    also=("--also" "$BUILD/win64")
  else
    arch=x86_64
    build_all x86_64
  fi
  local tree
  tree=$(tree_of "$arch")
  start_xvfb 2560x1440
  # A prefix of their own: Wine's XRandR support takes Xvfb's output for a disconnected one
  # and then believes the screen is 1024 x 768, cutting off every larger window; without
  # XRandR it takes the X screen's size.
  PREFIX="$BUILD/win64/wineprefix-bench"
  start_wine
  "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /d N /f >/dev/null 2>&1
  log "benchmarks on display $DISPLAY ($arch build, $BUILD/$tree)"
  local out=("--out" "$ROOT/docs/benchmarks.md")
  [[ " $* " == *" --quick "* || " $* " == *" --only "* ]] && out=()
  python3 "$ROOT/tools/bench.py" --build "$BUILD/$tree" "${also[@]}" "${out[@]}" "$@"
}

case "${1:-}" in
  test) cmd_test "$@" ;;
  test-isolation) cmd_test_isolation "$@" ;;
  bench) cmd_bench "$@" ;;
  run) cmd_run "$@" ;;
  build) install_missing; build_all ;;
  fuzz) cmd_fuzz "$@" ;;
  soak) cmd_soak "$@" ;;
  *) echo "usage: $0 run [--system-browser] [--screenshots] | test [ctest arguments] | test-isolation [ctest arguments] | build | bench [--quick] [--only REGEX] | fuzz [targets] [--inputs N] | soak [EVENTS [RESIZES]]" >&2; exit 2 ;;
esac
