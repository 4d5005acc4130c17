#include "zipkit/WritableArchive.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>

namespace zipkit {

struct WritableHandle {
    explicit WritableHandle(zip_t* archive) : zip(archive) {}
    ~WritableHandle()
    {
        if (zip)
            zip_discard(zip);
    }
    WritableHandle(const WritableHandle&) = delete;
    WritableHandle& operator=(const WritableHandle&) = delete;

    zip_t* zip;
};

WritableArchive::WritableArchive(std::unique_ptr<WritableHandle> handle) : handle_(std::move(handle)) {}

WritableArchive::~WritableArchive() = default;

std::unique_ptr<WritableArchive> WritableArchive::create(const std::string& path)
{
    // libzip reads nothing of an existing file when truncating, and writes the path
    // only at close, through a temporary file beside it that it renames.
    int code = ZIP_ER_OK;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return nullptr;
    return std::unique_ptr<WritableArchive>(new WritableArchive(std::make_unique<WritableHandle>(archive)));
}

bool WritableArchive::setEntry(const std::string& name, const std::string& bytes, const DeflateMethod& method)
{
    if (!handle_->zip)
        return false;
    // libzip takes no buffer of an empty entry, so it would not free one.
    void* copy = nullptr;
    if (!bytes.empty()) {
        copy = std::malloc(bytes.size());
        if (!copy)
            return false;
        std::memcpy(copy, bytes.data(), bytes.size());
    }
    zip_source_t* source = zip_source_buffer(handle_->zip, copy, bytes.size(), copy != nullptr);
    if (!source) {
        std::free(copy);
        return false;
    }
    const zip_int64_t index = zip_file_add(handle_->zip, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_GUESS);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    return zip_set_file_compression(handle_->zip, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(method.level)) == 0;
}

bool WritableArchive::hasEntry(const std::string& name) const
{
    return handle_->zip && zip_name_locate(handle_->zip, name.c_str(), 0) >= 0;
}

int WritableArchive::entryCount() const
{
    return handle_->zip ? int(zip_get_num_entries(handle_->zip, 0)) : 0;
}

bool WritableArchive::save()
{
    if (!handle_->zip)
        return false;
    // libzip removes the file of an archive without entries instead of writing it.
    if (entryCount() == 0) {
        zip_discard(handle_->zip);
        handle_->zip = nullptr;
        return false;
    }
    if (zip_close(handle_->zip) != 0) {
        zip_discard(handle_->zip);
        handle_->zip = nullptr;
        return false;
    }
    handle_->zip = nullptr;
    return true;
}

} // namespace zipkit
