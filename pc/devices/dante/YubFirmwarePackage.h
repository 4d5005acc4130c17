#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace zok {

// The results of a governor loudspeaker's firmware upgrade.
enum UpgradeResult : int {
    UpgradeFinished = 0,
    UpgradeAlreadyRunning = 1,
    UpgradeNoManifest = 2,
    UpgradeOtherProduct = 3,
    UpgradeBadManifest = 4,
    UpgradeNoAnswerAfterReboot = 5,
    UpgradeBeginRefused = 6,
    UpgradePostFailed = 7,
    UpgradeProcessingFailed = 8,
    UpgradeEndRefused = 9,
    UpgradeModuleFailed = 10,
    UpgradeImageFailed = 11,
    UpgradeDspsSilent = 12
};

struct ManifestComponent
{
    QString name;
    QStringList files;
};

// The components of the one "scope" of a package's manifest chosen for a
// device, in document order.
struct ManifestScope
{
    QList<ManifestComponent> components;
};

enum class ManifestCheck {
    Matches,
    Unreadable,
    NotAProduct,
    OtherProduct,
    NoPackage,
    NoScope,
    // A file name that would leave the governor's folder.
    BadFileName
};

// The scope of "manifest.xml" for the product and model. With main, the
// first "package" must be named "main".
ManifestCheck readManifestScope(const QByteArray& manifest, const QString& productName, quint64 modelId, bool main,
                                ManifestScope* scope);

// A manifest's "model_id": its hexadecimal digits, anything else skipped;
// 0, which is no model's id, for more digits than 64 bits hold.
quint64 manifestModelId(const QString& text);

// The product name's characters in the top bytes of 64 bits; 0 for names
// of eight characters or more, which never match a model id.
quint64 packedModelId(const QString& name);

// The firmware package's manifest entry.
extern const char manifestEntryName[];

// The phases of an upgrade, in their order; Other components are ignored.
enum class ComponentKind { OperatingSystem, Governor, DspImages, Module, Other };
ComponentKind componentKind(const QString& name, const QString& moduleComponent);

// The steps of the upgrade's progress bar for the scope.
int countUpgradeSteps(const ManifestScope& scope, const QString& moduleComponent);

// True when some component of the kind names at least one file.
bool scopeHasFiles(const ManifestScope& scope, ComponentKind kind, const QString& moduleComponent);

// The first component of the kind; null without one.
const ManifestComponent* firstComponent(const ManifestScope& scope, ComponentKind kind,
                                        const QString& moduleComponent);

} // namespace zok
