#!/usr/bin/env bash
# usage: tests/session.sh [--display] CMD...
# Runs CMD in a private desktop session: its own HOME and XDG folders, a private D-Bus session bus
# with an unlocked gnome-keyring (Secret Service), and with --display an Xvfb screen with openbox.
set -euo pipefail

if [ -z "${OMBRIX_SESSION_INNER:-}" ]; then
    display=0
    if [ "${1:-}" = "--display" ]; then display=1; shift; fi
    root=$(mktemp -d /tmp/ombrix-session.XXXXXX)
    trap 'rm -rf "$root"' EXIT
    mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/run"
    chmod 700 "$root/run"
    export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" \
        XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/run" \
        OMBRIX_SESSION_INNER=1 OMBRIX_SESSION_DISPLAY=$display
    set +e
    dbus-run-session -- "$0" "$@"
    rc=$?
    exit $rc
fi

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

# An unlocked login keyring with an empty password, given as an empty line (with no line at all
# the daemon creates no login keyring). It owns its bus name a moment after it forks.
printf '\n' | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null || {
    echo "session: gnome-keyring-daemon did not start" >&2
    exit 1
}
for try in $(seq 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
        grep -q "boolean true" && break
    [ "$try" -lt 100 ] || { echo "session: no Secret Service on the session bus" >&2; exit 1; }
    sleep 0.05
done

if [ "$OMBRIX_SESSION_DISPLAY" = 1 ]; then
    # Xvfb picks a free display itself and writes its number, so sessions can run side by side.
    fifo="$XDG_RUNTIME_DIR/display"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    pids+=($!)
    read -r num <"$fifo"
    export DISPLAY=":$num"
    wmlog="$XDG_RUNTIME_DIR/openbox.log"
    openbox >>"$wmlog" 2>&1 &
    wm=$!
    pids+=($wm)
    # Ready once it announces what the scenarios ask of it (activating a window), which comes a
    # moment after it claims the screen; under the load of sessions started side by side that can
    # take seconds. One that gave up on the way is started again.
    for try in $(seq 600); do
        xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW && break
        if [ "$try" = 600 ]; then
            echo "session: openbox did not start; it said:" >&2
            cat "$wmlog" >&2
            exit 1
        fi
        if ! kill -0 "$wm" 2>/dev/null; then
            openbox >>"$wmlog" 2>&1 &
            wm=$!
            pids+=($wm)
        fi
        sleep 0.05
    done
fi

set +e
"$@"
rc=$?
exit $rc
