#!/usr/bin/env bash
# Starts the private sound server of a test session (scripts/test-session.sh) in the background,
# on the session's socket, with a null sink as its only and default output, and waits until it
# answers. Tests run it again to bring the server back after ending it; the session stops
# whichever server is the latest, by the process id it writes.
# Usage: scripts/test-sound-server.sh   (inside a test session)
set -uo pipefail

session="${ONDIRA_TEST_SESSION:?run inside scripts/test-session.sh}"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disallow-exit \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$session/pulse.socket" \
  --load="module-null-sink sink_name=ondira_test_output" \
  >>"$session/pulseaudio.log" 2>&1 </dev/null &
echo $! >"$session/pulseaudio.pid"

for _ in $(seq 100); do
  pactl info >/dev/null 2>&1 && exit 0
  sleep 0.1
done
cat "$session/pulseaudio.log" >&2
exit 1
