// Names of firmware packages in the machine-wide folder and chosen by the user: the
// Tarix version and the Haverstrand minor version read from any of them, never
// negative but for the Haverstrand reader's "none", and the same version again
// from a name made of what was read.

#include "service/dialogs/FirmwareUpgradeDialog.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const int version = zok::tarixFileVersion(name);
    if (version < 0)
        std::abort();
    if (version > 0 && zok::tarixFileVersion(QStringLiteral("KVQ71_v%1.zokfw").arg(version)) != version)
        std::abort();
    const int minor = zok::haverstrandPackageMinor(name);
    if (minor < -1)
        std::abort();
    if (minor >= 0 && zok::haverstrandPackageMinor(QStringLiteral("HV_v1.%1.zokfw").arg(minor)) != minor)
        std::abort();
    return 0;
}
