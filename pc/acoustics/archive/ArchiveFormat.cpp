/*
 * Fixes the names and size limits of the archive's entries, makes and removes temporary files, and
 * writes and checks the manifest. Entry names are joined with dots from a kind word, an optional
 * id and a suffix, and the name tests look for those same dots. Both forms of createTemporaryFile
 * take one path: createExclusive makes the file, writeAll fills it, and closeCreated closes it and
 * removes it again if anything failed.
 */
#include "acoustics/archive/ArchiveFormat.h"

#include "core/BaseNode.h"
#include "core/CheckedXml.h"

#include <QDebug>
#include <QFile>
#include <QString>
#include <QXmlStreamWriter>

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <limits>

namespace zok::archive {

const char* const archiveSuffix = ".zokcab";
const char* const manifestEntry = "manifest.xml";
const char* const documentEntry = "model.zoksonoplexis";
const char* const modelDataEntry = "model.data";
const char* const pointCacheEntry = "glmi.data";
const char* const engineModelEntry = "glm.glo";
const char* const optionsEntry = "su.data";
// Holds no dot, unlike archiveSuffix: entryName and singleEntryName add it.
const char* const dataSuffix = "data";

const char* const surfaceKind = "dvqsfc";
const char* const splMapKind = "dvsmap";
const char* const spotMeasureKind = "dvspot";
const char* const viewKind = "dv";
const char* const splPositionName = "DesignViewSPLPosition";

const char* const acousticModelType = "AcouModel";

std::int64_t nodeReference(const node::BaseNode* node)
{
    return node ? node->getId(false) : 0;
}

// "dvqsfc" with id 12 gives "dvqsfc.12.data"; with id -3 it gives "dvqsfc.-3.data".
std::string entryName(const std::string& kind, std::int64_t id)
{
    return kind + "." + std::to_string(id) + "." + dataSuffix;
}

std::string singleEntryName(const std::string& kind)
{
    return kind + "." + dataSuffix;
}

std::string temporaryFileName(const std::string& archivePath, const std::string& suffix)
{
    // Appending to the whole archive path keeps the file in the archive's directory. The clock
    // makes a clash unlikely, not impossible; createExclusive refuses one.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    return archivePath + "." + std::to_string(nanoseconds) + "." + suffix;
}

namespace {

// The name is predictable; O_EXCL refuses a file or link someone put there first,
// and writing through this descriptor, not the name, keeps to the file made here.
int createExclusive(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

bool writeAll(int descriptor, const char* data, std::size_t size)
{
    for (std::size_t done = 0; done < size;) {
        // A write may take only part: if 60 of 100 bytes go, the next call starts at 60 and asks
        // for 40. A call interrupted by a signal is repeated.
        const ssize_t count = ::write(descriptor, data + done, size - done);
        if (count > 0)
            done += std::size_t(count);
        else if (count == 0 || errno != EINTR)
            return false;
    }
    return true;
}

bool closeCreated(int descriptor, const std::string& path, bool written)
{
    // close() stands first so that it runs even after a failed write; an error it reports counts
    // as a failure too.
    written = ::close(descriptor) == 0 && written;
    if (!written)
        ::unlink(path.c_str());
    return written;
}

} // namespace

bool createTemporaryFile(const std::string& path, const std::string& bytes)
{
    const int descriptor = createExclusive(path);
    if (descriptor < 0)
        return false;
    return closeCreated(descriptor, path, writeAll(descriptor, bytes.data(), bytes.size()));
}

bool createTemporaryFile(const std::string& path, std::istream& bytes)
{
    const int descriptor = createExclusive(path);
    if (descriptor < 0)
        return false;
    bool written = true;
    std::array<char, 65536> block;
    while (written && bytes.good()) {
        bytes.read(block.data(), std::streamsize(block.size()));
        // The last read falls short and sets the end and fail bits, but gcount still tells what it
        // got: 70000 bytes go as 65536 and then 4464. For that reason only bad() counts as a
        // failure below.
        written = writeAll(descriptor, block.data(), std::size_t(bytes.gcount()));
    }
    return closeCreated(descriptor, path, written && !bytes.bad());
}

std::uint64_t entryLimit(const std::string& name)
{
    constexpr std::uint64_t mebibyte = std::uint64_t(1) << 20;
    if (name == manifestEntry)
        return mebibyte;
    if (name == engineModelEntry)
        return 1024 * mebibyte;
    return 256 * mebibyte;
}

std::uint64_t pointCacheLimit(std::uint64_t pointCount)
{
    // The record's version and count, and the class versions of the point, the
    // complex value and the sweep, stored once.
    constexpr std::uint64_t header = 4 + 8 + 3 * 4;
    constexpr std::uint64_t values = 65536;
    // Three coordinates, t0, the value count and the values, then the sweep: its
    // type, four doubles and its point count, and for a list sweep its frequencies.
    constexpr std::uint64_t perPoint = 3 * 8 + 8 + 8 + 16 * values + 4 + 4 * 8 + 4 + 8 + 8 * values;
    // Dividing first keeps the sum below from overflowing. The header is 24 and perPoint 1572952,
    // so one point gives 1572976.
    if (pointCount > (std::numeric_limits<std::uint64_t>::max() - header) / perPoint)
        return std::numeric_limits<std::uint64_t>::max();
    return header + pointCount * perPoint;
}

void removeTemporaryFile(const std::string& path, const char* failureText)
{
    if (!QFile::remove(QString::fromStdString(path)))
        qDebug().noquote() << failureText << QString::fromStdString(path);
}

bool hasKindPrefix(const std::string& name, const std::string& kind)
{
    // The length test guards the index. The dot keeps "dv" from matching "dvspot.5.data", while
    // "dv.data" matches.
    return name.size() > kind.size() && name[kind.size()] == '.' && name.compare(0, kind.size(), kind) == 0;
}

bool hasDataSuffix(const std::string& name, const std::string& suffix)
{
    // The 2 stands for the dot and at least one character before it, so ".data" alone fails and
    // "dv.data" passes.
    return name.size() >= suffix.size() + 2 && name[name.size() - suffix.size() - 1] == '.'
        && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool isSurfaceEntry(const std::string& name)
{
    return hasKindPrefix(name, surfaceKind) && hasDataSuffix(name, dataSuffix);
}

std::string writeManifest()
{
    // Written to a text, the writer names no encoding in the declaration.
    QString text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeStartDocument(QStringLiteral("1.0"));
    writer.writeStartElement(QStringLiteral("manifest"));
    writer.writeTextElement(QStringLiteral("type"), QString::fromLatin1(acousticModelType));
    writer.writeEndElement();
    writer.writeEndDocument();
    return text.toUtf8().toStdString();
}

bool readManifest(const std::string& text)
{
    // The length is cast to int below, and fromRawData refers to the text without copying it.
    if (text.size() > std::size_t(std::numeric_limits<int>::max()))
        return false;
    const std::unique_ptr<juce::XmlElement> root =
        parseCheckedXml(QByteArray::fromRawData(text.data(), int(text.size())));
    if (!root || !root->hasTagName("manifest"))
        return false;
    // A "type" with other text does not end the search; a later one may still match.
    for (const auto* child : root->getChildIterator())
        if (child->hasTagName("type") && child->getAllSubText().trim() == acousticModelType)
            return true;
    return false;
}

} // namespace zok::archive
