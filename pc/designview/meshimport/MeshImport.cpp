#include "designview/meshimport/MeshImport.h"

#include <QDir>
#include <QFileInfo>

#include <assimp/DefaultIOSystem.h>
#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cstring>
#include <limits>

namespace zok::meshimport {

namespace {

// Format hints are file suffixes; anything longer or stranger is no hint.
constexpr int maxHintLength = 16;

QString plainHint(const QString& hint)
{
    if (hint.size() > maxHintLength)
        return QString();
    for (const QChar c : hint)
        if (!c.isLetterOrNumber() || c.unicode() > 127)
            return QString();
    return hint;
}

// Assimp's PLY reader takes data whose first line begins with "ply", whatever the
// hint, and looks for the header's last line for ever when the header has none: a
// line that begins, after blanks, with "end_header" and a blank, a line end, a form
// feed or a zero byte. Such data is refused before the reader sees it.
bool isPlyWithoutHeaderEnd(const QByteArray& data)
{
    const auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    int start = 0;
    while (start < data.size() && isLineEnd(data[start]))
        ++start;
    if (data.mid(start, 3).toLower() != "ply")
        return false;
    static const QByteArray headerEnd("end_header");
    for (int at = data.indexOf(headerEnd, start); at >= 0; at = data.indexOf(headerEnd, at + 1)) {
        int before = at;
        while (before > 0 && isBlank(data[before - 1]))
            --before;
        const int after = at + headerEnd.size();
        const bool startsLine = before == 0 || isLineEnd(data[before - 1]);
        const bool endsWord = after == data.size() || isBlank(data[after]) || isLineEnd(data[after])
                              || data[after] == '\f' || data[after] == '\0';
        if (startsLine && endsWord)
            return false;
    }
    return true;
}

// Serves the files a model names from its own folder only, for reading.
class FolderIOSystem : public Assimp::IOSystem
{
public:
    explicit FolderIOSystem(QString folder) : folder_(std::move(folder)) {}

    bool Exists(const char* file) const override
    {
        const QString path = resolve(file);
        return !path.isEmpty() && QFileInfo(path).isFile();
    }

    char getOsSeparator() const override { return '/'; }

    Assimp::IOStream* Open(const char* file, const char* mode) override
    {
        if (!mode || std::strchr(mode, 'w') || std::strchr(mode, 'a') || std::strchr(mode, '+'))
            return nullptr;
        const QString path = resolve(file);
        if (path.isEmpty() || !QFileInfo(path).isFile())
            return nullptr;
        return files_.Open(path.toUtf8().constData(), "rb");
    }

    void Close(Assimp::IOStream* stream) override { files_.Close(stream); }

private:
    QString resolve(const char* file) const { return file ? fileInFolder(folder_, QString::fromUtf8(file)) : QString(); }

    QString folder_;
    Assimp::DefaultIOSystem files_;
};

} // namespace

const unsigned postProcessFlags = aiProcessPreset_TargetRealtime_Quality;

const char sceneFormat[] = "assbin";

QByteArray importScene(const QByteArray& data, const QString& formatHint, const QString& folder)
{
    if (data.isEmpty() || isPlyWithoutHeaderEnd(data))
        return QByteArray();
    Assimp::Importer importer;
    importer.SetIOHandler(new FolderIOSystem(folder));
    const QByteArray hint = plainHint(formatHint).toLatin1();
    const aiScene* scene = importer.ReadFileFromMemory(data.constData(), size_t(data.size()),
                                                       postProcessFlags | aiProcess_ValidateDataStructure,
                                                       hint.constData());
    if (!scene)
        return QByteArray();
    Assimp::Exporter exporter;
    const aiExportDataBlob* blob = exporter.ExportToBlob(scene, sceneFormat);
    if (!blob || blob->size > size_t(std::numeric_limits<int>::max()))
        return QByteArray();
    return QByteArray(static_cast<const char*>(blob->data), int(blob->size));
}

QString fileInFolder(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || name.isEmpty())
        return QString();
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Absolute on either system, or a drive or stream name.
    if (relative.startsWith(QLatin1Char('/')) || relative.contains(QLatin1Char(':')) || relative.contains(QChar()))
        return QString();
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + relative);
    return path.startsWith(base + QLatin1Char('/')) ? path : QString();
}

} // namespace zok::meshimport
