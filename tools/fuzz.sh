#!/bin/bash
# Runs the fuzz targets of a build at full count, one process per target, and prints a
# table of what was found. Called by "tools/dev.sh fuzz", which builds and starts the
# display and Wine first.
#
#   tools/fuzz.sh BUILD_WIN64 [--inputs N] [--seed S] [TARGET...]
#
# A target whose process dies (crash, hang, or a death its own handler did not see) is
# resumed after the input that killed it, at most 20 times; each such input is written to
# BUILD_WIN64/fuzz-findings/full/ (made again with --emit when the process could not write
# it itself), with faults the targets report. Exit status: 0 when nothing was found.
set -uo pipefail

BUILD=$(cd "$1" && pwd)
shift
INPUTS=2000000
SEED=1
TARGETS=()
while (($#)); do
  case $1 in
    --inputs) INPUTS=$2; shift 2 ;;
    --seed) SEED=$2; shift 2 ;;
    *) TARGETS+=("$1"); shift ;;
  esac
done

WINE_RUN="$BUILD/wine-run"
DRIVER="$BUILD/tests/fuzz_driver.exe"
FINDINGS="$BUILD/fuzz-findings/full"
mkdir -p "$FINDINGS"
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
if ((${#TARGETS[@]} == 0)); then
  mapfile -t TARGETS < <("$WINE_RUN" "$DRIVER" list | tr -d '\r')
fi

# The phase and input number in a target's progress file: "PHASE INDEX".
progress() {
  python3 -c 'import struct,sys; i,p,_=struct.unpack("<QII", open(sys.argv[1],"rb").read(16)); print(p,i)' \
    "$FINDINGS/$1.progress" 2>/dev/null || echo "0 0"
}

declare -A ROW
status=0
for target in "${TARGETS[@]}"; do
  start=0 skip=() inputs=0 faulty=0 crashes=0 hangs=0 restarts=0
  began=$(date +%s)
  while :; do
    log="$FINDINGS/$target.log"
    "$WINE_RUN" "$DRIVER" "$target" --inputs "$INPUTS" --seed "$SEED" --start "$start" \
      "${skip[@]}" --findings "$(winpath "$FINDINGS")" 2>&1 | tr -d '\r' | tee -a "$log"
    rc=${PIPESTATUS[0]}
    result=$(grep '^RESULT ' "$log" | tail -n 1)
    if [[ $rc == 0 || $rc == 1 ]]; then
      inputs=$((inputs + $(sed -n 's/.*inputs=\([0-9]*\).*/\1/p' <<<"$result")))
      faulty=$((faulty + $(sed -n 's/.*faulty=\([0-9]*\).*/\1/p' <<<"$result")))
      break
    fi
    read -r phase index < <(progress "$target")
    case $rc in
      3) crashes=$((crashes + 1)); kind=crash ;;
      4) hangs=$((hangs + 1)); kind=hang ;;
      *) crashes=$((crashes + 1)); kind=died
         if [[ $phase == 2 ]]; then
           "$WINE_RUN" "$DRIVER" "$target" --seed "$SEED" --emit "$index" \
             "$(winpath "$FINDINGS/$target-died-input-$index.bin")" >/dev/null 2>&1
         fi
         echo "DIED in $target, phase $phase, input $index (exit status $rc)" | tee -a "$log" ;;
    esac
    if [[ $phase != 2 ]]; then
      echo "== $target: a seed failed ($kind); the run stops here" | tee -a "$log"
      break
    fi
    inputs=$((inputs + index - start + 1))
    restarts=$((restarts + 1))
    if ((restarts > 20)); then
      echo "== $target: stopped after 20 deaths" | tee -a "$log"
      break
    fi
    start=$((index + 1))
    skip=(--skip-seeds)
    ((start < INPUTS)) || break
  done
  seconds=$(($(date +%s) - began))
  ROW[$target]="$inputs $faulty $crashes $hangs $seconds"
  ((faulty + crashes + hangs > 0)) && status=1
done

echo
printf '%-12s %10s %14s %8s %6s %8s\n' target inputs "faulty inputs" crashes hangs seconds
for target in "${TARGETS[@]}"; do
  read -r inputs faulty crashes hangs seconds <<<"${ROW[$target]}"
  printf '%-12s %10s %14s %8s %6s %8s\n' "$target" "$inputs" "$faulty" "$crashes" "$hangs" "$seconds"
done
echo "findings: $FINDINGS"
exit $status
