/*
 * Binds devices by name and checks what becomes of the binding's input type. The fixture brings up
 * the simulated manager and the lookup, each test then fills the table through simulate, and a
 * binding asks for a device by its name. A Kestor device without the mode switches the input to
 * "auto". A name the table does not hold leaves the input as it was set.
 */
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManagerListener.h"
#include "devices/dante/tests/DanteManagerFixture.h"
#include "devices/dante/tests/DanteRecordTestSpecifics.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "devices/kestor/KestorConnectionManager.h"
#include "model/NetworkDanteDevice.h"
#include "model/NetworkFamilyDevices.h"

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

struct NoListener : DanteManagerListener
{
    void danteStopped() override {}
    void danteStarted() override {}
    void deviceAdded(DanteDevice*) override {}
    void deviceRemoved(DanteDevice*) override {}
    void deviceChanged(DanteDevice*) override {}
};

// The bindings ask the Dante device manager's simulated table, through the lookup
// the Kestor line's connection manager installs.
class BindingInputType : public dantetest::DanteManagerFixture<NoListener>
{
protected:
    void SetUp() override
    {
        DanteManagerFixture::SetUp();
        KestorConnectionManager::instance();
        settings->setValue("internal", true);
        settings->setValue("debugDeviceList", true);
    }

    // The table's size before the insert goes into the third argument, so the first device gets 0
    // and the second 1.
    void simulate(const QString& name, const DanteDeviceSpecifics& specifics)
    {
        auto* device = new DanteDevice(name, name, QStringLiteral("00:1d:c1:00:00:%1").arg(worker->simulatedTable.size()));
        ASSERT_TRUE(device->setSpecifics(&specifics));
        worker->simulatedTable.insert(name, device);
    }
};

TEST_F(BindingInputType, AKestorDeviceWithoutTheModeInItsDictionaryMakesTheInputAutomatic)
{
    const DanteDeviceSpecificsKestor kestor(0x4B45, 0x4B31, 0);
    // The bytes c3 bc are the UTF-8 form of ü. The escape ends before the h, which is no hex
    // digit.
    const QString stage = QString::fromUtf8("B\xc3\xbchne-3");
    simulate(stage, kestor);
    simulate(QStringLiteral("Plain"), recordtest::BareSpecifics());

    NetworkDanteDevice bound(nullptr);
    bound.setInputType("analog");
    ASSERT_TRUE(bound.setDeviceFromTexts(QStringLiteral("id-3"), stage));
    EXPECT_EQ(bound.inputType(), "auto");

    NetworkTarixDevice tarix(nullptr);
    tarix.setInputType("net");
    tarix.setDevice("id-4", "Plain");
    EXPECT_EQ(tarix.inputType(), "net");

    NetworkDanteDevice absent(nullptr);
    absent.setInputType("dante");
    absent.setDevice("id-5", "Nowhere");
    EXPECT_EQ(absent.inputType(), "dante");
}

TEST_F(BindingInputType, AKestorDeviceWhoseModeCannotBeReadLeavesTheInputAlone)
{
    DanteDeviceSpecificsKestor kestor(0x4B45, 0x4B31, 0);
    // Listing the name is the one difference from the Kestor device of the test above. The mode
    // then counts as present, and with no value to read, "analog" has to survive instead of
    // turning to "auto".
    kestor.dictionaryNames.insert(QStringLiteral("ePID_DEVICE_INPUT_MODE"));
    simulate(QStringLiteral("Listed"), kestor);
    NetworkDanteDevice bound(nullptr);
    bound.setInputType("analog");
    bound.setDevice("id-6", "Listed");
    EXPECT_EQ(bound.inputType(), "analog");
}

} // namespace
} // namespace zok::testing
