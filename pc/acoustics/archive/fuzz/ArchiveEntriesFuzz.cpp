// One binary entry of an acoustic-model archive, its kind chosen by the first byte:
// "model.data" against a document with a group of two modules, the design view's
// state record, an SPL result, or the point cache. Reading may fail; it must end the
// entry cleanly and leave sound values.

#include "acoustics/archive/ArchiveRecords.h"
#include "acoustics/archive/ModelData.h"
#include "acoustics/bridge/GLModelInterfacePrivate.h"
#include "acoustics/bridge/PointCacheForm.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/Model.h"
#include "service/services/NetworkHealthStatus.h"

#include <cereal/archives/binary.hpp>

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void readModelData(std::string bytes)
{
    zok::Model model;
    auto* group = new zok::LineArrayGroup();
    model.addArray(group);
    auto* column = new zok::LineArray(group);
    group->addColumn(column);
    zok::NetworkHealthStatus health;
    zok::archive::EntryReader in(std::move(bytes));
    if (zok::archive::readModelData(in, model, &health)) {
        require(health.healthValue >= 0.0f && health.healthValue <= 1.0f);
        for (const auto& pending : health.reports)
            require(pending.second.responsiveness == 1.0f);
    }
}

template <class Reading>
void readEndingCleanly(std::string bytes, Reading reading)
{
    zok::archive::EntryReader in(std::move(bytes));
    try {
        reading(in);
    } catch (const zok::archive::EntryEnded&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
        readModelData(std::move(bytes));
        break;
    case 1:
        readEndingCleanly(std::move(bytes), [](zok::archive::EntryReader& in) { zok::archive::readViewState(in); });
        break;
    case 2:
        readEndingCleanly(std::move(bytes), [](zok::archive::EntryReader& in) {
            zok::SplResult result;
            zok::archive::readSplResult(in, result);
        });
        break;
    default: {
        std::istringstream in(bytes);
        GLModelInterface::PrivateImpl::MapPointXferFxn cache;
        try {
            cereal::BinaryInputArchive ar(in);
            ar(cache);
        } catch (const std::exception&) {
        }
        for (const auto& entry : cache)
            require(!std::isnan(entry.first.x) && !std::isnan(entry.first.y) && !std::isnan(entry.first.z));
        break;
    }
    }
    return 0;
}
