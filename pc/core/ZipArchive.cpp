#include "core/ZipArchive.h"

#include "core/NaturalCompare.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace zok {

namespace {

constexpr zip_uint64_t readChunkSize = 16384;

// Whole entries end up in a QByteArray, which stops short of 2 GiB. Nothing this
// program reads comes near that, and refusing larger entries before reading keeps a
// header from making us buffer gigabytes.
constexpr zip_uint64_t largestEntry = zip_uint64_t(1) << 30;

// One entry read as it is inflated. A read that fails, or an end at another length
// than the headers state, turns into a read error.
class ZipEntryStream : public QIODevice
{
public:
    ZipEntryStream(zip_file_t* file, qint64 size) : file(file), total(size) { open(QIODevice::ReadOnly); }
    ~ZipEntryStream() override { release(); }

    bool isSequential() const override { return true; }
    qint64 size() const override { return total; }
    qint64 bytesAvailable() const override { return (file ? total - delivered : 0) + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return !file && QIODevice::bytesAvailable() == 0; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (!file)
            return delivered == total ? 0 : -1;
        const zip_int64_t count = zip_fread(file, data, zip_uint64_t(std::min(maxSize, total - delivered)));
        // An end before the stated size is as damaged as a failed read.
        if (count < 0 || (count == 0 && maxSize > 0)) {
            fail();
            return -1;
        }
        delivered += count;
        if (delivered == total) {
            // The CRC is checked when the whole entry has been read.
            char probe = 0;
            if (zip_fread(file, &probe, 1) != 0) {
                fail();
                return -1;
            }
            release();
        }
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void release()
    {
        if (file)
            zip_fclose(file);
        file = nullptr;
    }
    void fail()
    {
        release();
        delivered = -1;
        setErrorString(QStringLiteral("damaged archive entry"));
    }

    zip_file_t* file;
    qint64 total;
    qint64 delivered = 0;
};

} // namespace

struct ZipArchive::State {
    std::vector<char> bytes;
    zip_t* archive = nullptr;
    zip_error_t error;

    // The archive owns the source once it is open and frees it when discarded.
    bool open(zip_source_t* source)
    {
        archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!archive)
            zip_source_free(source);
        return archive != nullptr;
    }
};

ZipArchive::ZipArchive(const std::string& path)
    : pathOrName(path), state(std::make_unique<State>())
{
    zip_error_init(&state->error);
    zip_source_t* source = zip_source_file_create(path.c_str(), 0, -1, &state->error);
    if (source && zip_error_code_zip(&state->error) == ZIP_ER_OK)
        failure = state->open(source) ? 0 : 1;
    else if (source)
        zip_source_free(source);
}

ZipArchive::ZipArchive(const std::string& name, const char* bytes, std::size_t size)
    : pathOrName(name), state(std::make_unique<State>())
{
    zip_error_init(&state->error);
    // A buffer source takes no bytes at all for an empty archive, but no ZIP file is
    // empty: even one without entries has its end record.
    if (size == 0) {
        zip_error_set(&state->error, ZIP_ER_NOZIP, 0);
        return;
    }
    state->bytes.assign(bytes, bytes + size);
    zip_source_t* source = zip_source_buffer_create(state->bytes.data(), size, 0, &state->error);
    if (source)
        failure = state->open(source) ? 0 : 1;
}

ZipArchive::~ZipArchive()
{
    if (state->archive)
        zip_discard(state->archive);
    zip_error_fini(&state->error);
}

bool ZipArchive::isOpen() const
{
    return state->archive != nullptr;
}

bool ZipArchive::hasError() const
{
    return zip_error_code_zip(&state->error) != ZIP_ER_OK;
}

int ZipArchive::entryCount() const
{
    if (!state->archive)
        return 0;
    const zip_int64_t count = zip_get_num_entries(state->archive, 0);
    return count > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(count);
}

int ZipArchive::locate(const char* name) const
{
    if (!state->archive)
        return -1;
    const zip_int64_t index = zip_name_locate(state->archive, name, 0);
    return index < 0 || index >= entryCount() ? -1 : int(index);
}

std::string ZipArchive::entryName(int index) const
{
    if (index < 0 || index >= entryCount())
        return {};
    const char* name = zip_get_name(state->archive, zip_uint64_t(index), 0);
    return name ? std::string(name) : std::string();
}

int ZipArchive::findEntryBySuffix(const std::string& suffix, bool ignoreCase) const
{
    const int suffixLength = int(suffix.size());
    for (int index = 0, count = entryCount(); index < count; ++index) {
        const char* name = zip_get_name(state->archive, zip_uint64_t(index), 0);
        if (!name)
            continue;
        const std::size_t nameLength = std::strlen(name);
        if (nameLength <= suffix.size())
            continue;
        const char* tail = name + nameLength - suffix.size();
        if (tail[-1] == '.' && compareBytes(tail, suffixLength, suffix.data(), suffixLength, ignoreCase) == 0)
            return index;
    }
    return -1;
}

// Gives the entry to append chunk by chunk and tells whether all of it arrived. An
// entry that fails part-way reads as a failure, however much came before: a CRC
// mismatch or a size that disagrees with the headers is only found at the end.
template <typename Append>
bool ZipArchive::readWhole(int index, Append append) const
{
    if (index < 0 || index >= entryCount())
        return false;
    zip_stat_t stat;
    if (zip_stat_index(state->archive, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)
        || stat.size > largestEntry)
        return false;
    zip_file_t* file = zip_fopen_index(state->archive, zip_uint64_t(index), 0);
    if (!file)
        return false;

    std::array<char, readChunkSize> chunk;
    zip_uint64_t total = 0;
    bool complete = false;
    for (;;) {
        const zip_int64_t count = zip_fread(file, chunk.data(), chunk.size());
        // libzip lets a deflated entry end at another length than its headers state.
        if (count < 0 || zip_uint64_t(count) > stat.size - total)
            break;
        if (count == 0) {
            complete = total == stat.size;
            break;
        }
        total += zip_uint64_t(count);
        append(chunk.data(), int(count));
    }
    zip_fclose(file);
    return complete;
}

QByteArray ZipArchive::readEntry(int index) const
{
    QByteArray data;
    if (!readWhole(index, [&data](const char* chunk, int count) { data.append(chunk, count); }))
        return {};
    return data;
}

std::vector<std::uint8_t> ZipArchive::readEntryBytes(int index) const
{
    std::vector<std::uint8_t> data;
    if (!readWhole(index, [&data](const char* chunk, int count) { data.insert(data.end(), chunk, chunk + count); }))
        return {};
    return data;
}

QByteArray ZipArchive::readEntry(const QString& name) const
{
    // libzip compares against the names as UTF-8, whatever encoding the archive uses.
    const int index = locate(name.toUtf8().constData());
    return index < 0 ? QByteArray() : readEntry(index);
}

bool ZipArchive::readEntry(const QString& name, QByteArray& data) const
{
    data.clear();
    const int index = locate(name.toUtf8().constData());
    if (index < 0 || !readWhole(index, [&data](const char* chunk, int count) { data.append(chunk, count); })) {
        data.clear();
        return false;
    }
    return true;
}

QByteArray ZipArchive::readEntryBySuffix(const std::string& suffix, bool ignoreCase) const
{
    const int index = findEntryBySuffix(suffix, ignoreCase);
    return index < 0 ? QByteArray() : readEntry(index);
}

bool ZipArchive::checkEntry(const QString& name, qint64* size) const
{
    qint64 total = 0;
    const int index = locate(name.toUtf8().constData());
    if (index < 0 || !readWhole(index, [&total](const char*, int count) { total += count; }))
        return false;
    if (size)
        *size = total;
    return true;
}

std::unique_ptr<QIODevice> ZipArchive::openEntryStream(const QString& name) const
{
    const int index = locate(name.toUtf8().constData());
    zip_stat_t stat;
    if (index < 0 || zip_stat_index(state->archive, zip_uint64_t(index), 0, &stat) != 0
        || !(stat.valid & ZIP_STAT_SIZE) || stat.size > largestEntry)
        return nullptr;
    zip_file_t* file = zip_fopen_index(state->archive, zip_uint64_t(index), 0);
    if (!file)
        return nullptr;
    return std::make_unique<ZipEntryStream>(file, qint64(stat.size));
}

std::shared_ptr<ZipArchive> ZipArchive::openNestedArchive(int index) const
{
    const QByteArray bytes = readEntry(index);
    if (bytes.isEmpty())
        return nullptr;
    return std::make_shared<ZipArchive>(entryName(index), bytes.constData(), std::size_t(bytes.size()));
}

std::shared_ptr<ZipArchive> ZipArchive::openNestedArchive(const std::string& name) const
{
    return openNestedArchive(locate(name.c_str()));
}

bool ZipArchive::setPassword(const std::string& password)
{
    if (!state->archive || password.empty())
        return false;
    return zip_set_default_password(state->archive, password.c_str()) == 0;
}

} // namespace zok
