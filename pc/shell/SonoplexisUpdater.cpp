#include "shell/SonoplexisUpdater.h"

#include "core/TextFunctions.h"
#include "core/WorkspaceSettings.h"

#include "win/ShellExecute.h"

#include <QCryptographicHash>
#include <QFile>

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
        QFile file(fromJuceString(product_.file.getFullPathName()));
        verified_ = false;
        if (product_.size > 0 && !product_.md5.isEmpty() && file.size() == product_.size
            && file.open(QIODevice::ReadOnly)) {
            QCryptographicHash digest(QCryptographicHash::Md5);
            verified_ = digest.addData(&file)
                        && QString::fromLatin1(digest.result().toHex())
                                   .compare(product_.md5.trimmed(), Qt::CaseInsensitive) == 0;
        }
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
