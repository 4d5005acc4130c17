#pragma once

#include <juce_core/juce_core.h>

#include <QString>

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

// The program's updater: the product it updates, the feed it reads, and the
// program installer a check downloaded, which it starts at exit once verified.
// This form of it downloads nothing; a check hands it the installer it fetched.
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

private:
    QString productName_;
    QString version_;
    UpdateEntry product_;
    bool verified_ = false;
    bool verifiedKnown_ = false;
};
