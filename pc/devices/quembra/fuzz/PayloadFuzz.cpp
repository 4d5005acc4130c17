// A payload as an amplifier sends it, given to one resource of the fixture's data map
// chosen by the first byte: received into its members or its meters, read back,
// packed and compared. The rest of the input is the payload.

#include "definitions/QuembraParameterDefinitionFile.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraMeters.h"

#include <QFile>
#include <memory>

namespace {

std::shared_ptr<const zok::QuembraParameterDefinitionFile> fixture()
{
    static const auto file = [] {
        auto parsed = std::make_shared<zok::QuembraParameterDefinitionFile>();
        QFile text(QStringLiteral(SIM_QUEMBRA_DEFINITION));
        if (text.open(QIODevice::ReadOnly))
            parsed->read(QString::fromUtf8(text.readAll()));
        return std::shared_ptr<const zok::QuembraParameterDefinitionFile>(parsed);
    }();
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zok;
    static QuembraDataMap map(fixture(), nullptr);
    if (size == 0 || map.payloads().empty())
        return 0;
    const int id = int(data[0] % map.payloads().size());
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
    QuembraPayload& payload = *map.payloads()[std::size_t(id)];
    map.payloadReceived(id, bytes);
    (void)payload.receive(bytes);
    for (const QuembraParameter& member : payload.members()) {
        (void)member.value();
        (void)member.toXml();
    }
    (void)payload.toByteArray();
    (void)payload.compareWithDevice(bytes);
    (void)QuembraPayload::escapedText(bytes, int(data[0]), int(size));
    for (QuembraMeters* meters : map.meters()) {
        meters->payloadReceived(meters->payloadId(), bytes);
        for (int i = -1; i <= int(meters->records().size()); ++i)
            (void)meters->value(i);
    }
    return 0;
}
