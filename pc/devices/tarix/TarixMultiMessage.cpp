#include "devices/tarix/TarixMultiMessage.h"

#include "devices/tarix/services/TarixBytes.h"
#include "devices/tarix/services/TarixLog.h"

namespace zok {

namespace {

// An entry's blob should fit the 16 bytes the devices reserve for it; a larger one
// is taken anyway.
constexpr int expectedEntryBlob = 16;

} // namespace

TarixMultiMessage::TarixMultiMessage(const TarixMessage& carrier) : carrier(carrier), blob(carrier.blob()) {}

TarixMessage TarixMultiMessage::next()
{
    tarix::ByteReader reader(blob, position);
    const quint16 object = reader.readUInt16();
    reader.skip(2);
    const quint32 method = reader.readUInt32();
    const quint16 value = reader.readUInt16();
    const TarixObjRef source = tarix::objRef(tarix::deviceHandleOf(carrier.sourceWord()), object);
    const TarixObjRef destination = tarix::objRef(tarix::deviceHandleOf(carrier.destinationWord()), object);

    TarixMessage entry(source, destination, method, value);
    if (tarix::dataTypeFromWire(int(method >> 24)) == tarix::DataType::Blob) {
        if (value > expectedEntryBlob) {
            qCWarning(tarixLog).noquote() << "Multimessage embedded message blob size is > 16 bytes"
                                                 + tarix::hexDump(carrier.bytes());
        }
        entry = TarixMessage(source, destination, method, reader.take(value));
    }
    position = reader.position();
    return entry;
}

} // namespace zok
