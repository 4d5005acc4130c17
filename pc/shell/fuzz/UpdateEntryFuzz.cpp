// One element of the update manifest as the update server sends it, read into an
// entry with its data files, and the same bytes as a response's status line and
// as the manifest's signature.

#include "core/CheckedXml.h"
#include "shell/SonoplexisUpdater.h"
#include "shell/UpdateManifest.h"

#include <juce_core/juce_core.h>

#include <QByteArray>
#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SonoplexisUpdater updater(QStringLiteral("Zok Sonoplexis"), QStringLiteral("2.1.0.5"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    // The manifest reaches the parser signed and checked.
    if (const std::unique_ptr<juce::XmlElement> element = zok::parseCheckedXml(bytes)) {
        UpdateEntry entry;
        if (updater.parseEntry(entry, *element, nullptr)) {
            updates::isPlainComponent(entry.name());
            updates::isPlainComponent(entry.localFileName());
        }
    }
    const QString text = QString::fromLatin1(bytes);
    updates::parseHttpStatus(text);
    updates::parseFileSize(text);
    updates::isManifestSignatureValid(bytes, bytes, QStringLiteral("11,d5a7e3b9f1"));
    return 0;
}
