#!/usr/bin/env bash
# Generates the page's binary assets from their sources: icons and logo from SVG, the emoji font
# as WOFF2, the display face. Output goes to assets/public (served at the page root) and icons/.
set -euo pipefail
cd "$(dirname "$0")/.."
pub=assets/public
mkdir -p "$pub/fonts" icons/generated

svg() { # source size-or-WxH output
    local w=${2%x*} h=${2#*x}
    [ "$1" -ot "$3" ] 2>/dev/null && return 0
    rsvg-convert -w "$w" -h "$h" -o "$3" "$1"
}
for s in 16 24 32 48 64 128 256 512; do svg icons/icon.svg "${s}x${s}" "icons/generated/${s}x${s}.png"; done
# The tray's unread picture: the icon with a red dot ringed in white drawn over it, inside the
# bottom-right 10 x 10 pixels at 32 x 32 (a 5 px radius around 27,27).
unread=icons/generated/tray-unread.svg
[ icons/icon.svg -ot "$unread" ] 2>/dev/null ||
    sed 's|</svg>|  <circle cx="432" cy="432" r="68" fill="#e11d48" stroke="#ffffff" stroke-width="24"/>\n</svg>|' \
        icons/icon.svg >"$unread"
svg "$unread" 32x32 icons/generated/tray-unread.png
svg icons/icon.svg 512x512 "$pub/ombrix_icon.png"
svg icons/logo.svg 875x298 "$pub/ombrix_logo.png"

emoji_src=/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf
if [ ! -s "$pub/fonts/NotoColorEmoji.woff2" ]; then
    tmp=$(mktemp -d)
    cp "$emoji_src" "$tmp/NotoColorEmoji.ttf"
    woff2_compress "$tmp/NotoColorEmoji.ttf" >/dev/null
    mv "$tmp/NotoColorEmoji.woff2" "$pub/fonts/NotoColorEmoji.woff2"
    rm -rf "$tmp"
fi
# The display face: Cantarell (SIL Open Font License) under the face name the stylesheet uses.
display_src=$(ls /usr/share/fonts/opentype/cantarell/Cantarell-VF.otf 2>/dev/null || ls /usr/share/fonts/opentype/cantarell/*.otf | head -1)
cp -u "$display_src" "$pub/Mango Vintage.otf"
