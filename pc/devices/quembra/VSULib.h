#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <map>
#include <memory>

namespace zok {

// A source of bytes read front to back.
class InStream
{
public:
    virtual ~InStream() = default;
    virtual bool hasMore() const = 0;
    virtual qint64 bytesLeft() const = 0;
    // The next byte, or 0xFF when none is left.
    virtual quint8 readByte() = 0;
    // Copies what is there of n bytes; true only when all n were.
    virtual bool readBytes(qint64 n, char* buffer) = 0;
    // Little-endian; fewer bytes than the width are consumed and read as 0.
    virtual quint32 readU32() = 0;
    virtual quint16 readU16() = 0;
    quint8 readU8() { return readByte(); }
};

// A stream over bytes in memory.
class ByteStream : public InStream
{
public:
    explicit ByteStream(const QByteArray& bytes) : bytes_(bytes) {}

    bool hasMore() const override { return position_ < bytes_.size(); }
    qint64 bytesLeft() const override { return bytes_.size() - position_; }
    quint8 readByte() override;
    bool readBytes(qint64 n, char* buffer) override;
    quint32 readU32() override;
    quint16 readU16() override;

private:
    quint64 readLittleEndian(int width);

    QByteArray bytes_;
    qint64 position_ = 0;
};

// One section of a library file, sent to the amplifier as a transfer of its own.
struct VSULibEntry
{
    quint32 firstWord = 0;
    quint32 id = 0;
    quint32 thirdWord = 0;
    quint32 dataLength = 0;
    QByteArray data;
    quint32 trailingWord = 0;
};

// An amplifier firmware or speaker-library file: a header naming the maker and model,
// then the entries, kept by ascending id.
class VSULib
{
public:
    virtual ~VSULib() = default;

    // Null when the bytes are not a library file.
    static std::shared_ptr<VSULib> fromBytes(const QByteArray& bytes);
    static std::shared_ptr<VSULib> read(InStream& stream, const QString& fileName);
    // Null when the stream ends inside the entry.
    static std::unique_ptr<VSULibEntry> readEntry(InStream& stream);
    // An entry of an id already held replaces the one held.
    void addEntry(std::unique_ptr<VSULibEntry> entry);

    const QString& fileName() const { return fileName_; }
    // All 40 bytes, zeros included.
    const QString& name() const { return name_; }
    const QByteArray& headerBytes() const { return headerBytes_; }
    quint8 makerId() const { return makerId_; }
    quint16 modelId() const { return modelId_; }
    quint8 extraByte() const { return extraByte_; }
    const std::map<quint32, std::unique_ptr<VSULibEntry>>& entries() const { return entries_; }

private:
    QString fileName_;
    QString name_;
    QByteArray headerBytes_;
    quint8 makerId_ = 0;
    quint16 modelId_ = 0;
    quint8 extraByte_ = 0;
    std::map<quint32, std::unique_ptr<VSULibEntry>> entries_;
};

} // namespace zok
