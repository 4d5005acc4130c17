#include "shell/SonoplexisUpdater.h"

#include "core/TextFunctions.h"
#include "core/WorkspaceSettings.h"

#include "win/ShellExecute.h"

#include <QCryptographicHash>
#include <QFile>
#include <QObject>

#include <algorithm>

bool SonoplexisUpdater::isVerified(const UpdateEntry& entry)
{
    QFile file(fromJuceString(entry.file.getFullPathName()));
    if (entry.size <= 0 || entry.md5.isEmpty() || file.size() != entry.size || !file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash digest(QCryptographicHash::Md5);
    return digest.addData(&file)
           && QString::fromLatin1(digest.result().toHex()).compare(entry.md5.trimmed(), Qt::CaseInsensitive) == 0;
}

const char* const SonoplexisUpdater::defaultUpdateUrl =
    "http://updates.zok-sonoplexis.example/docs/8_Software/Sonoplexis/updates.xml";

SonoplexisUpdater::SonoplexisUpdater(const QString& productName, const QString& version)
    : productName_(productName), version_(version)
{
}

QString SonoplexisUpdater::updateUrl() const
{
    const QString stored = WorkspaceSettings::instance()->value(QStringLiteral("autoUpdateURL")).toString();
    return stored.isEmpty() ? QString::fromLatin1(defaultUpdateUrl) : stored;
}

void SonoplexisUpdater::setProductEntry(const UpdateEntry& entry)
{
    product_ = entry;
    verifiedKnown_ = false;
}

bool SonoplexisUpdater::programReady()
{
    if (!verifiedKnown_) {
        verified_ = isVerified(product_);
        verifiedKnown_ = true;
    }
    return verified_;
}

bool SonoplexisUpdater::install()
{
    // Checked again as it is started: the file may have changed since it was first
    // verified, and nothing unverified is run.
    verifiedKnown_ = false;
    if (!programReady())
        return false;
    return win::shellExecute(fromJuceString(product_.file.getFullPathName()), {});
}

bool SonoplexisUpdater::dataFilesReady() const
{
    return std::any_of(dataFiles_.begin(), dataFiles_.end(), isVerified);
}

bool SonoplexisUpdater::installDataFiles()
{
    failedDataFiles.clear();
    const juce::File folder = settingsDirectory();
    for (const UpdateEntry& entry : dataFiles_) {
        if (!isVerified(entry))
            continue;
        // Only the file's own name: where it lies decides nothing about where it goes.
        const juce::String name = entry.file.getFileName();
        const bool plainName = name.isNotEmpty() && name != "." && name != ".." && !name.containsAnyOf("/\\:");
        if (!plainName || !folder.createDirectory() || !entry.file.copyFileTo(folder.getChildFile(name)))
            failedDataFiles.push_back({QObject::tr("Unable to copy update file to install location."), -1});
    }
    return failedDataFiles.empty();
}
