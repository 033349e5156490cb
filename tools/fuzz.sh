#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset: clang, ASan, UBSan) and runs each one for
# FUZZ_SECONDS (default 60) from its seeds in fuzz/corpus/<target>/. New inputs go to
# build-fuzz/corpus/<target>/, crashes to build-fuzz/artifacts/. One line per target:
#   fuzz: NAME runs=N crashes=C
# `tools/fuzz.sh NAME...` builds and runs only those targets; FUZZ_BUILD=0 runs what is built.
# `tools/fuzz.sh --record` writes the seeds again from the reference service's answers.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
build=build-fuzz
# The seeds are recorded by the ordinary build (build/tests/record_corpus).
if [ "${1:-}" = "--record" ]; then
  cmake --build build --target record_corpus || exit 1
  [ -d build/devservice-media ] && export TAMRIX_FUZZ_MEDIA=${TAMRIX_FUZZ_MEDIA:-$PWD/build/devservice-media}
  exec build/tests/record_corpus fuzz/corpus
fi
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if [ ! -f "$build/build.ninja" ]; then
  cmake --preset fuzz -DTAMRIX_BUILD_EXAMPLES=OFF "${launcher[@]}" >/dev/null || exit 1
fi

if [ $# -gt 0 ]; then
  [ "${FUZZ_BUILD:-1}" = 0 ] || cmake --build "$build" --target "$@" || exit 1
  targets=("${@/#/$build/fuzz/}")
else
  [ "${FUZZ_BUILD:-1}" = 0 ] || cmake --build "$build" --target fuzzers || exit 1
  # Every target in fuzz/, so that one that did not build still gets its line.
  targets=()
  for source in fuzz/fuzz_*.cpp; do targets+=("$build/fuzz/$(basename "$source" .cpp)"); done
fi

# Qt and its libraries keep a few allocations to the end of the process; only our crashes count.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
# The service's fuzzer reuses the test build's clips when there are some.
[ -d build/devservice-media ] && export TAMRIX_FUZZ_MEDIA=${TAMRIX_FUZZ_MEDIA:-$PWD/build/devservice-media}

status=0
for target in "${targets[@]}"; do
  name=$(basename "$target")
  if [ ! -x "$target" ]; then
    echo "fuzz: $name runs=0 crashes=0 (not built)"
    status=1
    continue
  fi
  work="$build/corpus/$name"
  artifacts="$build/artifacts/$name"
  mkdir -p "$work" "$artifacts" "fuzz/corpus/$name"
  before=$(ls "$artifacts" | grep -cv "^log-")
  log="$build/fuzz-$name.log"
  # A crash stops a run; start again from the same corpus until the time is used up.
  deadline=$(( $(date +%s) + seconds ))
  runs=0
  while :; do
    left=$(( deadline - $(date +%s) ))
    [ "$left" -gt 0 ] || break
    "$target" -max_total_time="$left" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$work" "fuzz/corpus/$name" >"$log" 2>&1
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    runs=$(( runs + ${n:-0} ))
    grep -q "^stat::number_of_executed_units" "$log" && ! grep -q "ERROR: \|deadly signal\|runtime error" "$log" && break
    cp "$log" "$artifacts/log-$(date +%s).txt"
  done
  crashes=$(( $(ls "$artifacts" | grep -cv '^log-') - before ))
  [ "$crashes" -lt 0 ] && crashes=0
  [ "$crashes" -gt 0 ] && status=1
  echo "fuzz: $name runs=$runs crashes=$crashes"
done
exit $status
