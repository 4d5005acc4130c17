/*
 * Reads a definition and its attached files from the zip package on disk. open takes
 * "definition.xml" and passes it to readDefinitionXml, while packageEntry serves any other entry
 * and the text and image readers build on it. The archive is opened anew for each access, so no
 * file handle is kept between calls. A bare engine model is a plain file instead of an archive,
 * and each access path branches for it. Decoded pictures go into the library's cache, which owns
 * them.
 */
#include "definitions/ZokDefinitionFile.h"

#include "core/BoundedImage.h"
#include "core/DecompressionStreamReader.h"
#include "definitions/DefinitionLibrary.h"
#include "zipkit/Archive.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace zok {

namespace {

// A package is outside input: the sizes its headers claim may lie, so reads stop at
// these bounds whatever the archive says.
constexpr qint64 maxEntryBytes = qint64(256) << 20;
// 32 shifted by 20 bits is 33554432 bytes, the number the refusal message in open shows.
constexpr qint64 maxDefinitionBytes = qint64(32) << 20;

std::optional<QByteArray> readBareFile(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit)
        return std::nullopt;
    // Asking for one byte more than the limit exposes a file that grew after the size check.
    QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// Missing archive, missing entry and failed read all give nullopt, so callers cannot tell them
// apart.
std::optional<QByteArray> readArchiveEntry(const QString& path, const QString& entryName, qint64 limit)
{
    const std::unique_ptr<zipkit::Archive> archive = zipkit::Archive::open(QFile::encodeName(path).toStdString());
    if (!archive)
        return std::nullopt;
    const std::shared_ptr<zipkit::Entry> entry = archive->entry(entryName.toUtf8().toStdString());
    if (!entry)
        return std::nullopt;
    return DecompressionStreamReader::readEntryUpTo(entry, limit);
}

std::unique_ptr<QImage> decodeImage(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImage image = readBoundedImage(&buffer);
    // A null picture becomes a null pointer, so callers have a single test for failure.
    if (image.isNull())
        return nullptr;
    return std::make_unique<QImage>(std::move(image));
}

} // namespace

// For a bare engine model the object is filled with placeholder data, yet the result is false and
// the error text stays empty. False therefore does not always mean that the fields are unset.
bool ZokDefinitionFile::open()
{
    error.clear();
    if (isBareEngineModel()) {
        makePlaceholder();
        return false;
    }
    if (!QFileInfo::exists(package))
        return refuse(QStringLiteral("the file does not exist"));
    const std::optional<QByteArray> bytes = readArchiveEntry(package, QStringLiteral("definition.xml"),
                                                             maxDefinitionBytes);
    if (!bytes)
        return refuse(QStringLiteral("the package holds no readable \"definition.xml\" of at most %1 bytes")
                          .arg(maxDefinitionBytes));
    return readDefinitionXml(QString::fromUtf8(*bytes));
}

std::optional<QByteArray> ZokDefinitionFile::packageEntry(const QString& entryName) const
{
    if (!QFileInfo::exists(package))
        return std::nullopt;
    // The whole file is the content here, so the entry name plays no part.
    if (isBareEngineModel())
        return readBareFile(package, maxEntryBytes);
    return readArchiveEntry(package, entryName, maxEntryBytes);
}

// The suffix comes without its dot and is compared case-sensitively: "dxf" matches "top.dxf" but
// not "top.DXF". With several matches, the first in archive order is returned.
QString ZokDefinitionFile::packageEntryNameWithSuffix(const QString& suffix) const
{
    const QString ending = QLatin1Char('.') + suffix;
    if (!QFileInfo::exists(package))
        return QString();
    if (isBareEngineModel()) {
        const QString name = QFileInfo(package).fileName();
        return name.endsWith(ending) ? name : QString();
    }
    const std::unique_ptr<zipkit::Archive> archive = zipkit::Archive::open(QFile::encodeName(package).toStdString());
    if (!archive)
        return QString();
    for (std::uint64_t index = 0; index < archive->entryCount(); ++index) {
        const std::shared_ptr<zipkit::Entry> entry = archive->entry(index);
        // An unreadable entry gets an empty name, which cannot match because the ending holds at
        // least the dot.
        const QString name = entry ? QString::fromStdString(entry->name()) : QString();
        if (name.endsWith(ending))
            return name;
    }
    return QString();
}

QByteArray ZokDefinitionFile::readPackageEntryText(const QString& entryName) const
{
    // A missing entry and an empty one look alike to callers; use packageEntry where the
    // difference matters.
    return packageEntry(entryName).value_or(QByteArray());
}

QString ZokDefinitionFile::readPackageEntryString(const QString& entryName) const
{
    return QString::fromUtf8(readPackageEntryText(entryName));
}

const QImage* ZokDefinitionFile::packageImage(const QString& entryName) const
{
    return packageImage(entryName, DefinitionLibrary::instance()->imageCache);
}

const QImage* ZokDefinitionFile::packageImage(const QString& entryName, DefinitionImageCache& cache) const
{
    // Packages of the same file name share their pictures, wherever they lie.
    const QString key = QFileInfo(package).completeBaseName() + QLatin1Char('|') + entryName;
    // The key drops the folder and the last suffix: "/a/M1.v2.zokdf" with "top.png" gives
    // "M1.v2|top.png".
    for (const DefinitionImageCache::Entry& entry : cache.entries) {
        if (entry.key != key)
            continue;
        if (entry.image)
            return entry.image.get();
        // An earlier attempt failed: try again.
        break;
    }
    const QByteArray bytes = readPackageEntryText(entryName);
    std::unique_ptr<QImage> image = bytes.isEmpty() ? nullptr : decodeImage(bytes);
    // Taken before the move, which empties the local pointer but leaves the picture at the same
    // address.
    const QImage* result = image.get();
    cache.entries.push_back({key, std::move(image)});
    return result;
}

} // namespace zok
