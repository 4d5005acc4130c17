#pragma once

#include "shell/UpdateEntry.h"

#include <juce_core/juce_core.h>

#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>
#include <vector>

class AutoUpdater;

// Where an update check keeps and installs its files: the user settings folder
// (downloads and installed data files), the machine-wide settings folder and the
// program's own folder (the user guide it was installed with).
struct UpdateFolders
{
    juce::File user;
    juce::File system;
    juce::File program;

    // The folders of the running program. GUI thread: the settings are read.
    static UpdateFolders current();
};

// A problem of a check or an install: its text, and the notification that shows
// it (-1 until one does).
struct UpdateProblem
{
    QString text;
    int messageId = -1;
};

// The updater behind the update checker: the problem list and what is done to one
// downloadable entry (reading it from the manifest, downloading, verifying). The
// product's own updater decides what is to be fetched and how it installs.
class AppUpdater
{
public:
    static constexpr const char* downloadsFolderName = "downloads";
    static constexpr int defaultCheckIntervalMs = 4 * 60 * 60 * 1000;
    // The built-in manifest address: the update endpoint's path over plain HTTP.
    static const char* const defaultUpdateUrl;

    virtual ~AppUpdater() = default;

    // The manifest's address: the built-in one, or in internal mode the setting
    // "autoUpdateURL" when that forms a well-formed address. GUI thread.
    virtual juce::URL updateUrl() const;
    // The check proper over the fetched manifest (null when none could be had);
    // whether the program's product was listed. Worker thread.
    virtual bool fetchAndParse(const juce::XmlElement* manifest, AutoUpdater* checker) = 0;
    virtual bool programReady() = 0;
    virtual bool dataFilesReady() = 0;
    virtual int checkIntervalMs() const { return defaultCheckIntervalMs; }
    // Starts a ready installer, or copies the verified data files into place;
    // false when something went wrong, which the problem list then says. GUI thread.
    virtual bool install() = 0;
    virtual QString describeUpdates() = 0;
    virtual UpdateEntry& productEntry() = 0;

    // Reads a "product" or "datafile" element into the entry, its data files
    // included; false for an incomplete element, which leaves the entry's other
    // fields as they were, and when the checker is asked to stop.
    bool parseEntry(UpdateEntry& entry, const juce::XmlElement& element, AutoUpdater* checker);
    // Fetches the entry into its folder under "downloads", resuming a partial file;
    // from and to bound the share of the check's progress this file covers. Whether
    // the file is then there and verified.
    bool download(UpdateEntry& entry, double from, double to, AutoUpdater* checker);
    // The size and MD5 check, made once and kept; a failure becomes a problem.
    bool verify(UpdateEntry& entry);
    // The same check made afresh, adding no problem.
    static bool matchesManifest(const UpdateEntry& entry);

    // Set when the user agreed that the update installs as the program closes.
    bool installAtExit = false;

    // The problem list: cleared at the start of every check and install. Problems
    // are added on the worker and read on the GUI thread, so it has a lock of its own.
    QStringList problemTexts() const;
    std::vector<UpdateProblem> problems() const;
    bool hasProblems() const;
    void setProblemMessageId(std::size_t index, int messageId);
    // Drops the problem a notification shows; false when none is shown by it.
    bool forgetProblemMessage(int messageId);

    // Takes, on the GUI thread, what the next check needs of the settings: the
    // manifest's address, the key its signature is checked with and the folders.
    void prepareCheck();
    juce::URL manifestUrl() const;
    QString manifestPublicKey() const;
    // The folders of checks and installs; tests put them elsewhere.
    void setFolders(const UpdateFolders& folders);
    UpdateFolders folders() const;

    // The entry's folder: downloads/<name>/<version> in the user settings folder.
    juce::File entryFolder(const UpdateEntry& entry) const;
    juce::File downloadsFolder() const;

protected:
    void clearProblems();
    void addProblem(const QString& message);
    // "%1<br/>File: %2" with the message and the file's full path.
    void addFileProblem(const QString& message, const juce::File& file);

private:
    mutable std::mutex stateLock;
    std::vector<UpdateProblem> problems_;
    std::optional<UpdateFolders> fixedFolders;
    std::optional<UpdateFolders> checkFolders;
    juce::URL checkUrl;
    QString checkKey;
};
