#!/bin/bash
# Developer entry point. Run as root on Debian from anywhere:
#   tools/dev.sh run    install what is missing, build, run the client (screenshot in build/screenshot.png)
#   tools/dev.sh test   install what is missing, build both architectures, run every test under Wine
#   tools/dev.sh build  install what is missing and build both architectures
#   tools/dev.sh bench  install and build what is missing, run every benchmark under Wine and
#                       write the table to docs/benchmarks.md (--quick: each once, tiny counts)
# For development: extra arguments of "test" go to ctest (e.g. -R core\.), MICROCLIENT_BUILD
# names another build folder, MICROCLIENT_ARCHS=x86_64 builds the test architecture only.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${MICROCLIENT_BUILD:-$ROOT/build}"
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
PACKAGES=(g++ g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix libz-mingw-w64-dev libstb-dev
          googletest librapidxml-dev wine64 xvfb xauth cmake python3 icoutils zip imagemagick xdotool x11-utils)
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
XVFB_PID=""
PREFIX="$BUILD/win64/wineprefix"
SERVER_STARTED=""

# The screen is 1600 x 1000 unless a size is given (the benchmarks need room for a
# 1920 x 1080 window: a window cut off by the screen's edge paints less than it should).
start_xvfb() {
  local n size="${1:-1600x1000}"
  for n in $(seq 90 140); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
      [[ -e /tmp/.X11-unix/X$n ]] && { export DISPLAY=":$n"; return 0; }
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
  done
  log "cannot start Xvfb"; exit 1
}

start_wine() {
  export WINEPREFIX="$PREFIX" WINEDEBUG=-all
  # A persistent server: each Windows process then starts in a fraction of a second.
  "$WINESERVER" -p >/dev/null 2>&1 </dev/null &
  SERVER_STARTED=1
  # The prefix is made once per build tree; no Mono or Gecko installers are wanted.
  WINEDLLOVERRIDES="mscoree=;mshtml=" "$WINE" wineboot -i >/dev/null 2>&1 </dev/null
}

stop_all() {
  if [[ -n "${WALLPAPER_PID:-}" ]]; then kill "$WALLPAPER_PID" 2>/dev/null || true; fi
  if [[ -n "$SERVER_STARTED" ]]; then WINEPREFIX="$PREFIX" "$WINESERVER" -k >/dev/null 2>&1 || true; fi
  if [[ -n "$XVFB_PID" ]]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
}
trap stop_all EXIT

# A desktop picture under the client on a private display, so that what the client's
# window leaves see-through shows as desktop in the screenshot.
WALLPAPER_PID=""
show_wallpaper() {
  local picture="$BUILD/wallpaper.png"
  convert -size 1600x1000 gradient:'#1d6f8a'-'#16324f' \
          \( -size 1600x1000 radial-gradient:'#4fa3b8'-none \) -compose over -composite "$picture"
  display -geometry 1600x1000+0+0 -immutable "$picture" >/dev/null 2>&1 &
  WALLPAPER_PID=$!
  sleep 1
}

# --- commands --------------------------------------------------------------------------------
cmd_test() {
  shift || true
  install_missing
  build_all
  start_xvfb
  start_wine
  log "testing on display $DISPLAY"
  local rc=0
  # A timed-out test runs once more: a Wine process occasionally stalls on its way out after
  # its work is done. A test that really hangs times out twice and fails. A --repeat given
  # here takes its place (ctest takes only one).
  local repeat=(--repeat after-timeout:2)
  [[ " $* " == *" --repeat "* ]] && repeat=()
  ctest --test-dir "$BUILD/win64" --output-on-failure -j "$JOBS" "${repeat[@]}" "$@" || rc=$?
  exit $rc
}

cmd_run() {
  install_missing
  build_all
  local shot="$BUILD/screenshot.png" private=""
  if [[ -z "${DISPLAY:-}" ]]; then start_xvfb; private=1; show_wallpaper; fi
  start_wine
  log "starting the client on display $DISPLAY"
  WINEDLLOVERRIDES="mscoree=" "$WINE" "$BUILD/win64/microclient.exe" &
  local client=$!
  timeout 60 xdotool search --sync --onlyvisible --name '^Varnholm$' >/dev/null 2>&1 || true
  sleep 2
  import -window root "$shot"
  log "screenshot of the screen after start-up: $shot"
  if [[ -n "$private" ]]; then
    log "no DISPLAY was set, so the client ran on a private Xvfb; it is closed now"
  else
    log "the client runs; close it to return"
    wait "$client" || true
  fi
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
  run) cmd_run ;;
  build) install_missing; build_all ;;
  *) echo "usage: $0 run|test|build|bench" >&2; exit 2 ;;
esac
