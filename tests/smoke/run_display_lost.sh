#!/bin/bash
# The X server goes away under a running program (a logout, a crashed display server, a dropped remote
# session): the program must end by itself within seconds, with exit code 1 (not a signal) and, on stderr,
# only the line saying the display was lost. Runs lobbit and tessary from a copy of the package, in a window
# and in full screen (under a window manager, as on a desktop, when matchbox-window-manager is installed),
# each on a private Xvfb that is ended once the program's window shows at its size. With --at-start, the
# server is ended instead at spread moments, 0 to 150 ms, after the program was started: each run must end
# with exit code 1 and either that line or the one saying there is no display.
# Usage: run_display_lost.sh PACKAGE_DIR [RUNS_PER_MODE]
#        run_display_lost.sh PACKAGE_DIR --at-start STARTS  (exit 77: skipped, Xvfb is not installed)
set -uo pipefail

command -v Xvfb >/dev/null || { echo "Xvfb is not installed: skipped"; exit 77; }
command -v xdotool >/dev/null || { echo "xdotool is missing (tools/setup.sh installs it)"; exit 1; }
package="$(cd "$1" && pwd)"
runs="${2:-5}"
limit=10 # seconds a program may take to end once the server is gone (slack for a busy machine)
wm="$(command -v matchbox-window-manager || true)"

unset HOST_BACKEND HOST_SCRIPT HOST_MAX_FRAMES HOST_MACHINE HOST_RECORD WAYLAND_DISPLAY SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
work="$(mktemp -d)"
server="" wmpid="" program=""
failures=0 slowest=0 # slowest: milliseconds from the server's end to the program's
# end_run: whatever a run left behind (a program that hung, the window manager, the server) goes.
end_run() {
    for pid in $program $wmpid $server; do
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    program="" wmpid="" server=""
}
trap 'end_run; rm -rf "$work"' EXIT
cp -r "$package" "$work/package"

# start_server: a fresh Xvfb on a free display number (it picks one and tells it on fd 3); sets DISPLAY.
start_server() {
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/server" &
    server=$!
    for _ in $(seq 1 100); do
        [ -s "$work/display" ] && break
        sleep 0.05
    done
    [ -s "$work/display" ] || { echo "Xvfb did not start"; return 1; }
    export DISPLAY=":$(head -n 1 "$work/display")"
    # A program started the moment the number is told was refused about once in 200 starts under load
    # (SDL: "x11 not available"); one started after a first client was taken never has been.
    for _ in $(seq 1 50); do
        xdotool getmouselocation >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    echo "Xvfb on $DISPLAY takes no clients"
    return 1
}

# start_program NAME FOLDER [gone|full]: starts FOLDER's program NAME, stderr into $work/err, or with "gone"
# or "full" into a pipe whose reading end is fd 4.
start_program() {
    : >"$work/err"
    if [ -n "${3:-}" ]; then
        rm -f "$work/pipe" && mkfifo "$work/pipe"
        (cd "$2" && exec "./$1") >"$work/out" 2>"$work/pipe" &
        exec 4<"$work/pipe"
    else
        (cd "$2" && exec "./$1") >"$work/out" 2>"$work/err" &
    fi
    program=$!
}

# wait_program LIMIT: waits up to LIMIT seconds for the program to end; took is how long it took (ms).
wait_program() {
    local since
    since="$(date +%s%N)"
    while kill -0 "$program" 2>/dev/null && [ $((($(date +%s%N) - since) / 1000000)) -lt $(($1 * 1000)) ]; do
        sleep 0.02
    done
    took=$((($(date +%s%N) - since) / 1000000))
    ! kill -0 "$program" 2>/dev/null
}

# run_once NAME FOLDER MODE SIGNAL [gone|full]: one run of FOLDER's program NAME whose X server is ended
# under it by SIGNAL (TERM as at a logout, KILL as in a crash; a killed server leaves its socket file, which
# the next server on that number replaces, so each mode ends with a TERM). With "gone", stderr is a pipe
# whose reader goes with the server (a terminal of the lost session): the exit code must still be 1, not a
# SIGPIPE. With "full", its reader stays but reads nothing: the program must end all the same, within a
# second.
run_once() {
    local name="$1" folder="$2" mode="$3" signal="$4" stderr="${5:-}" size=800x600 window="" shown=""
    local label="$name ($mode${stderr:+, stderr $stderr})"
    start_server || return 1
    if [ "$mode" = fullscreen ] && [ -n "$wm" ]; then
        "$wm" -use_titlebar no >/dev/null 2>&1 &
        wmpid=$!
        sleep 0.3
    fi
    start_program "$name" "$folder" "$stderr"
    [ "$mode" = fullscreen ] && size=1024x768
    for _ in $(seq 1 100); do
        window="$(xdotool search --onlyvisible --pid "$program" 2>/dev/null | head -n 1)"
        [ -n "$window" ] && shown="$(xdotool getwindowgeometry "$window" | grep -o '[0-9]*x[0-9]*$')"
        [ "$shown" = "$size" ] || ! kill -0 "$program" 2>/dev/null && break
        sleep 0.1
    done
    if [ "$shown" != "$size" ]; then
        [ -n "$stderr" ] && timeout 1 cat <&4 >"$work/err" # what the program said, once it ended
        echo "$label: no ${size} window was shown on $DISPLAY${window:+ (it is $shown)}"
        sed 's/^/    /' "$work/err" "$work/server"
        grep -q '^No display available' "$work/err" && return 2
        return 1
    fi
    sleep 0.5 # a few frames drawn
    [ "$stderr" = gone ] && exec 4<&-
    [ "$stderr" = full ] && dd if=/dev/zero of="$work/pipe" bs=4096 oflag=nonblock 2>/dev/null
    kill -"$signal" "$server"
    wait "$server" 2>/dev/null
    server=""
    local status=0 seconds="$limit"
    [ "$stderr" = full ] && seconds=1
    if ! wait_program "$seconds"; then
        echo "$label: still running ${seconds}s after the display went away"
        return 1
    fi
    [ "$took" -gt "$slowest" ] && slowest=$took
    wait "$program" || status=$?
    program=""
    exec 4<&-
    local how="exit code $status"
    local line="Display lost (the connection to X display $DISPLAY was closed): the program ends."
    [ "$status" -gt 128 ] && how="killed by signal $((status - 128))"
    [ -n "$stderr" ] && line="" # nothing to read back: only the exit code counts
    if [ "$status" -ne 1 ] || [ "$(cat "$work/err")" != "$line" ]; then
        echo "$label: $how${line:+; stderr, where only the line '$line' belongs:}"
        sed 's/^/    /' "$work/err"
        return 1
    fi
}

# run: run_once, tried once more when the program found no display at its start. A heavily loaded
# machine (the sanitizer build's tests run side by side) now and then refuses a client of a server that
# has just taken another; that is the harness's trouble, not what the test watches.
run() {
    run_once "$@"
    local status=$?
    [ "$status" -eq 2 ] || return "$status"
    end_run
    echo "    (tried again)"
    run_once "$@"
}

# at_start NAME FOLDER DELAY SIGNAL: FOLDER's program NAME is started and its server ended by SIGNAL DELAY
# seconds later, while the program opens its display and window.
at_start() {
    local status=0
    start_server || return 1
    start_program "$1" "$2"
    sleep "$3"
    kill -"$4" "$server"
    wait "$server" 2>/dev/null
    server=""
    wait_program "$limit" || { echo "$1 (server ended after ${3}s): still running ${limit}s later"; return 1; }
    wait "$program" || status=$?
    program=""
    local lost="Display lost (the connection to X display $DISPLAY was closed): the program ends."
    local none="No display available (cannot open X display $DISPLAY): set HOST_BACKEND=headless to run without a window."
    local err
    err="$(cat "$work/err")"
    if [ "$status" -ne 1 ] || { [ "$err" != "$lost" ] && [ "$err" != "$none" ]; }; then
        [ "$status" -gt 128 ] && status="signal $((status - 128))"
        echo "$1 (server ended after ${3}s by $4): exit $status; stderr:"
        sed 's/^/    /' "$work/err"
        return 1
    fi
    [ "$err" = "$lost" ] && lostCount=$((lostCount + 1))
    return 0
}

if [ "$runs" = --at-start ]; then
    starts="${3:-40}" lostCount=0
    for n in $(seq 0 $((starts - 1))); do
        delay="$(printf '0.%03d' $((n * 150 / (starts - 1))))"
        if [ $((n % 2)) -eq 0 ]; then
            at_start lobbit "$work/package" "$delay" TERM
        else
            at_start tessary "$work/package/Tessary" "$delay" KILL
        fi || failures=$((failures + 1))
        end_run
    done
    [ "$failures" -eq 0 ] || { echo "$failures of $starts starts went wrong"; exit 1; }
    [ "$lostCount" -gt 0 ] || { echo "no start got as far as its display: nothing was lost under a program"; exit 1; }
    echo "display lost at start: all $starts starts ended with exit code 1 and one line" \
        "($lostCount 'Display lost', the others 'No display available')"
    exit 0
fi

for mode in window fullscreen; do
    flag=0
    [ "$mode" = fullscreen ] && flag=1
    sed -i "s/^fullscreen=.*/fullscreen=$flag/" "$work/package/setup.ini" "$work/package/Tessary/setup.ini"
    for n in $(seq 1 "$runs"); do
        signal=KILL
        [ $((n % 2)) -eq 0 ] && signal=TERM
        run lobbit "$work/package" "$mode" "$signal" || failures=$((failures + 1))
        end_run
        run tessary "$work/package/Tessary" "$mode" "$signal" || failures=$((failures + 1))
        end_run
    done
    run lobbit "$work/package" "$mode" TERM gone || failures=$((failures + 1))
    end_run
    run tessary "$work/package/Tessary" "$mode" KILL full || failures=$((failures + 1))
    end_run
done
total=$((runs * 4 + 4))
[ "$failures" -eq 0 ] || { echo "$failures of $total runs went wrong"; exit 1; }
echo "display lost: all $total runs ended with exit code 1 and one line, the slowest ${slowest} ms after" \
    "the server${wm:+ (full screen under a window manager)}"
