/*
 * Gathers entries in a writable archive and saves them in one step on closing. openArchive starts
 * the archive on first need; since close() keeps the path, an entry added after it begins a new
 * archive for the same path.
 */
#include "acoustics/archive/ArchiveEntryWriter.h"

#include "zipkit/WritableArchive.h"

#include <fstream>
#include <iterator>

namespace zok {

namespace {
// The archive trades size for speed: the engine entries are large.
constexpr int compressionLevel = 1;
}

ArchiveEntryWriter::ArchiveEntryWriter() = default;

ArchiveEntryWriter::~ArchiveEntryWriter()
{
    close();
}

bool ArchiveEntryWriter::open(const std::string& path)
{
    if (path == path_ && archive_)
        return true;
    if (path != path_)
        close();
    path_ = path;
    return openArchive();
}

bool ArchiveEntryWriter::openArchive()
{
    if (archive_)
        return true;
    if (path_.empty())
        return false;
    method_ = std::make_unique<zipkit::DeflateMethod>(compressionLevel);
    archive_ = zipkit::WritableArchive::create(path_);
    return archive_ != nullptr;
}

bool ArchiveEntryWriter::addEntry(const std::string& data, const std::string& name)
{
    if (!openArchive())
        return false;
    // openArchive makes the method before the archive and abandon drops both, so method_ is set
    // whenever archive_ is.
    return archive_->setEntry(name, data, *method_);
}

bool ArchiveEntryWriter::addFileEntry(const std::string& filePath, const std::string& name)
{
    if (!openArchive())
        return false;
    std::ifstream file(filePath, std::ios::binary);
    if (!file)
        return false;
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return false;
    return archive_->setEntry(name, data, *method_);
}

bool ArchiveEntryWriter::close()
{
    const bool saved = archive_ && archive_->save();
    // Released even when saving failed, so a second close() returns false.
    abandon();
    return saved;
}

void ArchiveEntryWriter::abandon()
{
    archive_.reset();
    method_.reset();
}

} // namespace zok
