#!/usr/bin/env bash
# Unpacks the JUCE 7 module sources from Debian's juce-modules-source-data into the
# build tree. Installing juce-modules-source itself would pull in hundreds of desktop
# development packages that juce_core, juce_events and juce_cryptography never use.
set -euo pipefail
dest=${1:?usage: fetch-juce.sh DEST}
[ -f "$dest/modules/juce_core/juce_core.h" ] && exit 0

if [ -f /usr/share/juce/modules/juce_core/juce_core.h ]; then
    mkdir -p "$dest" && ln -sfn /usr/share/juce/modules "$dest/modules"
    exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 777 "$work"   # apt-get download runs as the _apt user where it can
( cd "$work" && apt-get download -qq juce-modules-source-data 2>/dev/null ) || {
    [ "$(id -u)" -eq 0 ] && apt-get update -qq
    ( cd "$work" && apt-get download -qq juce-modules-source-data )
}
dpkg -x "$work"/juce-modules-source-data_*.deb "$work/x"
mkdir -p "$dest"
rm -rf "$dest/modules"
mv "$work/x/usr/share/juce/modules" "$dest/modules"
