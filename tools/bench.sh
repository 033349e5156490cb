#!/usr/bin/env bash
# Runs every benchmark in bench/; each ends with `bench: NAME=VALUE` lines.
# Under Xvfb, like the tests: the start-up benchmark needs a real window.
set -euo pipefail
build_dir=${1:-build}
if [ -z "${TAMRIX_BENCH_UNDER_XVFB:-}" ] && command -v xvfb-run >/dev/null; then
  export TAMRIX_BENCH_UNDER_XVFB=1
  export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
  exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$@"
fi
status=0
for b in "$build_dir"/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  platform=${QT_QPA_PLATFORM:-offscreen}
  # Frame timings need real frames: the X server that xvfb-run gives.
  case "$(basename "$b")" in bench_grid_scroll|bench_engine_churn) [ -n "${DISPLAY:-}" ] && platform=xcb ;; esac
  QT_QPA_PLATFORM=$platform "$b" || status=1
done
exit $status
