#include "devices/dante/tests/table/DanteTableFixture.h"

#include "devices/dante/DanteDeviceSpecificsHaverstrand.h"
#include "devices/dante/DanteDeviceSpecificsQuembra.h"

#include <gtest/gtest.h>

namespace zok::tabletest {
namespace {

// The ConMon source id of the module whose MAC ends in that byte.
Body moduleSourceId(quint8 lastMacByte)
{
    return {0x00, 0x1d, 0xc1, 0xff, 0xfe, 0x0a, 0x0b, lastMacByte};
}

// A Haverstrand module whose firmware is being sent restarts and may come
// back under another Dante name: it is followed there. An idle one, and a
// Quembra module, are not awaited that way.
TEST_F(DanteTableTest, AHaverstrandModuleBackUnderANewNameIsRecordedInTheRenameMap)
{
    const DanteDeviceSpecificsHaverstrand haverstrand;
    const DanteDeviceSpecificsQuembra quembra;
    const struct
    {
        const char* name;
        quint8 mac;
        const DanteDeviceSpecifics* prototype;
    } amps[] = {{"Amp-H", 0x41, &haverstrand}, {"Amp-I", 0x42, &haverstrand}, {"Amp-Q", 0x43, &quembra}};
    for (const auto& amp : amps) {
        browse(QString::fromLatin1(amp.name), macText(amp.mac));
        manager->getDevice(QString::fromLatin1(amp.name))->setSpecifics(amp.prototype);
    }
    auto* sending = dynamic_cast<DanteDeviceSpecificsHaverstrand*>(manager->getDevice("Amp-H")->specifics());
    ASSERT_NE(sending, nullptr);
    sending->setFirmwareTransfer(true);
    takeEvents();

    for (const auto& amp : amps)
        status(QString::fromLatin1(amp.name) + "-new", versionsBody(0, 0), moduleSourceId(amp.mac));
    EXPECT_EQ(takeEvents(), QStringList({"status Amp-H", "status Amp-I", "status Amp-Q"}));
    EXPECT_EQ(sending->restartName, QStringLiteral("Amp-H-new"));
    EXPECT_TRUE(manager->getDevice("Amp-I")->specifics()->restartName.isEmpty());
    EXPECT_TRUE(manager->getDevice("Amp-Q")->specifics()->restartName.isEmpty());
    EXPECT_EQ(worker->renameMap, (QMap<QString, QString>{{QStringLiteral("Amp-H-new"), QStringLiteral("Amp-H")}}));

    // Found by its own name, nothing is renamed.
    status(QStringLiteral("Amp-H"), versionsBody(0, 0), moduleSourceId(0x41));
    EXPECT_EQ(sending->restartName, QStringLiteral("Amp-H-new"));
    EXPECT_EQ(worker->renameMap.size(), 1);
}

} // namespace
} // namespace zok::tabletest
