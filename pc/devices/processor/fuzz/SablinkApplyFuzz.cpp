// The bytes of a ".sbk2" file applied to a Tovra processor: the archive into its
// record, its legs on outputs in turn (one beyond the processor's), fed by input A,
// applied, applied again through the Sablink panel's order of use, then dropped. No
// channel may keep its mark once the loudspeaker is gone.

#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraSablinkApplier.h"
#include "devices/processor/tests/SablinkTestProcessor.h"
#include "devices/processor/tests/TovraTestProduct.h"
#include "fuzzreplay/FuzzSettings.h"

#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Outputs 0 to 3, then one the processor lacks, then none.
constexpr int wiringKinds = 6;

bool prepare()
{
    fuzzreplay::keepSettingsInScratch();
    QFile file(zok::testing::sablinkProductPath());
    return file.open(QIODevice::ReadOnly)
           && zok::testing::addTovraDefinition(QStringLiteral("KV72"), QString::fromUtf8(file.readAll()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = prepare();
    if (!prepared)
        std::abort();
    zok::CSablinkTag tag;
    zok::CSablink record;
    if (!zok::readSablinkTag(std::string(reinterpret_cast<const char*>(data), size), tag)
        || !zok::CSablink::ReadSablinkFromBinStruct(record, tag, QStringLiteral("Demo/fuzz.sbk2")))
        return 0;
    record.inputLetter = QStringLiteral("A");
    for (std::size_t i = 0; i < record.legSetups.size(); ++i) {
        const int kind = int(i % wiringKinds);
        record.legSetups[i].outputChannel = kind == wiringKinds - 1 ? -1 : kind;
    }

    zok::testing::SablinkTestProcessor processor;
    if (!processor.map)
        std::abort();
    zok::TovraSablinkApplier applier(processor);
    applier.apply(record);
    std::vector<zok::CSablink> records = {record};
    records[0].nodeIndex = 0;
    applier.reconfigure(records);
    records.clear();
    applier.reconfigure(records);
    for (int channel = 0; channel < processor.map->outputCount(); ++channel)
        if (processor.map->output(channel)->isSablinkLoaded() || processor.sablinkCount() != 0)
            std::abort();
    return 0;
}
