#pragma once

#include "core/Mutex.h"
#include "definitions/ZokDefinitionFile.h"

#include <juce_core/juce_core.h>

#include <QString>
#include <QVector>

#include <optional>
#include <vector>

// One downloadable item of the update manifest: the program installer or a data
// file, what the manifest promised of it and what became of its download. The
// checker's worker and the GUI thread both reach an entry, so every field is read
// and written under the entry's own lock.
class UpdateEntry
{
public:
    UpdateEntry() = default;
    UpdateEntry(const UpdateEntry& other);
    UpdateEntry& operator=(const UpdateEntry& other);

    juce::URL url() const;
    void setUrl(const juce::URL& url);
    // Where the download lies; the default file until one was tried.
    juce::File file() const;
    void setFile(const juce::File& file);
    QString name() const;
    void setName(const QString& name);
    QString version() const;
    void setVersion(const QString& version);
    // The expected MD5 digest as hexadecimal text.
    QString md5() const;
    void setMd5(const QString& md5);
    // The address's part after its last "/".
    QString localFileName() const;
    void setLocalFileName(const QString& name);
    // The expected size in bytes.
    qint64 size() const;
    void setSize(qint64 size);
    // The manifest element held every item an entry needs.
    bool parsed() const;
    void setParsed(bool parsed);
    // The outcome of the last size and MD5 check; none until one was made.
    std::optional<bool> verifyResult() const;
    void setVerifyResult(std::optional<bool> result);
    // A download of this entry ran to its end.
    bool attempted() const;
    void setAttempted(bool attempted);
    std::vector<UpdateEntry> dataFiles() const;
    void setDataFiles(const std::vector<UpdateEntry>& files);
    void appendDataFile(const UpdateEntry& file);
    // Of a product definition: its notes newer than the installed definition.
    QVector<zok::ReleaseNote> releaseNotes() const;
    void setReleaseNotes(const QVector<zok::ReleaseNote>& notes);

private:
    template <typename T>
    T read(const T& field) const;
    template <typename T>
    void write(T& field, const T& value);

    mutable Mutex lock;
    juce::URL url_;
    juce::File file_;
    QString name_;
    QString version_;
    QString md5_;
    QString localFileName_;
    qint64 size_ = 0;
    bool parsed_ = false;
    std::optional<bool> verifyResult_;
    bool attempted_ = false;
    std::vector<UpdateEntry> dataFiles_;
    QVector<zok::ReleaseNote> releaseNotes_;
};
