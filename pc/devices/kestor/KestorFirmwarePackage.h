#pragma once

#include "devices/dante/YubFirmwarePackage.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace zok {

class ZipArchive;

// What a Kestor firmware package (".zokfw", a ZIP archive with a
// "manifest.xml") holds for one loudspeaker, checked before anything of it
// is sent: packages come from users. The answers are the upgrade results of
// the governor loudspeakers; a package or image that does not fit is
// UpgradeOtherProduct.
namespace kestorfirmware {

enum ImageType { BootloaderImageType = 2, MainImageType = 3 };

enum class ComponentKind { Main, Bootloader, Sharc, Module, Other };

enum {
    HeaderBytes = 64,
    // The header format word of the extended header.
    ExtendedFormat = 6,
    HighestExtendedType = 5,
    SizeOffset = 12,
    ExtendedTypeOffset = 27,
    ExtendedVariantOffset = 28
};

extern const char packageSuffix[];

// One component of the chosen scope, in manifest order, with the first of
// its files that the archive holds; for Main and Bootloader that file's
// whole image, header included.
struct Component
{
    ComponentKind kind = ComponentKind::Other;
    QString entry;
    QByteArray image;
};

struct UpgradePlan
{
    QList<Component> components;
    // The components that count towards the progress: Main, Bootloader,
    // Sharc and the Dante module's with at least one file.
    int total = 0;
};

// Whether the package's manifest names the product and fits the model: by a
// scope's "model_id", or, with no scope carrying one, by the product name
// packed into the model id.
bool packageFits(const ZipArchive& archive, const QString& productName, quint64 modelId);

// The components of the scope for the model (with its lowest bit set on
// hardware variant 1) and their images, each image's header checked against
// its component and the variant. UpgradeFinished, or the answer that stops
// the upgrade; an archive that does not open or whose manifest cannot be
// read answers UpgradeNoManifest.
int readUpgradePlan(const ZipArchive& archive, const QString& productName, quint64 modelId, int hardwareVariant,
                    const QString& moduleName, UpgradePlan& plan);

// UpgradeFinished when the image's 64-byte header states the size that
// follows it and the image type of the component, built for the hardware
// variant; else UpgradeOtherProduct.
int checkImageHeader(const QByteArray& image, ComponentKind kind, int hardwareVariant);

} // namespace kestorfirmware

} // namespace zok
