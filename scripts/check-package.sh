#!/usr/bin/env bash
# Builds the Debian package from a build folder (cpack -G DEB) into a folder of
# its own and checks that it holds what the desktop needs to show and start the
# player, and that it names the libraries the player needs. Run by ctest.
#   scripts/check-package.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log" >&2
  exit 1
fi
deb=$(find "$out" -maxdepth 1 -name '*.deb' -print -quit)
[ -n "$deb" ] || { echo "cpack made no .deb" >&2; exit 1; }

listing=$(dpkg-deb -c "$deb")
echo "$listing"
app=org.tolvane.RadioPlayer
expected=(
  ./usr/bin/tolvane-radio
  "./usr/share/applications/$app.desktop"
  "./usr/share/metainfo/$app.metainfo.xml"
  "./usr/share/icons/hicolor/scalable/apps/$app.svg"
)
for size in 16 22 24 32 48 64 128 256 512; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/$app.png")
done
missing=0
for path in "${expected[@]}"; do
  if ! grep -qE " ${path//./\\.}\$" <<<"$listing"; then
    echo "missing from the package: $path" >&2
    missing=1
  fi
done

# Linked libraries (found by dpkg-shlibdeps) and the plugins loaded at run time.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in libmpv libqt6widgets6 libqt6dbus6 libcurl4 libpugixml qt6-qpa-plugins; do
  if ! grep -q "$package" <<<"$depends"; then
    echo "the package does not depend on $package" >&2
    missing=1
  fi
done
exit $missing
