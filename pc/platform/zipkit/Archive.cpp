#include "zipkit/Archive.h"

#include "zipkit/EntryStream.h"

#include <zip.h>

namespace zipkit {

struct ArchiveHandle {
    explicit ArchiveHandle(zip_t* archive) : zip(archive) {}
    ~ArchiveHandle() { zip_discard(zip); }
    ArchiveHandle(const ArchiveHandle&) = delete;
    ArchiveHandle& operator=(const ArchiveHandle&) = delete;

    zip_t* zip;
};

Entry::Entry(std::shared_ptr<ArchiveHandle> archive, std::uint64_t index, std::string name)
    : archive_(std::move(archive)), index_(index), name_(std::move(name))
{
}

Entry::~Entry() = default;

const std::string& Entry::name() const
{
    return name_;
}

std::uint64_t Entry::statedSize() const
{
    zip_stat_t stat;
    if (zip_stat_index(archive_->zip, index_, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return 0;
    return stat.size;
}

std::istream* Entry::decompressionStream()
{
    if (!stream_) {
        zip_stat_t stat;
        if (zip_stat_index(archive_->zip, index_, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            return nullptr;
        zip_file_t* file = zip_fopen_index(archive_->zip, index_, 0);
        if (!file)
            return nullptr;
        stream_ = std::make_unique<EntryStream>(file, stat.size);
    }
    return stream_.get();
}

bool Entry::isDecompressionStreamOpen() const
{
    return stream_ != nullptr;
}

void Entry::closeDecompressionStream()
{
    stream_.reset();
}

Archive::Archive(std::shared_ptr<ArchiveHandle> handle) : handle_(std::move(handle)) {}

std::unique_ptr<Archive> Archive::open(const std::string& path)
{
    int error = ZIP_ER_OK;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive)
        return nullptr;
    return std::unique_ptr<Archive>(new Archive(std::make_shared<ArchiveHandle>(archive)));
}

std::uint64_t Archive::entryCount() const
{
    return static_cast<std::uint64_t>(zip_get_num_entries(handle_->zip, 0));
}

std::shared_ptr<Entry> Archive::entry(std::uint64_t index) const
{
    const char* name = zip_get_name(handle_->zip, index, 0);
    if (!name)
        return nullptr;
    return std::shared_ptr<Entry>(new Entry(handle_, index, name));
}

std::shared_ptr<Entry> Archive::entry(const std::string& name) const
{
    const zip_int64_t index = zip_name_locate(handle_->zip, name.c_str(), 0);
    if (index < 0)
        return nullptr;
    return entry(static_cast<std::uint64_t>(index));
}

} // namespace zipkit
