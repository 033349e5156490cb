#!/usr/bin/env bash
# Runs every test. Tests that need a display get one from Xvfb; the rest use offscreen.
set -euo pipefail
build_dir=${1:-build}

# The run keeps everything in one folder of its own, removed at the end: temporary folders,
# and the settings and caches of anything that does not pick its own (each test program
# makes its own inside). So no run leaves state for the next, nor in the user's home.
run_dir=$(mktemp -d /tmp/tamrix-test-run.XXXXXX)
chmod 700 "$run_dir"
trap 'rm -rf "$run_dir"' EXIT
mkdir -p "$run_dir"/{tmp,runtime,config,cache,data,state}
chmod 700 "$run_dir/runtime"
export TMPDIR=$run_dir/tmp XDG_RUNTIME_DIR=$run_dir/runtime
export XDG_CONFIG_HOME=$run_dir/config XDG_CACHE_HOME=$run_dir/cache
export XDG_DATA_HOME=$run_dir/data XDG_STATE_HOME=$run_dir/state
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
# A session bus of the run's own: no test registers a media player, inhibits the screen
# saver or reaches a keyring on the desktop's bus. It starts no installed service either
# (the accessibility bus, dconf): tests that want one bring a stand-in.
cat >"$run_dir/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$run_dir/runtime</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
status=0
dbus-run-session --config-file="$run_dir/bus.conf" -- xvfb-run -a -s "-screen 0 1280x800x24" \
  ctest "${where[@]}" --output-on-failure -j 2 --timeout 600 "${labels[@]}" || status=$?
exit "$status"
