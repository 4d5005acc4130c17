/*
 * Helpers for tests that need definition packages on disk or the internal setting switched on.
 * definitionXml wraps item content such as boxGeometry into a full document, and PackageFolder
 * zips it with further entries into a file whose path can be opened.
 */
#pragma once

#include "core/WorkspaceSettings.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <vector>

namespace zok::testing {

// Writes definition packages into a temporary folder.
class PackageFolder
{
public:
    QString path(const QString& fileName) const { return folder.filePath(fileName); }

    QString write(const QString& fileName, const std::vector<zipkit::testing::TestEntry>& entries) const
    {
        const QString file = path(fileName);
        zipkit::testing::writeFile(QDir::toNativeSeparators(file).toStdString(), zipkit::testing::buildZip(entries));
        return file;
    }

    QString writeDefinition(const QString& fileName, const QString& definitionXml) const
    {
        return write(fileName, {{"definition.xml", definitionXml.toStdString()}});
    }

private:
    // QTemporaryDir deletes the folder on destruction, so a PackageFolder has to outlive the use
    // of its files.
    QTemporaryDir folder;
};

// The "internal" setting for the life of the object.
class InternalMode
{
public:
    explicit InternalMode(bool on) { WorkspaceSettings::instance()->settings->setValue("internal", on); }
    // Removes the key instead of restoring an earlier value.
    ~InternalMode() { WorkspaceSettings::instance()->settings->remove("internal"); }
    // A copy would clear the setting as soon as it went out of scope.
    InternalMode(const InternalMode&) = delete;
    InternalMode& operator=(const InternalMode&) = delete;
};

// A definition.xml whose item holds the given elements.
inline QString definitionXml(const QString& itemContent, const QString& rootAttributes = "status=\"release\"")
{
    // Both texts go into one arg call, so a "%1" inside the item content is not replaced.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><zokdf %1><item>%2</item></zokdf>")
        .arg(rootAttributes, itemContent);
}

inline const char* boxGeometry()
{
    // Eight corners of a box measuring 200 by 100 by 40, centred on the origin.
    return "<geometric_data><weight>12.5</weight>"
           "<corner x='100' y='50' z='20'/><corner x='-100' y='50' z='20'/>"
           "<corner x='100' y='-50' z='20'/><corner x='-100' y='-50' z='20'/>"
           "<corner x='100' y='50' z='-20'/><corner x='-100' y='50' z='-20'/>"
           "<corner x='100' y='-50' z='-20'/><corner x='-100' y='-50' z='-20'/></geometric_data>";
}

} // namespace zok::testing
