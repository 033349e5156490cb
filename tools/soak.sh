#!/usr/bin/env bash
# The soak: the player page on a long clip with a report every second, for SOAK_MINUTES
# (default 30), under Xvfb. Prints the resident memory each minute and whether the reports
# stayed one chain. Not part of `make test`.
set -euo pipefail
build_dir=${1:-build}
cmake --build "$build_dir" --target soak_player
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
export QT_QPA_PLATFORM=xcb
exec xvfb-run -a -s "-screen 0 1280x800x24" "$build_dir/bench/soak_player"
