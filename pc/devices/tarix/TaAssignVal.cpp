/*
 * Converts the assignment record to and from its 12 bytes, 4 + 4 + 2 + 2. toBytes and fromBytes
 * walk the fields in the same order, so a change to one has to be made in the other, and in the
 * comparison if a field is added.
 */
#include "devices/tarix/TaAssignVal.h"

#include "devices/tarix/services/TarixBytes.h"

namespace zok {

QByteArray TaAssignVal::toBytes() const
{
    tarix::ByteWriter writer;
    writer.writeUInt32(returnWord).writeUInt32(methodWord).writeUInt16(period).writeUInt16(flags);
    return writer.bytes();
}

TaAssignVal TaAssignVal::fromBytes(const QByteArray& blob)
{
    tarix::ByteReader reader(blob);
    TaAssignVal value;
    value.returnWord = reader.readUInt32();
    value.methodWord = reader.readUInt32();
    value.period = reader.readUInt16();
    value.flags = reader.readUInt16();
    return value;
}

bool TaAssignVal::operator==(const TaAssignVal& other) const
{
    return returnWord == other.returnWord && methodWord == other.methodWord && period == other.period &&
           flags == other.flags;
}

} // namespace zok
