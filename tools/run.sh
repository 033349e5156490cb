#!/usr/bin/env bash
# Starts the local reference service (unless one already runs on its data directory),
# then the client on the profile the service wrote. A service started here is stopped
# when the client ends.
set -euo pipefail
build_dir=${1:-build}
service_bin="$build_dir/devservice/tamrix-devservice"
data_dir=${TAMRIX_DEVSERVICE_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/tamrix-devservice}

# A profile given by hand means another service: use it as it is.
if [ -n "${TAMRIX_PROFILE:-}" ]; then
  exec "$build_dir/tamrix" --profile "$TAMRIX_PROFILE"
fi

running_pid() {
  local lock="$data_dir/service.lock" pid
  [ -f "$lock" ] || return 1
  pid=$(head -n1 "$lock" 2>/dev/null || true)
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 1
  grep -q '^tamrix-devservi' "/proc/$pid/comm" 2>/dev/null || return 1
  echo "$pid"
}

started=""
if pid=$(running_pid); then
  echo "make run: the reference service is already running (pid $pid, $data_dir)"
else
  mkdir -p "$data_dir"
  log="$data_dir/service.log"
  echo "make run: starting the reference service (log: $log); the first start makes its media, about a minute"
  "$service_bin" --data-dir "$data_dir" >"$log" 2>&1 &
  started=$!
  trap 'kill "$started" 2>/dev/null || true' EXIT
  while ! grep -qx ready "$log" 2>/dev/null; do
    if ! kill -0 "$started" 2>/dev/null; then
      tail -n1 "$log" >&2
      exit 1
    fi
    sleep 0.2
  done
  grep -E '^(api|static|report|profile):' "$log"
fi

"$build_dir/tamrix" --profile "$data_dir/profile.json"
