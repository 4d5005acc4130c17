// The Kestor driver test against the simulated Kestor loudspeaker as a process
// on loopback, reached over its direct link as the connection manager links it.
#include "service/dialogs/KestorDriverTestWidget.h"

#include "definitions/AcousticData.h"
#include "definitions/OperatingMode.h"
#include "devices/kestor/tests/link/KestorLinkFixture.h"
#include "testing/ShotFolder.h"

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <map>

namespace zok::kestortest {
namespace {

// The test's parameters: the function generator in the User segment, the
// band switches in the Device segment.
QString driverTestDefinition(const QString& statusSegment)
{
    // The fader's range of -60 to 0 given here is what the spin box and slider are later checked
    // against, so a change here moves those numbers too.
    QString text = definitionXml(param("input_funcgen_enable", "bool", "false", "false", "true")
                                     + param("input_funcgen_fader", "float", "-60", "-60", "0"),
                                 statusSegment);
    // The switches go in directly behind the opening tag. The tag has to match the generated text
    // to the quote marks: QString::replace leaves the text unchanged when it finds nothing, and
    // the test_* names would then be absent from the product.
    text.replace(QStringLiteral("<Segment name='Device'>"),
                 QStringLiteral("<Segment name='Device'>") + param("test_lf", "bool", "false", "false", "true")
                     + param("test_mf", "bool", "false", "false", "true")
                     + param("test_hf", "bool", "false", "false", "true"));
    return text;
}

// Each test starts with the widget open on a linked, settled device. Its effect is judged mostly
// from what the simulated loudspeaker heard after the mark, not from calls inside the widget.
class KestorDriverTest : public KestorLinks
{
protected:
    void SetUp() override
    {
        KestorLinks::SetUp();
        // The product again, with the test's parameters.
        writeProduct(productText(), driverTestDefinition(statusSegment()));
        // The library singleton is dropped after the product file has been rewritten, so the
        // instance() call below works on a new object instead of one that predates the new
        // parameters.
        DefinitionLibrary::deleteInstance();
        ZokDefinitionFile module;
        module.ident = bindingProduct();
        module.networkData = std::make_unique<NetworkData>();
        HangMode flown;
        flown.name = QStringLiteral("hang");
        module.hangModes.append(flown);
        DefinitionLibrary::instance()->addDefinition(module);

        sim = &startSim(QStringLiteral("127.0.0.2"));
        device = settledDevice(*sim);
        kestor = kestorOf(device);
        // address() dereferences this dictionary without a check. A fatal failure in SetUp also
        // keeps the test body from running, so no test gets that far without it.
        ASSERT_TRUE(kestor->parameterDictionary());
        // Taken after the link has settled but before the widget exists: the traffic of linking is
        // left out, while anything the widget sends from its constructor on is counted.
        mark = sim->size();
        widget = std::make_unique<KestorDriverTestWidget>(device, nullptr);
        widget->show();
    }

    void TearDown() override
    {
        // The widget works on the raw device pointer, so it has to go before the base class takes
        // the links down. If SetUp stopped early, the pointer is still null and reset() does
        // nothing.
        widget.reset();
        KestorLinks::TearDown();
    }

    // The application events the loudspeaker heard since the mark.
    std::vector<uint32_t> events() const
    {
        std::vector<uint32_t> values;
        for (const SimKestorProcess::Heard& message : sim->heard(mark))
            if (message.id == sim::kestorwire::TriggerApplicationEvent && message.payload.size() >= 2)
                values.push_back(message.payload.back());
        return values;
    }

    // The (group, id) -> value words of the first upload the loudspeaker was
    // sent since the mark, each one as often as it came. The upload ends where
    // its verification reads the values back.
    std::multimap<std::pair<int, int>, uint32_t> written() const
    {
        std::multimap<std::pair<int, int>, uint32_t> values;
        for (const SimKestorProcess::Heard& message : sim->heard(mark)) {
            // A read only ends the upload once a value has been collected. Reads that come before
            // the first write are passed over, otherwise the result would stay empty.
            if (message.id == sim::kestorwire::GetApplicationParameter && !values.empty())
                break;
            if (message.id != SetParameterId || message.payload.size() < 3)
                continue;
            // Word 0 is the first id, word 1 carries the group in bits 8 to 15, word 2 is the
            // first value, and further id and value pairs follow under the same group. The words
            // {5, 0x0300, 1, 6, 1} give (3, 5) -> 1 and (3, 6) -> 1. An id at the end without a
            // value is dropped by the loop condition.
            const int group = int((message.payload[1] >> 8) & 0xFF);
            values.emplace(std::make_pair(group, int(message.payload[0])), message.payload[2]);
            for (size_t i = 3; i + 1 < message.payload.size(); i += 2)
                values.emplace(std::make_pair(group, int(message.payload[i])), message.payload[i + 1]);
        }
        return values;
    }

    std::pair<int, int> address(const char* name) const
    {
        int group = 0;
        int id = 0;
        // EXPECT and not ASSERT, because gtest's fatal assertions cannot be used in a function
        // that returns a value. The test goes on after an unknown name, which the message shows.
        EXPECT_TRUE(ZOKDeviceParameterInterface::parseParameterName(*kestor->parameterDictionary(),
                                                                     QLatin1String(name), &group, &id))
            << name;
        return {group, id};
    }

    SimKestorProcess* sim = nullptr;
    DanteDevice* device = nullptr;
    DanteDeviceSpecificsKestor* kestor = nullptr;
    int mark = 0;
    std::unique_ptr<KestorDriverTestWidget> widget;
};

TEST_F(KestorDriverTest, QuickBandClicksGoInOneSyncWithTheGeneratorOn)
{
    const KestorDriverTestUi& ui = widget->form();
    EXPECT_TRUE(ui.pushButtonDriverTestOnOff->isEnabled());
    EXPECT_FALSE(ui.pushButtonLF->isEnabled());
    QTest::mouseClick(ui.pushButtonDriverTestOnOff, Qt::LeftButton);
    EXPECT_EQ(ui.pushButtonDriverTestOnOff->text(), QStringLiteral("On"));
    EXPECT_TRUE(ui.pushButtonLF->isEnabled());
    EXPECT_TRUE(ui.levelSlider->isEnabled());
    // The two clicks follow each other without a wait, so both changes are meant to fall into one
    // gathering time.
    QTest::mouseClick(ui.pushButtonLF, Qt::LeftButton);
    QTest::mouseClick(ui.pushButtonHF, Qt::LeftButton);
    saveShot(widget.get(), QStringLiteral("kestor-driver-test"));
    // Well past the gathering time and the sync.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return written().size() >= 3; }, 5000));
    testing::runEventLoopFor(1000);
    // One sync: the band values went out once.
    int bandUploads = 0;
    // Five words mean at least two values in one message: id, group word, 1, id, 1 for LF and HF
    // together. The generator's switch belongs to another segment and does not add to their
    // message. Had the bands gone out separately, each message would have three words and the
    // count would be 0; a repeated sync would make it 2.
    for (const SimKestorProcess::Heard& message : sim->heard(mark))
        if (message.id == SetParameterId && message.payload.size() >= 5 && message.payload[2] == 1u)
            ++bandUploads;
    EXPECT_EQ(bandUploads, 1);
    const auto values = written();
    EXPECT_EQ(values.size(), 3u);
    for (const char* name : {"ePID_USER_INPUT_FUNCGEN_ENABLE", "ePID_DEVICE_TEST_LF", "ePID_DEVICE_TEST_HF"}) {
        EXPECT_EQ(values.count(address(name)), 1u) << name;
        // The guard keeps find() from returning end(), which must not be dereferenced. A missing
        // or doubled value has already been reported by the line above.
        if (values.count(address(name)) == 1) {
            EXPECT_EQ(values.find(address(name))->second, 1u) << name;
        }
    }
    // MF was not clicked, so it must not be sent along, not even with its unchanged value.
    EXPECT_EQ(values.count(address("ePID_DEVICE_TEST_MF")), 0u);

    QTest::mouseClick(ui.pushButtonAuto, Qt::LeftButton);
    QTest::mouseClick(ui.pushButtonDriverTestOnOff, Qt::LeftButton);
    EXPECT_EQ(ui.pushButtonDriverTestOnOff->text(), QStringLiteral("Off"));
    EXPECT_FALSE(ui.pushButtonAuto->isEnabled());
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return events().size() >= 3; }, 3000));
    // Five clicks leave three events: 2 from switching on, 1 from switching off and a single 4
    // between them. The comparison covers the order as well as the number.
    EXPECT_EQ(events(), (std::vector<uint32_t>{2, 4, 1}));
}

TEST_F(KestorDriverTest, SpinBoxAndSliderFollowEachOtherInTenthsOfADecibel)
{
    const KestorDriverTestUi& ui = widget->form();
    EXPECT_EQ(ui.levelSpinBox->minimum(), -60.0);
    EXPECT_EQ(ui.levelSpinBox->maximum(), 0.0);
    EXPECT_EQ(ui.levelSpinBox->value(), -60.0);
    // The slider only holds integers, so it counts tenths: -60.0 dB is -600, and -59.5 dB is -595.
    EXPECT_EQ(ui.levelSlider->minimum(), -600);
    EXPECT_EQ(ui.levelSpinBox->suffix(), QStringLiteral(" dB"));
    ui.levelSpinBox->setValue(-59.5);
    EXPECT_EQ(ui.levelSlider->value(), -595);
    const auto [group, id] = address("ePID_USER_INPUT_FUNCGEN_FADER");
    // The event loop is not run after the change, so the value is still waiting in the map, which
    // is keyed by group and then by id. The check comes first because the lines below index both
    // levels.
    ASSERT_TRUE(widget->pendingValues().contains(group) && widget->pendingValues()[group].contains(id));
    EXPECT_FLOAT_EQ(widget->pendingValues()[group][id].toFloat(), -59.5f);
    ui.levelSlider->setValue(-300);
    EXPECT_DOUBLE_EQ(ui.levelSpinBox->value(), -30.0);
    EXPECT_FLOAT_EQ(widget->pendingValues()[group][id].toFloat(), -30.0f);
}

TEST_F(KestorDriverTest, AnOfflineDeviceDisablesTheSwitchAndARemovedOneEndsTheTest)
{
    const KestorDriverTestUi& ui = widget->form();
    QTest::mouseClick(ui.pushButtonDriverTestOnOff, Qt::LeftButton);
    // Only the flag is changed and the listeners are told by hand. The link to the simulated
    // loudspeaker stays up, so it can still hear what the widget sends afterwards.
    kestor->handshakeDone = false;
    device->notifyChanged(false, false);
    EXPECT_FALSE(ui.pushButtonDriverTestOnOff->isEnabled());
    EXPECT_FALSE(ui.pushButtonHF->isEnabled());
    EXPECT_FALSE(ui.levelSpinBox->isEnabled());
    kestor->handshakeDone = true;
    device->notifyChanged(false, false);
    EXPECT_TRUE(ui.pushButtonDriverTestOnOff->isEnabled());
    // Back online, the test is switched off first.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return events().size() >= 2; }, 3000));
    EXPECT_EQ(events(), (std::vector<uint32_t>{2, 1}));

    device->notifyRemoved();
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return events().size() >= 3; }, 3000));
    // The removal adds a second 1, although the test had already been switched off when the device
    // came back.
    EXPECT_EQ(events(), (std::vector<uint32_t>{2, 1, 1}));
    // Forgotten: closing sends nothing more.
    widget.reset();
    testing::runEventLoopFor(300);
    EXPECT_EQ(events().size(), 3u);
}

// A product whose first meter layout has no texts for the MF meter.
TEST(KestorDriverBands, AMeterLayoutWithoutTheMidTextsHidesTheMidButton)
{
    const quint64 model = kestorModelIds[2];
    const DanteDeviceSpecificsKestor prototype(maker(), model, 0);
    ZokDefinitionFile product;
    // The definition is filed under the product name of the same model that the device gets below,
    // which ties the two together.
    product.ident = prototype.productName();
    product.acousticData = std::make_unique<AcousticData>();
    OperatingMode mode;
    for (const char* ident : {"LF", "MF", "HF"}) {
        MeterDefinition meter;
        meter.ident = QLatin1String(ident);
        if (meter.ident != QLatin1String("MF")) {
            meter.display.name = QLatin1String(ident);
            meter.display.ref = QStringLiteral("Output");
        }
        mode.meters.outputs.append(meter);
    }
    product.acousticData->operatingModes.append(mode);
    DefinitionLibrary::instance()->addDefinition(product);
    DanteDevice device(QStringLiteral("Kestor-3"), QStringLiteral("Kestor-3"), QStringLiteral("00:1d:c1:0a:0b:33"));
    device.setSpecifics(&prototype);
    KestorDriverTestWidget widget(&device, nullptr);
    // isHidden() and not isVisible(): the widget is never shown, so isVisible() would be false for
    // all three buttons, whereas isHidden() is true only for one that was hidden explicitly.
    EXPECT_TRUE(widget.form().pushButtonMF->isHidden());
    EXPECT_FALSE(widget.form().pushButtonLF->isHidden());
    EXPECT_FALSE(widget.form().pushButtonHF->isHidden());
    // Not online: nothing to switch.
    EXPECT_FALSE(widget.form().pushButtonDriverTestOnOff->isEnabled());
    // This test has no fixture to clean up after it, and the product would otherwise stay in the
    // shared library for the tests that follow.
    DefinitionLibrary::deleteInstance();
}

} // namespace
} // namespace zok::kestortest
