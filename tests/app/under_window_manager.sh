#!/bin/sh
# under_window_manager.sh COMMAND...: runs COMMAND on this X display with
# openbox managing its windows, once openbox has said it is up (at most 5 s).
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
  tries=$((tries + 1))
  if [ "$tries" -gt 50 ]; then
    echo "openbox did not come up" >&2
    kill "$manager" 2>/dev/null
    exit 1
  fi
  sleep 0.1
done
"$@"
status=$?
kill "$manager" 2>/dev/null
wait "$manager" 2>/dev/null
exit "$status"
