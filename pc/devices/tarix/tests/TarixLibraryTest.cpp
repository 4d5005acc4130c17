/*
 * Checks that initTarixLibrary makes the value types known to Qt's meta-type system, and that an
 * assignment survives its trip through bytes. Registration is state of the whole process, so the
 * first test has to hold whether or not another test has initialized the library before it.
 */
#include "devices/tarix/TIPMessage.h"
#include "devices/tarix/TaAssignVal.h"
#include "devices/tarix/TarixLibrary.h"
#include "devices/tarix/WEXApacket.h"
#include "devices/tarix/services/TaVal.h"
#include "testing/MessageCapture.h"

#include <QMetaType>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

using namespace zok;

TEST(TarixLibrary, RegistersTheValueTypesOnce)
{
    QStringList lines;
    {
        zok::testing::MessageCapture capture;
        initTarixLibrary();
        initTarixLibrary();
        lines = capture.lines;
    }
    // Once per process: a test that ran before may have made the first call.
    EXPECT_LE(lines.size(), 1);
    // Empty when an earlier test already initialized the library; otherwise the first of the two
    // calls logged and the second stayed silent.
    if (!lines.isEmpty())
        EXPECT_EQ(lines.first(), "TARIX LIBRARY INITIALIZED");
    {
        zok::testing::MessageCapture capture;
        initTarixLibrary();
        EXPECT_TRUE(capture.lines.isEmpty());
    }
    // Each pair compares the id found by name at run time with the id of the C++ type. The names
    // carry no zok:: prefix, so they must be registered under exactly these strings; an
    // unregistered name would give QMetaType::UnknownType.
    const std::pair<const char*, int> types[] = {
        {"TarixMessage", qMetaTypeId<TarixMessage>()}, {"TIPMessage", qMetaTypeId<TIPMessage>()},
        {"TIPMsgData", qMetaTypeId<TIPMsgData>()},     {"WEXApacket", qMetaTypeId<WEXApacket>()},
        {"TaVal", qMetaTypeId<TaVal>()},               {"TaAssignVal", qMetaTypeId<TaAssignVal>()},
        {"TarixObjRef", qMetaTypeId<TarixObjRef>()},   {"tarix::MethodCode::ty", qMetaTypeId<tarix::MethodCode::ty>()},
    };
    for (const auto& [name, id] : types)
        EXPECT_EQ(QMetaType::type(name), id) << name;

    const TIPMsgData frame(TIPMessage::networkFrame('H'));
    EXPECT_EQ(QVariant::fromValue(frame).value<TIPMsgData>().bytes(), frame.bytes());
}

TEST(TaAssignVal, TwelveBytesBigEndian)
{
    TaAssignVal value;
    value.returnWord = 0xFF0000AF;
    value.methodWord = 0x03010003;
    value.period = 500;
    value.flags = 1;
    // The literals join into one hex string, split by field: 4 + 4 + 2 + 2 bytes. The period 500
    // is 0x01F4, so 01 comes first.
    EXPECT_EQ(value.toBytes(), QByteArray::fromHex("ff0000af" "03010003" "01f4" "0001"));
    EXPECT_EQ(TaAssignVal::fromBytes(value.toBytes()), value);

    // A FlushAssign's eight bytes: period and flags read as 0.
    const TaAssignVal flush = TaAssignVal::fromBytes(value.toBytes().left(8));
    EXPECT_EQ(flush.methodWord, 0x03010003u);
    EXPECT_EQ(flush.period, 0);
    EXPECT_EQ(flush.flags, 0);
}

} // namespace
