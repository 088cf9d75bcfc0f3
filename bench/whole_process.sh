#!/usr/bin/env bash
# bench/whole_process.sh: colony as a user meets it, a whole process from
# start to exit, beside the system's own tools doing the same work on the
# same page-cached files:
#   colony glue P.txp               against  cat MODULES... > out
#   colony locate P.txp LAST-LINE   against  cr_count LAST-LINE MODULES...
# for 100 modules of 1 MiB and 200 of 64 KiB. Prints hyperfine's medians
# and colony's median over the baseline's (1.00: no overhead at all).
# Run after `cmake --build --preset native`, on a machine at rest.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${COLONY_BUILD:-$root/build/native}
colony=$build/src/colony
cr_count=$build/bench/cr_count
runs=${RUNS:-40}
warmup=${WARMUP:-5}

command -v hyperfine >/dev/null || { echo "whole_process.sh: hyperfine is missing (apt-get install hyperfine)" >&2; exit 1; }
for program in "$colony" "$cr_count"; do
  [ -x "$program" ] || { echo "whole_process.sh: $program is missing: cmake --build --preset native" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/colony-whole-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Little-endian int32 and length-prefixed string, as the project file has them.
int32() { printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"; }
text() { int32 ${#1}; printf '%s' "$1"; }

# make_set NAME COUNT SIZE: COUNT modules of SIZE bytes of colony-like text
# (CR LF lines of 20 to 60 bytes) and the project NAME.txp listing them.
make_set() {
  local name=$1 count=$2 size=$3 i
  mkdir -p "$work/$name"
  awk 'BEGIN { for (i = 0;; ++i) { printf "  on idle: seek food %s\r\n", substr("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 1, (i * 7) % 41) } }' |
    head -c "$size" >"$work/$name/module.txm" || true
  for ((i = 0; i < count; ++i)); do
    cp "$work/$name/module.txm" "$work/$name/module$(printf %03d "$i").txm"
  done
  rm "$work/$name/module.txm"
  {
    int32 480; int32 326; int32 100; int32 50
    text enemy.col; text game.exe; text far.exe
    int32 "$count"
    for ((i = 0; i < count; ++i)); do text "$name/module$(printf %03d "$i").txm"; done
  } >"$work/$name.txp"
}

median() {  # median in ms of command number $2 (1-based) in hyperfine's CSV $1
  awk -F, -v row="$2" 'NR == row + 1 { printf "%.2f", $4 * 1000 }' "$1"
}
spread() {  # min-max in ms
  awk -F, -v row="$2" 'NR == row + 1 { printf "%.2f-%.2f", $7 * 1000, $8 * 1000 }' "$1"
}

echo "load: $(cut -d' ' -f1-3 /proc/loadavg) (below ~0.7 for numbers worth keeping)"
results=()
for set in "100 1048576 100x1MiB" "200 65536 200x64KiB"; do
  read -r count size name <<<"$set"
  make_set "$name" "$count" "$size"
  cd "$work"
  modules=("$name"/module*.txm)
  lines=$(cat "${modules[@]}" | tr -cd '\r' | wc -c)

  # The same answers first: a fast wrong answer is no result.
  "$colony" glue "$name.txp" >/dev/null
  cat "${modules[@]}" >"$name.cat"
  cmp -s "$name.txc" "$name.cat" || { echo "glue and cat disagree on $name" >&2; exit 1; }
  located=$("$colony" locate "$name.txp" "$lines")
  counted=$("$cr_count" "$lines" "${modules[@]}")
  [ "$located" = "$counted" ] || { echo "locate says $located, cr_count $counted" >&2; exit 1; }

  echo
  echo "== $name: $count modules, $((count * size / 1048576)) MiB, $lines lines"
  hyperfine --warmup "$warmup" --runs "$runs" --export-csv "$work/glue.csv" \
    -n "colony glue" "$colony glue $name.txp" \
    -n "cat" "cat ${modules[*]} > $name.cat"
  hyperfine --warmup "$warmup" --runs "$runs" --export-csv "$work/locate.csv" \
    -n "colony locate" "$colony locate $name.txp $lines" \
    -n "cr_count" "$cr_count $lines ${modules[*]}"
  g=$(median glue.csv 1) c=$(median glue.csv 2) l=$(median locate.csv 1) m=$(median locate.csv 2)
  results+=("$(printf '%-10s glue %8s ms (%s)  cat %8s ms (%s)  ratio %s' "$name" "$g" "$(spread glue.csv 1)" \
    "$c" "$(spread glue.csv 2)" "$(awk -v a="$g" -v b="$c" 'BEGIN { printf "%.3f", a / b }')")")
  results+=("$(printf '%-10s locate %6s ms (%s)  cr_count %5s ms (%s)  ratio %s' "$name" "$l" "$(spread locate.csv 1)" \
    "$m" "$(spread locate.csv 2)" "$(awk -v a="$l" -v b="$m" 'BEGIN { printf "%.3f", a / b }')")")
  rm -rf "${work:?}/$name" "$name".*
  cd "$root"
done

echo
echo "Medians (min-max) and colony's median over the baseline's:"
printf '%s\n' "${results[@]}"
