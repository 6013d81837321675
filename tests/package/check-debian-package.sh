#!/usr/bin/env bash
# usage: check-debian-package.sh PACKAGE VERSION
# What the Debian package holds and declares, and what Debian's own checkers say of it: lintian
# (no error), desktop-file-validate and appstreamcli (no network).
set -euo pipefail
deb=$1 version=$2
here=$(dirname "$0")
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

[ -f "$deb" ] || { echo "FAIL: no package at $deb"; exit 1; }

# Every file with its mode; folders are whatever holds them.
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $6 }' | sort)
expected=$(sort "$here/expected-files.txt")
if [ "$files" != "$expected" ]; then
    fail "the package's files differ from expected-files.txt:"
    diff <(echo "$expected") <(echo "$files") || true
fi
owners=$(dpkg-deb -c "$deb" | awk '{ print $2 }' | sort -u)
[ "$owners" = root/root ] || fail "files not owned by root: $owners"

field() { dpkg-deb -f "$deb" "$1"; }
check_field() { # name expected
    local got
    got=$(field "$1")
    [ "$got" = "$2" ] || fail "$1 is '$got', not '$2'"
}
check_field Package ombrix
check_field Version "$version"
check_field Architecture amd64
[ "$(field Maintainer | sed 's/ <.*//')" = Ombrix ] || fail "the maintainer is $(field Maintainer)"
check_field Section net
# Debian's synopsis leaves out the name; the long text begins with the whole description.
[ "$(field Description | head -1)" = "desktop companion for Gotify" ] ||
    fail "the synopsis is '$(field Description | head -1)'"
[ "$(field Description | sed -n 2p)" = " Ombrix — desktop companion for Gotify." ] ||
    fail "the long description begins '$(field Description | sed -n 2p)'"
# Found by dpkg-shlibdeps in the binary, and what the program starts or loads at run time.
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
for pkg in libc6 libqt6core6 libqt6webenginecore6 libqt6webenginewidgets6 libsqlite3-0 \
    libsodium23 libqt6keychain1 qt6-qpa-plugins pkexec xdg-utils; do
    grep -qx "$pkg" <<<"$depends" || fail "Depends lacks $pkg: $(field Depends)"
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp"
file "$tmp/usr/bin/ombrix" | grep -q ', stripped' || fail "/usr/bin/ombrix is not stripped"
for size in 32 128 256; do
    got=$(file -b "$tmp/usr/share/icons/hicolor/${size}x${size}/apps/net.ombrix.app.png")
    grep -q "PNG image data, $size x $size" <<<"$got" || fail "the ${size}px icon is $got"
done

desktop="$tmp/usr/share/applications/net.ombrix.app.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
entry() { sed -n "s/^$1=//p" "$desktop"; }
for pair in "Name=Ombrix" "Comment=Desktop companion for Gotify" "Exec=ombrix" \
    "Icon=net.ombrix.app" "Categories=Network;Utility;" "StartupNotify=true" \
    "StartupWMClass=Ombrix"; do
    [ "$(entry "${pair%%=*}")" = "${pair#*=}" ] || fail "the desktop entry's ${pair%%=*} is '$(entry "${pair%%=*}")'"
done

metainfo="$tmp/usr/share/metainfo/net.ombrix.app.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata names no release $version"
grep -q '<launchable type="desktop-id">net.ombrix.app.desktop</launchable>' "$metainfo" ||
    fail "the metadata does not launch the desktop entry"

# Warnings are shown; an error fails.
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports an error"

[ $status = 0 ] && echo "the package $deb passes"
exit $status
