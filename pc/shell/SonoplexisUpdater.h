#pragma once

#include "shell/AppUpdater.h"

#include <QString>

#include <vector>

// The program's updater: it looks for the product "Zok Sonoplexis" in the
// manifest, downloads a newer installer or else the data files (product
// definitions and the user guide) newer than those installed, prunes what is no
// longer listed from "downloads", and installs what is ready.
class SonoplexisUpdater : public AppUpdater
{
public:
    SonoplexisUpdater(const QString& productName, const QString& version);

    const QString& productName() const { return productName_; }
    const QString& version() const { return version_; }

    bool fetchAndParse(const juce::XmlElement* manifest, AutoUpdater* checker) override;
    // The installer's cached size and MD5 check.
    bool programReady() override;
    // Some data file was fetched and passes its check.
    bool dataFilesReady() override;
    // A ready installer is checked once more and started through the launcher with
    // no arguments; otherwise the verified data files are copied into place.
    bool install() override;
    QString describeUpdates() override;
    UpdateEntry& productEntry() override { return product_; }

    // The data files of the last check: after it, those to be installed.
    std::vector<UpdateEntry> dataFileEntries() const { return product_.dataFiles(); }
    // A data file's cached check, made when none was; no problem is added.
    static bool isReady(UpdateEntry& entry);

private:
    bool isCandidate(const UpdateEntry& file, const UpdateFolders& places) const;
    // Removes what "downloads" holds beyond the installer and the data files; it
    // never follows a link out of the folder.
    void prune();
    bool installDataFile(UpdateEntry& file, const UpdateFolders& places);

    QString productName_;
    QString version_;
    UpdateEntry product_;
};
