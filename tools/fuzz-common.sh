# shellcheck shell=bash
# Sourced by ./test and tools/fuzz-long, from the source tree's root: the
# libFuzzer targets of the fuzz preset, where their corpora and findings
# live (build/fuzz, kept between runs, never the source tree) and how one
# run of a target is started.

fuzz_build=build/fuzz
# shellcheck disable=SC2034  # the scripts that source this use it
fuzz_targets=(fuzz_project_file fuzz_line_number fuzz_glue_locate fuzz_glue_record)

fuzz_corpus() { echo "$fuzz_build/corpus/$1"; }
fuzz_artifacts() { echo "$fuzz_build/artifacts/$1"; }

# Configures the fuzz preset and builds the targets named.
fuzz_build_targets() {
  cmake --preset fuzz >/dev/null || return 1
  cmake --build --preset fuzz --target "$@"
}

# Makes the target's corpus and findings folders and puts its seeds into
# the corpus: the project files of the tests and the example for the
# decoder; the targets that make their own (the unit tests' table of line
# numbers, a few module lists) write them.
fuzz_seed() {
  local target=$1 corpus
  corpus=$(fuzz_corpus "$target")
  mkdir -p "$corpus" "$(fuzz_artifacts "$target")" || return 1
  case $target in
    fuzz_project_file) cp tests/data/*.txp examples/*.txp "$corpus"/ ;;
    *) "$fuzz_build/tests/fuzz/$target" --write-seeds="$corpus" >/dev/null ;;
  esac
}

# Runs the target on its corpus with the given libFuzzer flags added.
# -malloc_limit_mb far below -rss_limit_mb: an allocation that the input's
# size cannot justify fails as a crash, not as a slow swap.
fuzz_run() {
  local target=$1
  shift
  "$fuzz_build/tests/fuzz/$target" "$(fuzz_corpus "$target")" \
    -rss_limit_mb=512 -malloc_limit_mb=64 -timeout=5 -print_final_stats=1 \
    -artifact_prefix="$(fuzz_artifacts "$target")/" "$@"
}

# A final statistic (number_of_executed_units, average_exec_per_sec,
# peak_rss_mb) from a run's log.
fuzz_stat() { sed -n "s/^stat::$2: *//p" "$1" | tail -n1; }

# The inputs a failed run wrote, as its log names them.
fuzz_findings() { sed -n 's/.*Test unit written to //p' "$@" | sort -u; }

fuzz_corpus_size() { find "$(fuzz_corpus "$1")" -type f | wc -l; }
