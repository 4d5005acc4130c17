/*
 * Decodes a library file from a byte stream into a VSULib: a fixed header first, then entries
 * until the stream is used up. VSULib::read drives the work and takes everything front to back, so
 * the order of its reads is the file layout. Each entry comes from readEntry and passes to
 * addEntry, which owns it from then on. A check that fails gives null, and the partly filled
 * library is dropped.
 */
#include "devices/quembra/VSULib.h"

#include <QDebug>

#include <cstring>

namespace zok {

namespace {

constexpr quint8 formatByte = 0;
constexpr int nameLength = 40;
constexpr int headerLength = 10;
// A length field above this counts the trailing word with the data.
constexpr quint32 shortLengthLimit = 4;
constexpr quint32 trailingWordLength = 4;

} // namespace

quint8 ByteStream::readByte()
{
    return hasMore() ? quint8(bytes_[int(position_++)]) : 0xFF;
}

bool ByteStream::readBytes(qint64 n, char* buffer)
{
    // Clamping n to what is left keeps the copy inside the bytes; a negative n copies nothing and
    // gives false.
    const qint64 available = qBound<qint64>(0, n, bytesLeft());
    if (available > 0)
        std::memcpy(buffer, bytes_.constData() + position_, size_t(available));
    position_ += available;
    return available == n;
}

// The lowest byte comes first: 34 12 gives 0x1234. When fewer than width bytes are left the
// position jumps to the end, so a loop on hasMore() still finishes.
quint64 ByteStream::readLittleEndian(int width)
{
    if (bytesLeft() < width) {
        position_ = bytes_.size();
        return 0;
    }
    quint64 value = 0;
    for (int i = 0; i < width; ++i)
        value |= quint64(quint8(bytes_[int(position_++)])) << (8 * i);
    return value;
}

quint32 ByteStream::readU32()
{
    return quint32(readLittleEndian(4));
}

quint16 ByteStream::readU16()
{
    return quint16(readLittleEndian(2));
}

std::shared_ptr<VSULib> VSULib::fromBytes(const QByteArray& bytes)
{
    ByteStream stream(bytes);
    return read(stream, QString());
}

std::shared_ptr<VSULib> VSULib::read(InStream& stream, const QString& fileName)
{
    const quint8 format = stream.readU8();
    if (format != formatByte) {
        qWarning().noquote()
            << QStringLiteral("VSULib: Invalid file format: %1      : reading %2").arg(QChar(format), fileName);
        return nullptr;
    }
    auto library = std::make_shared<VSULib>();
    library->fileName_ = fileName;
    char name[nameLength];
    char header[headerLength];
    if (!stream.readBytes(nameLength, name) || !stream.readBytes(headerLength, header))
        return nullptr;
    library->name_ = QString::fromLatin1(name, nameLength);
    library->headerBytes_ = QByteArray(header, headerLength);
    library->makerId_ = stream.readU8();
    library->modelId_ = stream.readU16();
    library->extraByte_ = stream.readU8();
    // A header with nothing after it is refused, so a library returned from here holds at least
    // one entry.
    if (!stream.hasMore())
        return nullptr;
    while (stream.hasMore()) {
        auto entry = readEntry(stream);
        if (!entry)
            return nullptr;
        library->addEntry(std::move(entry));
    }
    return library;
}

std::unique_ptr<VSULibEntry> VSULib::readEntry(InStream& stream)
{
    auto entry = std::make_unique<VSULibEntry>();
    entry->firstWord = stream.readU32();
    entry->id = stream.readU32();
    entry->thirdWord = stream.readU32();
    const quint32 length = stream.readU32();
    if (!stream.hasMore())
        return nullptr;
    // A length of 20 means 16 data bytes and then the trailing word; a length of 4 or less is
    // taken as the data size itself.
    entry->dataLength = length > shortLengthLimit ? length - trailingWordLength : length;
    // The length comes from the file: it is held against what the file still holds
    // before anything is allocated for it.
    if (qint64(entry->dataLength) > stream.bytesLeft())
        return nullptr;
    entry->data.resize(int(entry->dataLength));
    if (!stream.readBytes(entry->dataLength, entry->data.data()))
        return nullptr;
    entry->trailingWord = stream.readU32();
    return entry;
}

void VSULib::addEntry(std::unique_ptr<VSULibEntry> entry)
{
    const quint32 id = entry->id;
    entries_[id] = std::move(entry);
}

} // namespace zok
