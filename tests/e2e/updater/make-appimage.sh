#!/bin/sh
# usage: make-appimage.sh PROGRAM OUT — OUT is PROGRAM with the AppImage magic "AI\2" at offset 8
# (bytes of the ELF header that the loader ignores).
set -eu
cp "$1" "$2"
printf 'AI\002' | dd of="$2" bs=1 seek=8 conv=notrunc 2>/dev/null
chmod 0755 "$2"
