#pragma once

#include <juce_core/juce_core.h>

#include <QString>

#include <vector>

// One downloadable item of the update feed: where it lies once downloaded and what
// the feed promised of it.
struct UpdateEntry
{
    QString name;
    QString version;
    // The expected MD5 digest as hexadecimal text, and the expected size in bytes.
    QString md5;
    qint64 size = 0;
    juce::File file;
};

// The program's updater: the product it updates, the feed it reads, the program
// installer a check downloaded, which it starts at exit once verified, and the
// data files (product definitions and the like) it installs into the user's data
// folder. This form of it downloads nothing; a check hands it what it fetched.
class SonoplexisUpdater
{
public:
    // The feed's address unless the setting "autoUpdateURL" names another.
    static const char* const defaultUpdateUrl;
    static constexpr int checkIntervalMs = 4 * 60 * 60 * 1000;

    SonoplexisUpdater(const QString& productName, const QString& version);

    const QString& productName() const { return productName_; }
    const QString& version() const { return version_; }
    QString updateUrl() const;

    // The program installer a check downloaded; a new one is verified afresh.
    void setProductEntry(const UpdateEntry& entry);
    const UpdateEntry& productEntry() const { return product_; }

    // The installer's file is there with the promised size and MD5 digest; found
    // out once and kept.
    bool programReady();

    // Set when the user agreed that the update installs as the program closes.
    bool installAtExit = false;

    // Opens the verified installer through the desktop shell; false, and nothing
    // started, while no verified installer exists.
    bool install();

    // The file is there with the size and the MD5 digest the feed promised.
    static bool isVerified(const UpdateEntry& entry);

    // The data files a check downloaded.
    void setDataFileEntries(const std::vector<UpdateEntry>& entries) { dataFiles_ = entries; }
    const std::vector<UpdateEntry>& dataFileEntries() const { return dataFiles_; }
    // Some data file is there with its promised size and MD5 digest.
    bool dataFilesReady() const;
    // Copies every verified data file into the user's data folder; false when one
    // could not be copied, which is then listed in failedDataFiles.
    bool installDataFiles();

    // A data file whose installation failed: what went wrong, and the notification
    // that says so (-1 until it is posted).
    struct FailedDataFile
    {
        QString message;
        int notificationId = -1;
    };
    std::vector<FailedDataFile> failedDataFiles;

private:
    QString productName_;
    QString version_;
    UpdateEntry product_;
    std::vector<UpdateEntry> dataFiles_;
    bool verified_ = false;
    bool verifiedKnown_ = false;
};
