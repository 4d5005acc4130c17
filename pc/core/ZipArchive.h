#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zok {

// A ZIP archive opened read-only from a file or from bytes in memory. Reads give
// whole entries or nothing: an entry that cannot be opened or whose data turns out
// damaged reads as empty. An archive is used by one thread at a time.
class ZipArchive
{
public:
    // The file is only read.
    explicit ZipArchive(const std::string& path);
    // Works on its own copy of the bytes; name says where they came from.
    ZipArchive(const std::string& name, const char* bytes, std::size_t size);
    virtual ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // The path or the name the archive was opened with.
    const std::string& name() const { return pathOrName; }
    // 0 after a successful open, 1 when the source or the archive could not be opened.
    int failed() const { return failure; }
    bool isOpen() const;
    // libzip reported an error while opening.
    bool hasError() const;

    // Empty when there is no such entry.
    std::string entryName(int index) const;
    // The first entry, in archive order, whose name is longer than the suffix and ends
    // in "." and the suffix (".xml" counts for "xml"); -1 when none does.
    int findEntryBySuffix(const std::string& suffix, bool ignoreCase) const;

    QByteArray readEntry(int index) const;
    std::vector<std::uint8_t> readEntryBytes(int index) const;
    // Exact match of the name.
    QByteArray readEntry(const QString& name) const;
    // False when there is no such entry or it could not be read whole, so
    // that an entry of no bytes tells apart from one that is not there.
    bool readEntry(const QString& name, QByteArray& data) const;
    QByteArray readEntryBySuffix(const std::string& suffix, bool ignoreCase) const;
    // True when the entry is there and reads whole, its size and CRC as its headers
    // state; nothing of it is kept. The size is set on success.
    bool checkEntry(const QString& name, qint64* size = nullptr) const;
    // The entry as a sequential device that inflates it chunk by chunk as it is read,
    // so that a large entry is never held whole; null when there is no such entry.
    // A damaged entry ends the device with an error. The archive must outlive it.
    std::unique_ptr<QIODevice> openEntryStream(const QString& name) const;

    // The archive held in an entry, named after the entry; null when the entry is
    // missing or holds no bytes.
    std::shared_ptr<ZipArchive> openNestedArchive(int index) const;
    std::shared_ptr<ZipArchive> openNestedArchive(const std::string& name) const;

    // The password for encrypted entries; false when the archive is not open, the
    // text is empty or libzip refused it.
    bool setPassword(const std::string& password);

private:
    struct State;

    int entryCount() const;
    int locate(const char* name) const;
    template <typename Append>
    bool readWhole(int index, Append append) const;

    std::string pathOrName;
    int failure = 1;
    std::unique_ptr<State> state;
};

} // namespace zok
