// A Haverstrand firmware package as a user may choose it: the bytes are opened as an
// archive and its "manifest.xml" read for an amplifier; bytes that are no archive
// are read as the manifest itself. The names the manifest gives are only ever looked
// up in the archive.

#include "core/ZipArchive.h"
#include "devices/haverstrand/HaverstrandFirmwarePackage.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const zok::ZipArchive archive("fuzzed.zokfw", reinterpret_cast<const char*>(data), size);
    const QByteArray manifest = archive.isOpen() ? archive.readEntry(QString::fromLatin1(zok::manifestEntryName))
                                                 : QByteArray(reinterpret_cast<const char*>(data), int(size));
    const std::optional<QString> product = zok::haverstrandManifestProduct(manifest);
    zok::ManifestScope scope;
    const int check = zok::readHaverstrandManifest(manifest, QStringLiteral("KVQ7113"), &scope);
    if (check != zok::HvUpgradeFinished && check != zok::HvUpgradeOtherProduct && check != zok::HvUpgradeBadManifest)
        std::abort();
    // A manifest that reads for the model names that product.
    if (check == zok::HvUpgradeFinished && (!product || *product != QLatin1String("KVQ7113")))
        std::abort();
    if (check != zok::HvUpgradeFinished)
        return 0;
    int files = 0;
    for (const zok::ManifestComponent& component : scope.components) {
        files += component.files.size();
        for (const QString& name : component.files) {
            qint64 entrySize = -1;
            if (archive.checkEntry(name, &entrySize) && entrySize < 0)
                std::abort();
        }
    }
    const int steps = zok::haverstrandUpgradeSteps(scope, QStringLiteral("UltimoX2"));
    if (steps < 0 || steps > files + scope.components.size())
        std::abort();
    return 0;
}
