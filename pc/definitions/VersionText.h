#pragma once

#include "core/VersionNumber.h"

#include <QString>
#include <QtGlobal>

namespace zok {

// A device's version as the service windows compare it: major and minor in one
// word, patch and build in the other, each part in 16 bits, and the release kind.
struct PackedVersion
{
    quint32 majorMinor = 0;
    quint32 patchBuild = 0;
    VersionNumber::ReleaseType kind = VersionNumber::Release;

    int major() const { return int(majorMinor >> 16); }
    int minor() const { return int(majorMinor & 0xFFFFu); }
    int patch() const { return int(patchBuild >> 16); }
    int build() const { return int(patchBuild & 0xFFFFu); }
};

// Up to four dot-separated numbers, read as VersionNumber reads them: a letter A or
// B, or the pair RC, ends the text and gives the release kind.
PackedVersion parseVersionText(const QString& text);

} // namespace zok
