// A firmware package as a user may choose it: the bytes are opened as an
// archive and its "manifest.xml" read for a device; bytes that are no
// archive are read as the manifest itself.

#include "core/ZipArchive.h"
#include "devices/dante/YubFirmwarePackage.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const zok::ZipArchive archive("fuzzed.zokfw", reinterpret_cast<const char*>(data), size);
    const QByteArray manifest = archive.isOpen() ? archive.readEntry(QString::fromLatin1(zok::manifestEntryName))
                                                 : QByteArray(reinterpret_cast<const char*>(data), int(size));
    zok::ManifestScope scope;
    const zok::ManifestCheck check = zok::readManifestScope(manifest, QStringLiteral("LOSK"),
                                                            zok::packedModelId(QStringLiteral("LOSK")), true, &scope);
    if (check != zok::ManifestCheck::Matches)
        return 0;
    for (const zok::ManifestComponent& component : scope.components) {
        for (const QString& name : component.files) {
            if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QStringLiteral("..")))
                std::abort();
        }
    }
    if (zok::countUpgradeSteps(scope, QStringLiteral("Brooklyn3")) < 0)
        std::abort();
    return 0;
}
