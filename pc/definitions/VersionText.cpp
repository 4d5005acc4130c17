/*
 * Packs a parsed version into two words, high part first, so major 1 with minor 2 gives
 * 0x00010002.
 */
#include "definitions/VersionText.h"

namespace zok {

PackedVersion parseVersionText(const QString& text)
{
    const VersionNumber version = VersionNumber::parse(text);
    PackedVersion packed;
    packed.majorMinor = quint32(version.major) << 16 | version.minor;
    packed.patchBuild = quint32(version.build) << 16 | version.revision;
    packed.kind = version.type;
    return packed;
}

} // namespace zok
