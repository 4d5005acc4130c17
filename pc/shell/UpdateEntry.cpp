#include "shell/UpdateEntry.h"

UpdateEntry::UpdateEntry(const UpdateEntry& other)
{
    *this = other;
}

UpdateEntry& UpdateEntry::operator=(const UpdateEntry& other)
{
    if (this == &other)
        return *this;
    // Each field is taken under the other's lock and stored under this one, so the
    // two locks are never held together.
    setUrl(other.url());
    setFile(other.file());
    setName(other.name());
    setVersion(other.version());
    setMd5(other.md5());
    setLocalFileName(other.localFileName());
    setSize(other.size());
    setParsed(other.parsed());
    setVerifyResult(other.verifyResult());
    setAttempted(other.attempted());
    setDataFiles(other.dataFiles());
    setReleaseNotes(other.releaseNotes());
    return *this;
}

template <typename T>
T UpdateEntry::read(const T& field) const
{
    lock.lock();
    T value = field;
    lock.unlock();
    return value;
}

template <typename T>
void UpdateEntry::write(T& field, const T& value)
{
    lock.lock();
    field = value;
    lock.unlock();
}

juce::URL UpdateEntry::url() const { return read(url_); }
void UpdateEntry::setUrl(const juce::URL& url) { write(url_, url); }
juce::File UpdateEntry::file() const { return read(file_); }
void UpdateEntry::setFile(const juce::File& file) { write(file_, file); }
QString UpdateEntry::name() const { return read(name_); }
void UpdateEntry::setName(const QString& name) { write(name_, name); }
QString UpdateEntry::version() const { return read(version_); }
void UpdateEntry::setVersion(const QString& version) { write(version_, version); }
QString UpdateEntry::md5() const { return read(md5_); }
void UpdateEntry::setMd5(const QString& md5) { write(md5_, md5); }
QString UpdateEntry::localFileName() const { return read(localFileName_); }
void UpdateEntry::setLocalFileName(const QString& name) { write(localFileName_, name); }
qint64 UpdateEntry::size() const { return read(size_); }
void UpdateEntry::setSize(qint64 size) { write(size_, size); }
bool UpdateEntry::parsed() const { return read(parsed_); }
void UpdateEntry::setParsed(bool parsed) { write(parsed_, parsed); }
std::optional<bool> UpdateEntry::verifyResult() const { return read(verifyResult_); }
void UpdateEntry::setVerifyResult(std::optional<bool> result) { write(verifyResult_, result); }
bool UpdateEntry::attempted() const { return read(attempted_); }
void UpdateEntry::setAttempted(bool attempted) { write(attempted_, attempted); }
std::vector<UpdateEntry> UpdateEntry::dataFiles() const { return read(dataFiles_); }
void UpdateEntry::setDataFiles(const std::vector<UpdateEntry>& files) { write(dataFiles_, files); }
QVector<zok::ReleaseNote> UpdateEntry::releaseNotes() const { return read(releaseNotes_); }
void UpdateEntry::setReleaseNotes(const QVector<zok::ReleaseNote>& notes) { write(releaseNotes_, notes); }

void UpdateEntry::appendDataFile(const UpdateEntry& file)
{
    lock.lock();
    dataFiles_.push_back(file);
    lock.unlock();
}
