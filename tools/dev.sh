#!/bin/bash
# Developer entry point. Run as root on Debian from anywhere:
#   tools/dev.sh run [--system-browser] [--screenshots]
#                       install what is missing, build, run the demo: the demo operator site on
#                       127.0.0.1:18080 and the client's x86_64 build under Wine (see README)
#   tools/dev.sh test   install what is missing, build both architectures, run every test under Wine
#   tools/dev.sh build  install what is missing and build both architectures
#   tools/dev.sh bench  install and build what is missing, run every benchmark under Wine and
#                       write the table to docs/benchmarks.md (--quick: each once, tiny counts)
#   tools/dev.sh fuzz   install what is missing, build, run every fuzz target at full count
#                       (tools/fuzz.sh; extra arguments name targets or set --inputs)
#   tools/dev.sh soak [EVENTS [RESIZES]]
#                       the long soak: the login window and the game window each take EVENTS
#                       synthetic input events (default 10000) and RESIZES resizes and as many
#                       minimise/restore cycles (default 1000); prints memory, handle, GDI and
#                       USER object counts after the first hundred events and at the end
# For development: extra arguments of "test" go to ctest (e.g. -R core\.), MICROCLIENT_BUILD
# names another build folder, MICROCLIENT_ARCHS=x86_64 builds the test architecture only.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Wine wants absolute paths (its prefix above all): a relative build folder is taken from the
# current one.
BUILD="$(realpath -m -- "${MICROCLIENT_BUILD:-$ROOT/build}")"
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
PACKAGES=(g++ g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix libz-mingw-w64-dev libstb-dev
          googletest librapidxml-dev wine64 xvfb xauth cmake python3 icoutils zip imagemagick xdotool
          x11-utils fonts-wqy-microhei osslsigncode openssl)
JOBS="$(nproc)"

log() { printf '== %s\n' "$*" >&2; }

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if ((${#missing[@]})); then
    log "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >/dev/null
    apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
}

configure_and_build() {
  local arch=$1 tree=$2
  if [[ ! -f "$BUILD/$tree/CMakeCache.txt" ]]; then
    cmake -S "$ROOT" -B "$BUILD/$tree" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-$arch.cmake" \
          -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  log "building $tree"
  # Progress lines are dropped; warnings, errors and the result are kept.
  local status=0
  cmake --build "$BUILD/$tree" -j "$JOBS" -- --no-print-directory >"$BUILD/$tree/build.log" 2>&1 || status=$?
  grep -Ev '^\[ *[0-9]+%\]|^(Consolidate compiler generated dependencies|Built target|Scanning dependencies)' \
    "$BUILD/$tree/build.log" >&2 || true
  if ((status != 0)); then log "build of $tree failed"; exit 1; fi
}

build_all() {
  local arch
  for arch in ${MICROCLIENT_ARCHS:-i686 x86_64}; do
    case $arch in
      i686) configure_and_build i686 win32 ;;
      x86_64) configure_and_build x86_64 win64 ;;
    esac
  done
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
start_xvfb() {
  local n size="${1:-1600x1000}"
  for n in $(seq 90 140); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
    local pid=$!
    XVFB_PIDS+=("$pid")
    for _ in $(seq 100); do
      [[ -e /tmp/.X11-unix/X$n ]] && { export DISPLAY=":$n"; return 0; }
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
  done
  log "cannot start Xvfb"; exit 1
}

wine_quiet() { "$WINE" "$@" >>"$WINE_LOG" 2>&1 </dev/null; }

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
  # A persistent server: each Windows process then starts in a fraction of a second.
  "$WINESERVER" -p >>"$WINE_LOG" 2>&1 </dev/null &
  # No Mono or Gecko installers are wanted.
  WINEDLLOVERRIDES="mscoree=;mshtml=" wine_quiet wineboot -i
  # Making or updating a prefix leaves two service managers running (Wine's own update and
  # this one race), and then COM's service does not start: every program that asks COM for
  # a class nobody registered waits for it, and one such wait was seen never to end. The
  # prefix is therefore started once more, as an ordinary boot: one service manager, and COM's
  # service running.
  "$WINESERVER" -k >>"$WINE_LOG" 2>&1 || true
  "$WINESERVER" -w >>"$WINE_LOG" 2>&1 || true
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
# project's test browser (Wine reads only the machine-wide registration for this class).
BROWSER_SERVER='HKLM\Software\Classes\CLSID\{8856F961-340A-11D0-A96B-00C04FD705A2}\InprocServer32'
set_browser() {
  local dll='C:\windows\system32\ieframe.dll'
  [[ $1 == test ]] && dll="Z:$(printf '%s' "$BUILD/win64/testbrowser.dll" | tr / '\\')"
  wine_quiet reg add "$BROWSER_SERVER" /ve /d "$dll" /f
  wine_quiet reg add "$BROWSER_SERVER" /v ThreadingModel /d Apartment /f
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
  # One hidden window for the whole run keeps Wine's desktop process up between the many
  # short-lived programs of the tests (it takes seconds to come back).
  WINEDLLOVERRIDES="mscoree=" "$WINE" "$BUILD/win64/tests/wintool.exe" hold >>"$WINE_LOG" 2>&1 </dev/null &
  HOLD_PIDS+=($!)
}

# --- commands --------------------------------------------------------------------------------
cmd_test() {
  shift || true
  install_missing
  build_all
  # The black-box tests drive whole clients on a display; two run at a time, each on a
  # display and in a Wine prefix of its own (another Wine server: another machine, as far as
  # focus and the pointer go). CTest hands each test one of the two sessions: the unit tests'
  # own, free once they are done, and a second one whose prefix is made (which takes a
  # minute) while the unit tests run.
  local unit_prefix=$PREFIX unit_log=$WINE_LOG
  local second_prefix="$BUILD/win64/wineprefix-b" second_log="$BUILD/win64/wine-b.log"
  start_xvfb
  local second_display=$DISPLAY
  SERVER_PREFIXES+=("$second_prefix")
  (PREFIX=$second_prefix WINE_LOG=$second_log
   export WINEPREFIX=$second_prefix WINEDEBUG="${WINEDEBUG:--all}"
   boot_wine) &
  local booting=$!
  start_test_session
  local unit_display=$DISPLAY
  log "testing on display $unit_display, black-box tests also on $second_display"
  log "(Wine's own output: $unit_log and $second_log)"
  local rc=0
  # A test program that stalls on its way out after its work is done, or that ends with a
  # failure before its main has begun (Wine now and then does either), is run once more by
  # build/win64/wine-test and named here at the end; one that hangs before its work is done
  # fails at once.
  local retried="$BUILD/win64/Testing/retried-tests.log"
  mkdir -p "$BUILD/win64/Testing"
  : >"$retried"
  ctest --test-dir "$BUILD/win64" --output-on-failure -j "$JOBS" --no-tests=ignore -LE '^blackbox$' "$@" || rc=$?

  wait "$booting" || { log "the second test prefix could not be made (see $second_log)"; exit 1; }
  export DISPLAY=$second_display WINEPREFIX=$second_prefix
  PREFIX=$second_prefix WINE_LOG=$second_log
  prepare_test_session
  export DISPLAY=$unit_display WINEPREFIX=$unit_prefix
  PREFIX=$unit_prefix WINE_LOG=$unit_log
  local spec="$BUILD/win64/Testing/sessions.json"
  printf '%s\n' '{"version": {"major": 1, "minor": 0},' \
    ' "local": [{"sessions": [{"id": "a", "slots": 1}, {"id": "b", "slots": 1}]}]}' >"$spec"
  MICROCLIENT_SESSIONS="a|$unit_display|$unit_prefix;b|$second_display|$second_prefix" \
    ctest --test-dir "$BUILD/win64" --output-on-failure -j 2 --no-tests=ignore --resource-spec-file "$spec" \
    -L '^blackbox$' "$@" || rc=$?
  if [[ -s "$retried" ]]; then
    echo "Tests run once more after Wine stalled them on their way out or ended them before their main began ($(wc -l <"$retried")):"
    sed 's/^/    /' "$retried"
  else
    echo "No test was run more than once."
  fi
  exit $rc
}

cmd_fuzz() {
  shift || true
  install_missing
  MICROCLIENT_ARCHS=x86_64 build_all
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
  build_all
  local demo="$BUILD/demo" client="$BUILD/win64/microclient.exe"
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
    log "browser: the project's test browser object (build/win64/testbrowser.dll) is registered in the demo's Wine prefix for the system web browser's class; --system-browser runs Wine's own instead"
  else
    log "browser: Wine's own object, which has no HTML engine here: the login frame stays blank and nobody can log in"
  fi
  log "running $client: the x86_64 twin of the 32-bit client (build/win32/microclient.exe, which this machine cannot run), on display $DISPLAY; Wine's own output goes to $WINE_LOG"
  WINEDLLOVERRIDES="mscoree=;mshtml=" "$WINE" "$client" >>"$WINE_LOG" 2>&1 </dev/null &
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
  MICROCLIENT_ARCHS=x86_64 build_all
  start_xvfb 2560x1440
  # A prefix of their own: Wine's XRandR support takes Xvfb's output for a disconnected one
  # and then believes the screen is 1024 x 768, cutting off every larger window; without
  # XRandR it takes the X screen's size.
  PREFIX="$BUILD/win64/wineprefix-bench"
  start_wine
  "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /d N /f >/dev/null 2>&1
  log "benchmarks on display $DISPLAY (x86_64 build under wine64)"
  local out=("--out" "$ROOT/docs/benchmarks.md")
  [[ " $* " == *" --quick "* || " $* " == *" --only "* ]] && out=()
  python3 "$ROOT/tools/bench.py" --build "$BUILD/win64" "${out[@]}" "$@"
}

case "${1:-}" in
  test) cmd_test "$@" ;;
  bench) cmd_bench "$@" ;;
  run) cmd_run "$@" ;;
  build) install_missing; build_all ;;
  fuzz) cmd_fuzz "$@" ;;
  soak) cmd_soak "$@" ;;
  *) echo "usage: $0 run [--system-browser] [--screenshots] | test [ctest arguments] | build | bench [--quick] [--only REGEX] | fuzz [targets] [--inputs N] | soak [EVENTS [RESIZES]]" >&2; exit 2 ;;
esac
