// Definition files as a product package may carry them, built into an amplifier's
// parameter model: channel counts, bank ids and band numbers come from the file.

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HvChannelMap.h"
#include "devices/haverstrand/HvEqualizerData.h"
#include "devices/haverstrand/HvSourceRoutingMonitor.h"
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"
#include "model/ProcessorEqualizer.h"

#include <QtGlobal>

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&,
                                                                       const QString&) {});
    (void)previous;

    auto file = std::make_shared<zok::HaverstrandParameterDefinitionFile>();
    if (!file->read(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size))))
        return 0;
    zok::HaverstrandDataMap map(file, QStringLiteral("KVQ7111"), nullptr);
    for (zok::HvEqualizerData* channel : map.channels())
        if (zok::ProcessorEqualizer* eq = channel->channelEqualizer())
            for (int band = 0; band < eq->peqBandCount(); ++band)
                eq->setPEQType(band, 3u, 5u);
    map.routingMonitor()->updateSources();
    std::unique_ptr<zok::HaverstrandDataMap> copy(map.clone());
    return 0;
}
