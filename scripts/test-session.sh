#!/usr/bin/env bash
# Runs a command inside a private desktop session: its own X display (Xvfb, no window manager)
# and its own sound server whose default output is a null sink. Stops both afterwards and
# answers the command's exit status.
# Usage: scripts/test-session.sh COMMAND [ARGUMENT...]
set -uo pipefail

session="$(mktemp -d /tmp/ondira-test-session.XXXXXX)"
started_pids=()

stop_session() {
  for pid in "${started_pids[@]}"; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  # The sound server is no child of ours, and a test may have restarted it: the latest one is
  # named in its file.
  local server
  server="$(cat "$session/pulseaudio.pid" 2>/dev/null)"
  if [[ -n "$server" ]] && kill "$server" 2>/dev/null; then
    wait_until_gone "$server"
  fi
  rm -rf "$session"
}
trap stop_session EXIT
trap 'exit 130' INT TERM

# Waits up to ten seconds for a command to succeed.
wait_until() {
  for _ in $(seq 100); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

wait_until_gone() {
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
}

start_display() {
  # Xvfb picks a free display number itself and writes it out once it is ready.
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset \
    3>"$session/display" 2>"$session/xvfb.log" &
  started_pids+=($!)
  wait_until test -s "$session/display" || { cat "$session/xvfb.log" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$session/display")"
}

start_sound_server() {
  # The only sink, and so the default one, is a null sink: tests hear the application through
  # its monitor, and nothing reaches a loudspeaker.
  export ONDIRA_TEST_SESSION="$session"
  export XDG_RUNTIME_DIR="$session/runtime"
  export PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse"
  export PULSE_SERVER="unix:$session/pulse.socket"
  export PULSE_CLIENTCONFIG="$session/client.conf"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  echo "autospawn = no" >"$PULSE_CLIENTCONFIG"
  bash "$(dirname "${BASH_SOURCE[0]}")/test-sound-server.sh"
}

start_display || exit 1
start_sound_server || exit 1
# No session bus: the application would otherwise launch one that outlives the session.
export DBUS_SESSION_BUS_ADDRESS="disabled:"
# What the application keeps between runs stays in the session, never in the user's own settings.
export XDG_CONFIG_HOME="$session/config"
"$@"
