#!/usr/bin/env bash
# The VK sign-in with and without a desktop keyring, in fresh home and program folders:
#  1. no keyring: sign in through the browser window, close; no file holds the token;
#  2. a private D-Bus with an unlocked keyring: sign in through the window; a second process
#     takes the token from the keyring without a window; no file holds the token in the clear.
# keyring_sign_in.sh TEST_BINARY
set -euo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

holds_token() { grep -rlF --binary-files=text "$KORVEX_TEST_TOKEN" "$@" 2>/dev/null || true; }

run_phase() { # name: runs with fresh HOME and KORVEX_HOME under $work/name
    local name=$1; shift
    export HOME=$work/$name/home KORVEX_HOME=$work/$name/program
    mkdir -p "$HOME" "$KORVEX_HOME"
    export KORVEX_TEST_TOKEN="tok-$name-$RANDOM$RANDOM$RANDOM"
    "$@"
    local found
    found=$(holds_token "$HOME" "$KORVEX_HOME")
    if [ -n "$found" ]; then
        echo "FAIL: the token is in: $found"
        exit 1
    fi
    echo "$name: no file under the home or program folder holds the token"
}

export DBUS_SESSION_BUS_ADDRESS=disabled:
run_phase nokeyring "$bin" --gtest_filter='SignInWindowTest.TheBrowser*'

if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
    echo "FAIL: dbus-run-session and gnome-keyring-daemon are needed (scripts/setup installs them)"
    exit 1
fi
unset DBUS_SESSION_BUS_ADDRESS
keyring_runs() {
    dbus-run-session -- sh -c '
        eval "$(printf pw | gnome-keyring-daemon --unlock --components=secrets)"
        export KORVEX_TEST_KEYRING=1
        "$0" --gtest_filter="SignInWindowTest.TheBrowser*" &&
        KORVEX_TEST_PHASE=second "$0" --gtest_filter="SignInKeyringTest.*"' "$bin"
}
run_phase keyring keyring_runs
