#!/usr/bin/env bash
# bench/whole_process.sh: colony as a user meets it, a whole process from
# start to exit, beside the system's own tools doing the same work on the
# same page-cached files:
#   colony glue P.txp               against  cat MODULES... > out
#   colony locate P.txp LAST-LINE   against  cr_count --compare P.txc LAST-LINE MODULES...
# (cr_count counts with memchr and holds the glued colony's bytes against
# the modules' with memcmp, as colony locate does), and colony locate of a
# project whose middle module was mended by three lines since the glue
# (the line followed through the alignment) against that same baseline
# for 100 modules of 1 MiB and 200 of 64 KiB; and, with the glue's record,
# colony locate of projects whose list changed since the glue (reversed,
# every module edited, modules taken out and put in) against the unchanged
# lookup, with the peak memory of each. Prints hyperfine's medians
# and colony's median over the baseline's (1.00: no overhead at all), per
# round and the median of the rounds. hyperfine's own reports go to stderr.
# Run after `cmake --build --preset native`, on a machine at rest; RUNS,
# WARMUP and ROUNDS set the counts.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${COLONY_BUILD:-$root/build/native}
colony=$build/src/colony
cr_count=$build/bench/cr_count
runs=${RUNS:-30}
warmup=${WARMUP:-5}
rounds=${ROUNDS:-5}

command -v hyperfine >/dev/null || { echo "whole_process.sh: hyperfine is missing (apt-get install hyperfine)" >&2; exit 1; }
for program in "$colony" "$cr_count"; do
  [ -x "$program" ] || { echo "whole_process.sh: $program is missing: cmake --build --preset native" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/colony-whole-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Little-endian int32 and length-prefixed string, as the project file has them.
int32() { printf '%b' "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"; }
text() { int32 ${#1}; printf '%s' "$1"; }

# make_project_file FILE MODULE...: a project listing the modules.
make_project_file() {
  local file=$1 module
  shift
  {
    int32 480; int32 326; int32 100; int32 50
    text enemy.col; text game.exe; text far.exe
    int32 "$#"
    for module in "$@"; do text "$module"; done
  } >"$work/$file"
}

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
  local modules=()
  for ((i = 0; i < count; ++i)); do modules+=("$name/module$(printf %03d "$i").txm"); done
  make_project_file "$name.txp" "${modules[@]}"
}

# compare TITLE NAME-A CMD-A NAME-B CMD-B: ROUNDS hyperfine runs of both
# commands, in turns in either order (a machine whose load drifts favours
# neither), each round giving both medians; prints and keeps A's median over
# B's per round and their median.
compare() {
  local title=$1 a=$2 cmd_a=$3 b=$4 cmd_b=$5 r csv ma mb ca cb ratios=() cpu_ratios=()
  for ((r = 1; r <= rounds; ++r)); do
    sync  # what earlier runs wrote is not written back during these
    csv=$work/round.csv
    if ((r % 2)); then
      hyperfine --style basic --warmup "$warmup" --runs "$runs" --export-csv "$csv" -n "$a" "$cmd_a" -n "$b" "$cmd_b" >&2
    else
      hyperfine --style basic --warmup "$warmup" --runs "$runs" --export-csv "$csv" -n "$b" "$cmd_b" -n "$a" "$cmd_a" >&2
    fi
    ma=$(awk -F, -v n="$a" '$1 == n { printf "%.2f", $4 * 1000 }' "$csv")
    mb=$(awk -F, -v n="$b" '$1 == n { printf "%.2f", $4 * 1000 }' "$csv")
    # User plus system time, the means: what the process itself spent,
    # which other programs' load disturbs less than the time on the clock.
    ca=$(awk -F, -v n="$a" '$1 == n { printf "%.2f", ($5 + $6) * 1000 }' "$csv")
    cb=$(awk -F, -v n="$b" '$1 == n { printf "%.2f", ($5 + $6) * 1000 }' "$csv")
    ratios+=("$(awk -v x="$ma" -v y="$mb" 'BEGIN { printf "%.3f", x / y }')")
    cpu_ratios+=("$(awk -v x="$ca" -v y="$cb" 'BEGIN { printf "%.3f", x / y }')")
    results+=("$(printf '%-10s round %d: %-14s %8s ms   %-9s %8s ms   ratio %s   (cpu %s / %s ms)' \
      "$title" "$r" "$a" "$ma" "$b" "$mb" "${ratios[-1]}" "$ca" "$cb")")
  done
  results+=("$(printf '%-10s %s / %s: median ratio %s (rounds: %s), median CPU-time ratio %s' "$title" "$a" "$b" \
    "$(median_of "${ratios[@]}")" "${ratios[*]}" "$(median_of "${cpu_ratios[@]}")")")
}

median_of() {
  printf '%s\n' "$@" | sort -n |
    awk '{ v[NR] = $1 } END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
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
  located=$("$colony" locate "$name.txp" "$lines" 2>"$work/locate.err")
  [ ! -s "$work/locate.err" ] || { echo "locate warns: $(cat "$work/locate.err")" >&2; exit 1; }
  counted=$("$cr_count" --compare "$name.txc" "$lines" "${modules[@]}")
  [ "$located" = "$counted" ] || { echo "locate says $located, cr_count $counted" >&2; exit 1; }

  # One module in the middle mended by three lines at its top, in a
  # project of its own: colony locate follows the last line to where it
  # went, against the same baseline as the unchanged case.
  middle=$((count / 2))
  mended=$name/mended.txm
  { printf '  mended: one\r\n  mended: two\r\n  mended: three\r\n'; cat "${modules[$middle]}"; } >"$mended"
  mended_modules=("${modules[@]}")
  mended_modules[middle]=$mended
  make_project_file "$name-mended.txp" "${mended_modules[@]}"
  cp "$name.txc" "$name-mended.txc"
  followed=$("$colony" locate "$name-mended.txp" "$lines" 2>"$work/locate.err")
  [ "$followed" = "$located" ] || { echo "the mended project's last line: $followed, not $located" >&2; exit 1; }
  grep -q "сдвинулась на строку $((lines + 3))" "$work/locate.err" || { echo "locate did not follow the line: $(cat "$work/locate.err")" >&2; exit 1; }

  # With the glue's record: the list changed since the glue in the ways
  # players change it, each in a project of its own glued first (its
  # record beside its colony), then listed anew: reversed; every module
  # edited a line (at its top, a copy each); a tenth of the modules taken
  # out and as many new ones put in. The last line of the colony is looked
  # up, followed inside its own module: the colony and the modules are
  # read once, one module aligned.
  recorded_case() {  # NAME MODULE-NOW...: glue the set's list, then list these
    local case=$1
    shift
    make_project_file "$case.txp" "${modules[@]}"
    "$colony" glue "$case.txp" >/dev/null 2>&1
    make_project_file "$case.txp" "$@"
  }
  reversed=()
  for ((i = count - 1; i >= 0; --i)); do reversed+=("${modules[$i]}"); done
  recorded_case "$name-reversed" "${reversed[@]}"
  # (copies of their own, glued, then each edited in place)
  edited=()
  for ((i = 0; i < count; ++i)); do
    cp "${modules[$i]}" "$name/edited$i.txm"
    edited+=("$name/edited$i.txm")
  done
  make_project_file "$name-edited.txp" "${edited[@]}"
  "$colony" glue "$name-edited.txp" >/dev/null 2>&1
  for ((i = 0; i < count; ++i)); do
    { printf '  edited: %d\r\n' "$i"; tail -c +2 "${modules[$i]}"; } >"$name/edited$i.txm"
  done
  swapped=("${modules[@]:$((count / 10))}")
  for ((i = 0; i < count / 10; ++i)); do
    printf '  new module %d\r\n' "$i" >"$name/new$i.txm"
    swapped=("$name/new$i.txm" "${swapped[@]}")
  done
  recorded_case "$name-swapped" "${swapped[@]}"
  for case in reversed edited swapped; do
    "$colony" locate "$name-$case.txp" "$lines" >/dev/null 2>"$work/locate.err" ||
      { echo "locate of $name-$case failed: $(cat "$work/locate.err")" >&2; exit 1; }
  done

  echo >&2
  echo "== $name: $count modules, $((count * size / 1048576)) MiB, $lines lines" >&2
  # Peak memory of each lookup (maximum resident set, KiB), and of the
  # module aligned: its two texts.
  for case in "" -reversed -edited -swapped; do
    peak=$(/usr/bin/time -f %M "$colony" locate "$name$case.txp" "$lines" 2>&1 >/dev/null | tail -n 1)
    results+=("$(printf '%-10s peak memory of locate%-10s %8s KiB (a module: %d KiB, two texts %d KiB)' \
      "$name" "$case" "$peak" $((size / 1024)) $((2 * size / 1024)))")
  done
  for case in reversed edited swapped; do
    compare "$name" "locate $case" "$colony locate $name-$case.txp $lines" "colony locate" "$colony locate $name.txp $lines"
  done
  # Locating first: the glue runs leave the disk busy writing for a while.
  compare "$name" "colony locate" "$colony locate $name.txp $lines" "cr_count" "$cr_count --compare $name.txc $lines ${modules[*]}"
  compare "$name" "locate mended" "$colony locate $name-mended.txp $lines" "cr_count" "$cr_count --compare $name.txc $lines ${modules[*]}"
  compare "$name" "colony glue" "$colony glue $name.txp" "cat" "cat ${modules[*]} > $name.cat"
  rm -rf "${work:?}/$name" "$name".* "$name"-mended.* "$name"-reversed.* "$name"-edited.* "$name"-swapped.*
  cd "$root"
done

echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "Medians, and colony's median over the baseline's:"
printf '%s\n' "${results[@]}"
