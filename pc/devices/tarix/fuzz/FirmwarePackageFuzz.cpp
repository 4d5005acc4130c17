// The manifest of a firmware package from a user's disk: the input is the text of
// "manifest.xml", packed into a package with one component file, which is read as
// the upgrade reads it (from an archive in memory) and as the device checks read it
// (from a ".zokfw" file). The readers must agree with each other.

#include "core/ZipArchive.h"
#include "devices/tarix/KVQFirmwareSupport.h"
#include "fuzzreplay/FuzzScratch.h"
#include "zipkit/tests/ZipBuilder.h"

#include <cstdlib>

namespace {

struct Reader : zok::KVQFirmwareSupport
{
    bool isPackageUsable(const QString&) const override { return false; }
};

const QString modelName = QStringLiteral("KVQ7120");
constexpr int modelNumber = 3547;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes = zipkit::testing::buildZip(
        {{"manifest.xml", std::string(reinterpret_cast<const char*>(data), size)}, {"dsp.bin", "firmware"}});
    const zok::ZipArchive archive("fuzz.zokfw", bytes.data(), bytes.size());
    zok::FirmwareComponentList components;
    const int code = zok::KVQFirmwareSupport::readPackageComponents(&archive, components, modelName, modelNumber);
    for (std::size_t i = 1; i < components.size(); ++i) {
        if (components[i - 1].version > components[i].version)
            std::abort();
    }

    const std::string path = fuzzreplay::writeScratchFile("input.zokfw", reinterpret_cast<const uint8_t*>(bytes.data()),
                                                          bytes.size());
    const QString file = QString::fromStdString(path);
    const bool fits = Reader().isPackageForDevice(file, modelName, modelNumber);
    if (code == zok::KVQFirmwareSupport::PackageFits && !fits)
        std::abort();
    if (zok::KVQFirmwareSupport::packageHasComponentBuild(file, modelName, modelNumber, "dsp", 0) != fits)
        std::abort();
    zok::KVQFirmwareSupport::packageHasComponentBuild(file, modelName, modelNumber, "dsp", 1638);
    return 0;
}
