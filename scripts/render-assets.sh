#!/usr/bin/env bash
# Renders our own pictures from their SVG sources to the PNG files committed
# beside them: the player's design pictures (assets/svg -> assets/*.png, compiled
# into the player) and the demo station's icons, adverts and show pictures
# (demo/svg -> demo/station/images/), and the application icon for the desktop
# (desktop/icons/). Run it only after changing an SVG.
#
# Needs rsvg-convert (Debian package librsvg2-bin); when optipng (package
# optipng) is present it shrinks the files without changing a pixel. Neither is
# needed to build or run the player, so install-deps.sh does not install them.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v rsvg-convert >/dev/null 2>&1; then
  echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2
  exit 1
fi

# render SOURCE.svg TARGET.png WIDTH HEIGHT
render() {
  rsvg-convert --width "$3" --height "$4" --format png --output "$2" "$1"
  if command -v optipng >/dev/null 2>&1; then
    optipng -quiet -o5 -strip all "$2"
  fi
  echo "$2 ($3x$4, $(stat -c %s "$2") bytes)"
}

# The sizes the player's design gives each picture.
while read -r name width height; do
  render "assets/svg/$name.svg" "assets/$name.png" "$width" "$height"
done <<'SIZES'
logo-header 800 453
home 92 89
play 1000 1000
stop 1000 1000
logo-square 400 400
contact-email 240 240
contact-phone 240 240
contact-address 240 240
contact-facebook 240 240
contact-twitter 240 240
contact-instagram 240 240
SIZES

# The application icon at every size the icon theme asks for (installed by
# desktop/CMakeLists.txt as org.tolvane.RadioPlayer.png; the SVG goes in as is);
# the window's icon is compiled in from the sizes up to 128.
for size in 16 22 24 32 48 64 128 256 512; do
  render assets/svg/app-icon.svg "desktop/icons/$size.png" "$size" "$size"
done

# Tile pictures (icons and adverts) fill at most a 240-pixel cell on large
# windows; show pictures also serve as the large On Now picture.
while read -r folder size; do
  mkdir -p "demo/station/images/$folder"
  for source in "demo/svg/$folder"/*.svg; do
    render "$source" "demo/station/images/$folder/$(basename "$source" .svg).png" "$size" "$size"
  done
done <<'FOLDERS'
icons 240
adverts 240
shows 400
FOLDERS
