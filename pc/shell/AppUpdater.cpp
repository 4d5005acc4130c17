#include "shell/AppUpdater.h"

#include "core/TextFunctions.h"
#include "core/WorkspaceSettings.h"
#include "shell/AutoUpdater.h"
#include "shell/UpdateManifest.h"

#include <QCryptographicHash>
#include <QFile>
#include <QObject>

#include <algorithm>

const char* const AppUpdater::defaultUpdateUrl =
    "http://updates.zok-sonoplexis.example/docs/8_Software/Sonoplexis/updates.xml";

UpdateFolders UpdateFolders::current()
{
    return {settingsDirectory(), systemSettingsDirectory(),
            juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory()};
}

juce::URL AppUpdater::updateUrl() const
{
    const juce::URL builtIn(defaultUpdateUrl);
    if (!isInternalMode())
        return builtIn;
    const QString stored = WorkspaceSettings::instance()->value(QStringLiteral("autoUpdateURL")).toString().trimmed();
    if (stored.isEmpty())
        return builtIn;
    const juce::URL chosen(toJuceString(stored));
    return chosen.isWellFormed() && chosen.getDomain().isNotEmpty() ? chosen : builtIn;
}

bool AppUpdater::parseEntry(UpdateEntry& entry, const juce::XmlElement& element, AutoUpdater* checker)
{
    entry.setParsed(false);
    if (!element.hasTagName("product") && !element.hasTagName("datafile"))
        return false;
    const juce::XmlElement* md5 = element.getChildByName("md5");
    const juce::XmlElement* size = element.getChildByName("file_size");
    const juce::XmlElement* url = element.getChildByName("url");
    if (!element.hasAttribute("name") || !element.hasAttribute("version") || !md5 || !size || !url)
        return false;
    // A size that is not a byte count would make every later comparison meaningless.
    const std::optional<qint64> bytes = updates::parseFileSize(fromJuceString(size->getAllSubText()));
    if (!bytes)
        return false;
    entry.setName(fromJuceString(element.getStringAttribute("name")));
    entry.setVersion(fromJuceString(element.getStringAttribute("version")));
    entry.setMd5(fromJuceString(md5->getAllSubText().trim()));
    entry.setSize(*bytes);
    const juce::String address = url->getAllSubText().trim();
    entry.setUrl(juce::URL(address));
    entry.setLocalFileName(fromJuceString(address.fromLastOccurrenceOf("/", false, false)));
    if (const juce::XmlElement* files = element.getChildByName("datafiles")) {
        for (const juce::XmlElement* file : files->getChildIterator()) {
            if (checker && checker->stopRequested())
                return false;
            UpdateEntry dataFile;
            if (parseEntry(dataFile, *file, checker))
                entry.appendDataFile(dataFile);
        }
    }
    entry.setParsed(true);
    return true;
}

bool AppUpdater::matchesManifest(const UpdateEntry& entry)
{
    const QString md5 = entry.md5().trimmed();
    const juce::File file = entry.file();
    if (md5.isEmpty() || !file.existsAsFile() || file.getSize() != entry.size())
        return false;
    QFile bytes(fromJuceString(file.getFullPathName()));
    if (!bytes.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash digest(QCryptographicHash::Md5);
    return digest.addData(&bytes)
           && QString::fromLatin1(digest.result().toHex()).compare(md5, Qt::CaseInsensitive) == 0;
}

bool AppUpdater::verify(UpdateEntry& entry)
{
    if (const std::optional<bool> cached = entry.verifyResult())
        return *cached;
    const bool verified = matchesManifest(entry);
    if (!verified)
        addFileProblem(QObject::tr("File verification failed. Unable to install update."), entry.file());
    entry.setVerifyResult(verified);
    return verified;
}

juce::File AppUpdater::downloadsFolder() const
{
    return folders().user.getChildFile(downloadsFolderName);
}

juce::File AppUpdater::entryFolder(const UpdateEntry& entry) const
{
    return downloadsFolder().getChildFile(toJuceString(entry.name())).getChildFile(toJuceString(entry.version()));
}

QStringList AppUpdater::problemTexts() const
{
    std::lock_guard<std::mutex> hold(stateLock);
    QStringList texts;
    for (const UpdateProblem& problem : problems_)
        texts << problem.text;
    return texts;
}

std::vector<UpdateProblem> AppUpdater::problems() const
{
    std::lock_guard<std::mutex> hold(stateLock);
    return problems_;
}

bool AppUpdater::hasProblems() const
{
    std::lock_guard<std::mutex> hold(stateLock);
    return !problems_.empty();
}

void AppUpdater::setProblemMessageId(std::size_t index, int messageId)
{
    std::lock_guard<std::mutex> hold(stateLock);
    if (index < problems_.size())
        problems_[index].messageId = messageId;
}

bool AppUpdater::forgetProblemMessage(int messageId)
{
    std::lock_guard<std::mutex> hold(stateLock);
    const auto shown = std::find_if(problems_.begin(), problems_.end(), [messageId](const UpdateProblem& problem) {
        return messageId != -1 && problem.messageId == messageId;
    });
    if (shown == problems_.end())
        return false;
    problems_.erase(shown);
    return true;
}

void AppUpdater::clearProblems()
{
    std::lock_guard<std::mutex> hold(stateLock);
    problems_.clear();
}

void AppUpdater::addProblem(const QString& message)
{
    std::lock_guard<std::mutex> hold(stateLock);
    problems_.push_back({message, -1});
}

void AppUpdater::addFileProblem(const QString& message, const juce::File& file)
{
    addProblem(QStringLiteral("%1<br/>File: %2").arg(message, fromJuceString(file.getFullPathName())));
}

void AppUpdater::prepareCheck()
{
    const juce::URL url = updateUrl();
    const QString key = WorkspaceSettings::instance()->value(QStringLiteral("updatePublicKey")).toString();
    const UpdateFolders places = UpdateFolders::current();
    std::lock_guard<std::mutex> hold(stateLock);
    checkUrl = url;
    checkKey = key;
    checkFolders = places;
}

juce::URL AppUpdater::manifestUrl() const
{
    std::lock_guard<std::mutex> hold(stateLock);
    return checkUrl;
}

QString AppUpdater::manifestPublicKey() const
{
    std::lock_guard<std::mutex> hold(stateLock);
    return checkKey;
}

void AppUpdater::setFolders(const UpdateFolders& places)
{
    std::lock_guard<std::mutex> hold(stateLock);
    fixedFolders = places;
}

UpdateFolders AppUpdater::folders() const
{
    {
        std::lock_guard<std::mutex> hold(stateLock);
        if (fixedFolders)
            return *fixedFolders;
        if (checkFolders)
            return *checkFolders;
    }
    return UpdateFolders::current();
}
