#!/usr/bin/env bash
# bench/watch_cpu.sh [GAMES...]: the CPU the window spends while games wait
# for their windows, under wine64: for each count of games (0 1 10 unless
# told), the win64 ColonyGlue.exe is started with that many games pressed,
# each waiting windowless (build/win64/tests/e2e/watch-cpu.exe), and for
# SECONDS (20) the CPU time of the window's process and of the wine server
# is read from /proc, as a share of one core. ROUNDS (3) takes each count
# that often, in turns. COLONY_GLUE_EXE names another ColonyGlue.exe (an
# older build, to compare). Run after `cmake --build --preset win64`, on a
# machine at rest; it runs in a Wine session of its own (tools/wine-session).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build/win64
seconds=${SECONDS_EACH:-20}
rounds=${ROUNDS:-3}
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(0 1 10)
driver=$build/tests/e2e/watch-cpu.exe
[ -f "$driver" ] || { echo "watch_cpu.sh: $driver is missing: cmake --build --preset win64" >&2; exit 1; }

if [ -z "${COLONY_WATCH_CPU_INSIDE:-}" ]; then
  export COLONY_WATCH_CPU_INSIDE=1
  exec env -u DISPLAY "$root/tools/wine-session" "$0" "${counts[@]}"
fi

export COLONY_GLUE_EXE=${COLONY_GLUE_EXE:-$build/src/app/ColonyGlue.exe}
export COLONY_GAME_STANDIN=$build/tests/fixtures/game-standin.exe
export COLONY_EDITOR_STANDIN=$build/tests/fixtures/editor-standin.exe
export COLONY_LAUNCHER_STANDIN=$build/tests/fixtures/launcher-standin.exe
export COLONY_ARTIFACT_DIR=$build/artifacts
ticks=$(getconf CLK_TCK)

# cpu PID: its user and system time so far, in clock ticks.
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# The wine server of this session's prefix.
server() {
  local pid
  for pid in $(pgrep '^wineserver'); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then
      echo "$pid"
      return
    fi
  done
}
# The window's process: the one whose command line holds the project path.
window() {
  local pid
  for pid in $(pgrep -f 'ColonyGlue\.exe'); do
    if tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF "$1"; then
      echo "$pid"
      return
    fi
  done
}

printf '%6s %12s %12s\n' games window% wineserver%
for ((round = 1; round <= rounds; ++round)); do
  for games in "${counts[@]}"; do
    out=$(mktemp)
    wine "$driver" "$games" "$seconds" >"$out" 2>/dev/null &
    driven=$!
    until grep -q '^ready\|^done' "$out" || ! kill -0 "$driven" 2>/dev/null; do sleep 0.1; done
    project=$(sed -n 's/^ready //p' "$out" | tr -d '\r')
    [ -n "$project" ] || { echo "watch_cpu.sh: the window did not get ready" >&2; exit 1; }
    w=$(window "$project")
    s=$(server)
    if [ -z "$w" ] || [ -z "$s" ]; then
      echo "watch_cpu.sh: the window's or the server's process not found" >&2
      exit 1
    fi
    w0=$(cpu "$w") s0=$(cpu "$s") t0=$(date +%s%N)
    until grep -q '^done' "$out"; do sleep 0.05; done
    w1=$(cpu "$w") s1=$(cpu "$s") t1=$(date +%s%N)
    wait "$driven" || true
    rm -f "$out"
    awk -v g="$games" -v w=$((w1 - w0)) -v s=$((s1 - s0)) -v t=$((t1 - t0)) -v k="$ticks" \
      'BEGIN { e = t / 1e9; printf "%6d %12.1f %12.1f\n", g, 100 * w / k / e, 100 * s / k / e }'
  done
done
