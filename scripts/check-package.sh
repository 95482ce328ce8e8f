#!/usr/bin/env bash
# Builds the Debian package in a build folder and checks it: lintian finds no error, the
# AppStream metainfo and the desktop entry validate, and the package holds what a user needs.
set -euo pipefail
build=${1:?usage: check-package.sh BUILD_DIR}
top=$(cd "$(dirname "$0")/.." && pwd)

(cd "$build" && rm -f orva_*.deb && cpack -G DEB >/dev/null 2>&1)
deb=$(ls "$build"/orva_*_*.deb)
echo "package: $deb"

if ! report=$(lintian --fail-on error "$deb" 2>/dev/null); then
  printf '%s\n' "$report" >&2
  echo "lintian reports errors" >&2
  exit 1
fi
[ -z "$report" ] || printf '%s\n' "$report"
appstreamcli validate --no-net "$top/packaging/io.github.orva.Orva.metainfo.xml"
desktop-file-validate "$top/packaging/io.github.orva.Orva.desktop"

listing=$(dpkg-deb -c "$deb" | awk '{print $NF}')
missing=0
for f in ./usr/bin/orva ./usr/bin/orva-logger-sim \
         ./usr/share/applications/io.github.orva.Orva.desktop \
         ./usr/share/icons/hicolor/scalable/apps/orva.svg \
         ./usr/share/metainfo/io.github.orva.Orva.metainfo.xml \
         ./usr/share/man/man1/orva.1.gz ./usr/share/man/man1/orva-logger-sim.1.gz \
         ./usr/share/doc/orva/copyright; do
  grep -qxF "$f" <<<"$listing" || { echo "the package lacks $f" >&2; missing=1; }
done
grep -qE '^\./(usr/)?lib/udev/rules\.d/70-orva-logger\.rules$' <<<"$listing" \
  || { echo "the package lacks the udev rule in a udev rules folder" >&2; missing=1; }
[ "$missing" -eq 0 ]
echo "package check passed"
