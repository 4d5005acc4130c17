// An item of the service export as a device may fill it: byte 0 picks the data type,
// byte 1 whether the item has an enumeration, the rest is the value (the bytes of a
// blob, else a number). Every section begins with the item's title.

#include "devices/tarix/TarixDevDebugList.h"
#include "devices/tarix/services/TarixDataType.h"
#include "devices/tarix/services/TarixDefinitionRecords.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    zok::TarixEnumType reasons;
    reasons.name = QStringLiteral("Reasons");
    reasons.values = {{QStringLiteral("One"), 1}};
    zok::TarixDebugEntry item;
    item.section = QStringLiteral("Output1");
    item.category = QStringLiteral("Amp");
    item.label = QStringLiteral("Protect Log");
    item.method = data[0] & 0x3F;
    item.enumeration = data[1] & 1 ? &reasons : nullptr;
    const QByteArray value(reinterpret_cast<const char*>(data + 2), int(size - 2));
    if (item.method == zok::tarix::DataType::Blob) {
        item.value = value;
    } else {
        qint32 number = 0;
        std::memcpy(&number, value.constData(), std::min<size_t>(sizeof number, size_t(value.size())));
        item.value = number;
    }
    const QString section = zok::debugItemSection(item);
    if (!section.startsWith(QStringLiteral("Output1 / Amp / Protect Log")))
        std::abort();
    return 0;
}
