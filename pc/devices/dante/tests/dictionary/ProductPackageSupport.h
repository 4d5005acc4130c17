#pragma once

#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/tests/PackageFixture.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QDir>
#include <QString>

#include <vector>

namespace zok::dictionarytest {

// The folder the definition library loads its packages from.
inline QString dataFolder()
{
    return QString::fromStdString(settingsDirectory().getFullPathName().toStdString());
}

// No library, and no package in its folder.
inline void clearLibrary()
{
    DefinitionLibrary::deleteInstance();
    QDir data(dataFolder());
    for (const QString& file : data.entryList({"*.zokdf"}, QDir::Files))
        data.remove(file);
}

// A loudspeaker product's package in the library's folder: the parameter
// definition and, unless null, the offset text the network data names.
inline void writeProduct(const QString& ident, const QString& parameters, const QString& offsets = {})
{
    QString network = "<param_file_v2 type='ZOK'>parameters.xml</param_file_v2>";
    std::vector<zipkit::testing::TestEntry> entries;
    if (!offsets.isNull()) {
        network += "<offset_file>offsets.txt</offset_file>";
        entries.emplace_back("offsets.txt", offsets.toStdString());
    }
    const QString definition = QStringLiteral("<?xml version='1.0' encoding='UTF-8'?><zokdf status='release'><item>"
                                              "<ident>%1</ident>%2<network_data>%3</network_data></item></zokdf>")
                                   .arg(ident, zok::testing::boxGeometry(), network);
    entries.emplace_back("definition.xml", definition.toStdString());
    entries.emplace_back("parameters.xml", parameters.toStdString());
    zipkit::testing::writeFile(QDir(dataFolder()).filePath(ident + ".zokdf").toStdString(),
                               zipkit::testing::buildZip(entries));
}

} // namespace zok::dictionarytest
