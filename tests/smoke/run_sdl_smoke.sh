#!/bin/bash
# Runs sdl_smoke on a virtual X server with no window manager: waits for its window, reads the window back
# with xwd and checks its pixels; then asks for full screen with Alt+Enter, which nothing grants, and checks
# that the window still shows the same picture and takes a click at (123, 456) there; then Alt+Enter back
# and the same again with a click at (600, 100).
# Usage: run_sdl_smoke.sh SDL_SMOKE PYTHON CHECKER
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
    unset HOST_BACKEND HOST_SCRIPT HOST_MAX_FRAMES HOST_MACHINE HOST_RECORD
    export SDL_AUDIODRIVER=dummy
    exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --inside "$@"
fi
shift
program="$1"
python="$2"
checker="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$program" "$work/click.txt" "$work/ready" &
pid=$!
for _ in $(seq 1 200); do
    [ -e "$work/ready" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "sdl_smoke ended before showing its window"; wait "$pid" || true; exit 1; }
    sleep 0.1
done
[ -e "$work/ready" ] || { echo "sdl_smoke never became ready"; kill "$pid"; exit 1; }

window="$(xdotool search --name '^Smoke$' | head -n 1)"
[ -n "$window" ] || { echo "no window titled Smoke"; kill "$pid"; exit 1; }
# check WHEN: the window's picture is right.
check() {
    xwd -id "$window" -silent > "$work/window.xwd"
    "$python" "$checker" "$work/window.xwd" && return 0
    echo "(the window's picture $1)"
    kill "$pid"
    exit 1
}
# alt_enter: Alt+Enter to the window, then time for the request to be granted or not.
alt_enter() {
    xdotool windowfocus --sync "$window" key alt+Return
    sleep 0.5
}

check "at the start"
alt_enter
check "after Alt+Enter"
xdotool mousemove --window "$window" 123 456 click 1
alt_enter
check "after Alt+Enter back"
xdotool mousemove --window "$window" 600 100 click 1
status=0
wait "$pid" || status=$?
if [ "$status" -ne 0 ]; then
    echo "sdl_smoke exited with $status"
    exit 1
fi
got="$(cat "$work/click.txt")"
if [ "$got" != "$(printf 'down 123 456\ndown 600 100')" ]; then
    echo "expected the clicks at 'down 123 456' and 'down 600 100', got '$got'"
    exit 1
fi
echo "window picture and clicks OK, after Alt+Enter and back too"
