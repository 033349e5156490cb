#!/usr/bin/env bash
# Runs every test. Tests that need a display get one from Xvfb; the rest use offscreen.
set -euo pipefail
build_dir=${1:-build}

if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "${XDG_RUNTIME_DIR}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d /tmp/tamrix-runtime.XXXXXX)
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
fi
# Tests never touch the user's keyring: the token goes to the owner-only file.
export TAMRIX_TOKEN_STORE=file

# `tools/test.sh DIR -L faults` runs only the fault suite (make faults); by default it is left out.
shift || true
labels=("$@")
[ ${#labels[@]} -eq 0 ] && labels=(-LE faults)
# A preset (the sanitizer run) brings its own build tree and environment.
if [ -n "${TAMRIX_CTEST_PRESET:-}" ]; then
  where=(--preset "$TAMRIX_CTEST_PRESET")
else
  where=(--test-dir "$build_dir")
fi
exec xvfb-run -a -s "-screen 0 1280x800x24" \
  ctest "${where[@]}" --output-on-failure -j 2 --timeout 600 "${labels[@]}"
