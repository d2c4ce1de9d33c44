#!/usr/bin/env bash
# Builds the Debian package from a build folder (cpack -G DEB) into a folder of
# its own and checks that it holds what the desktop needs to show and start the
# player, that it names the libraries the player needs, that it carries its
# copyright and changelog where Debian looks for them, that it runs no
# maintainer scripts, and that lintian finds neither an error nor a warning in
# it. Run by ctest.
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
  ./usr/share/doc/tolvane-radio/copyright
  ./usr/share/doc/tolvane-radio/changelog.gz
  ./usr/share/man/man1/tolvane-radio.1.gz
  ./usr/share/man/man1/tolvane-station-check.1.gz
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
for package in libgstreamer1.0-0 gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-pulseaudio libqt6widgets6 libqt6dbus6 libcurl3-gnutls libpugixml qt6-qpa-plugins qt6-wayland; do
  if ! grep -q "$package" <<<"$depends"; then
    echo "the package does not depend on $package" >&2
    missing=1
  fi
done

# The documents: the copyright in the machine-readable format, the changelog
# in dpkg's own format for this version.
files="$out/files"
mkdir -p "$files"
dpkg-deb -x "$deb" "$files"
doc="$files/usr/share/doc/tolvane-radio"
if [ -f "$doc/copyright" ]; then
  if ! head -n 1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/'; then
    echo "the copyright file is not in the machine-readable format" >&2
    missing=1
  fi
  if ! grep -q '^Files: \*$' "$doc/copyright" || ! grep -q '^License: ' "$doc/copyright"; then
    echo "the copyright file names no files or no licence" >&2
    missing=1
  fi
fi
version=$(dpkg-deb -f "$deb" Version)
if [ -f "$doc/changelog.gz" ]; then
  if ! gzip -dc "$doc/changelog.gz" | head -n 1 | grep -q "^tolvane-radio ($version) "; then
    echo "the changelog does not start with this version ($version)" >&2
    missing=1
  fi
fi

# Nothing runs at install or removal: the player puts no library on the
# linker's path, so there is nothing for ldconfig to do.
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -xE 'preinst|postinst|prerm|postrm|triggers' || true)
if [ -n "$scripts" ]; then
  echo "the package has maintainer scripts or triggers: $scripts" >&2
  missing=1
fi

# Debian's own check of the package: no error and no warning.
if ! command -v lintian >/dev/null 2>&1; then
  echo "lintian is not installed (scripts/install-deps.sh installs it)" >&2
  missing=1
else
  lintian_report="$out/lintian.txt"
  lintian --fail-on error --tag-display-limit 0 "$deb" >"$lintian_report" 2>&1 && lintian_status=0 || lintian_status=$?
  cat "$lintian_report"
  if [ "$lintian_status" -ne 0 ] || grep -q '^E: ' "$lintian_report"; then
    echo "lintian reports errors in the package" >&2
    missing=1
  fi
  if grep -q '^W: ' "$lintian_report"; then
    echo "lintian warns about the package" >&2
    missing=1
  fi
fi
exit $missing
