// The payload of a system record as an amplifier answers it, given to every
// record's decoder, and the same bytes as a whole answer through the checksum test.

#include "devices/quembra/QuembraSystemRecords.h"
#include "devices/quembra/vospa/VospaChecksum.h"

#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zok;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    std::vector<std::unique_ptr<SystemInfoI>> records = createSystemRecords();
    records.push_back(std::make_unique<SystemInfoGeneric>(QStringLiteral("status/ampli/errors")));
    for (const auto& record : records) {
        record->parse(bytes);
        if (auto* dante = dynamic_cast<SystemDanteI*>(record.get()))
            (void)dante->danteMacText();
    }
    QByteArray payload;
    (void)vospa::extractCheckedPayload(bytes, payload, true);
    return 0;
}
