#pragma once

#include "devices/dante/YubFirmwarePackage.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace zok {

// The codes an amplifier's firmware upgrade ends with; the firmware worker turns
// them into texts.
enum HaverstrandUpgradeResult : int {
    HvUpgradeFinished = 0,
    HvUpgradeOtherProduct = 3,
    HvUpgradeBadManifest = 4,
    HvUpgradeSendFailed = 7,
    HvUpgradeDanteFailed = 10,
    HvUpgradeAborted = 101,
    HvUpgradeDanteNotBack = 108,
    HvUpgradeDanteNoAddress = 109
};

// A firmware package's suffix, and the names its manifest gives.
extern const char haverstrandPackageSuffix[];
extern const char haverstrandHostComponent[];
extern const char haverstrandHostImageSuffix[];

// The "name" of the manifest's root "product"; nothing when the manifest does not
// parse or its root is no "product".
std::optional<QString> haverstrandManifestProduct(const QByteArray& manifest);

// Reads the components of the manifest's "amplifier" scope for the model: 0 when it
// is the model's, 3 for another product's, 4 for a manifest that does not parse,
// has no "product" root, no first "package" named "main" or no first "scope" of it
// named "amplifier". File names are archive entry names and nothing else.
int readHaverstrandManifest(const QByteArray& manifest, const QString& model, ManifestScope* scope);

// The steps the upgrade's progress is divided into: the files of a "Host" component
// and one more for its reboot, and the files of the component of the Dante module's
// type.
int haverstrandUpgradeSteps(const ManifestScope& scope, const QString& danteType);

} // namespace zok
