// A firmware package as a user may pick it: the bytes up to the first zero
// byte are the manifest, the rest is the image both Main and Bootloader
// name, put into an archive made in memory. The bytes are also read as an
// archive themselves.

#include "core/StartupTables.h"
#include "core/ZipArchive.h"
#include "devices/kestor/KestorFirmwarePackage.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

namespace fw = zok::kestorfirmware;

const QString product = QStringLiteral("ORVO8");

void check(const zok::ZipArchive& archive)
{
    const quint64 model = zok::kestorModelIds[0];
    fw::packageFits(archive, product, model);
    for (int variant : {-1, 0, 1}) {
        fw::UpgradePlan plan;
        const int answer = fw::readUpgradePlan(archive, product, model, variant, QStringLiteral("Module"), plan);
        if (answer < zok::UpgradeFinished || answer > zok::UpgradeBadManifest)
            std::abort();
        if (answer != zok::UpgradeFinished)
            continue;
        // Every image the plan holds passed its header check.
        for (const fw::Component& component : plan.components)
            if (!component.image.isEmpty() && fw::checkImageHeader(component.image, component.kind, variant) != zok::UpgradeFinished)
                std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = bytes.find('\0');
    const std::string manifest = bytes.substr(0, split);
    const std::string image = split == std::string::npos ? std::string() : bytes.substr(split + 1);
    const std::string made = zipkit::testing::buildZip(
        {{"manifest.xml", manifest}, {"main.bin", image}, {"boot.bin", image, ZIP_CM_STORE}});
    check(zok::ZipArchive("made", made.data(), made.size()));
    check(zok::ZipArchive("given", bytes.data(), bytes.size()));
    for (auto kind : {fw::ComponentKind::Main, fw::ComponentKind::Bootloader})
        fw::checkImageHeader(QByteArray::fromStdString(image), kind, 0);
    return 0;
}
