#!/bin/sh
# Runs a command in a private D-Bus session with an unlocked gnome-keyring (Secret Service),
# with HOME and the XDG folders in a temporary folder, so nothing of the user's keyring is touched.
# Usage: tests/keyring-session.sh CMD [ARGS...]
set -eu

if [ "$#" -eq 0 ]; then
    echo "usage: $0 CMD [ARGS...]" >&2
    exit 2
fi

root=$(mktemp -d "${TMPDIR:-/tmp}/keyring-session.XXXXXX")
trap 'rm -rf "$root"' EXIT INT TERM

export HOME="$root/home"
export XDG_CONFIG_HOME="$root/config"
export XDG_DATA_HOME="$root/data"
export XDG_CACHE_HOME="$root/cache"
export XDG_RUNTIME_DIR="$root/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# Inside the session: start the keyring with an empty password, given as an empty line (with no
# line at all the daemon creates no login keyring), then run the command. The daemon ends with
# the session bus.
status=0
dbus-run-session -- sh -c '
    printf "\n" | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null || {
        echo "keyring-session: gnome-keyring-daemon did not start" >&2
        exit 1
    }
    # The daemon owns its bus name a moment after it forks.
    tries=0
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
        grep -q "boolean true"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ]; then
            echo "keyring-session: the Secret Service did not appear on the session bus" >&2
            exit 1
        fi
        sleep 0.05
    done
    exec "$@"
' keyring-session "$@" || status=$?
exit "$status"
