/*
 * Runs the network view's item for one Quembra amplifier through its title, output modes, mutes,
 * status payloads, binding and busy time. SetUp registers a product built from the simulated
 * amplifier's parameter file, adds the amplifier to a model the view already shows, and picks the
 * resulting item out of the scene. The tests then feed the item directly with valueChanged and
 * metersUpdated, or act on the amplifier and its network device, and read the outcome from the
 * meters of the item's bank. In that bank positions 0 to 3 are the inputs and 4 to 7 the outputs.
 */
#include "network/NetworkProcessor.h"

#include "core/WorkspaceSettings.h"
#include "definitions/QuembraParameterDefinitionFile.h"
#include "devices/processor/ProcessorRegistry.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"
#include "model/Model.h"
#include "network/NetAudioMeter.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkMeterBank.h"
#include "network/NetworkMeterColours.h"
#include "model/AbstractNetworkDevice.h"
#include "panels/services/AudioMeterSettings.h"
#include "devices/quembra/QuembraMeters.h"
#include "network/NetworkProcessorButtons.h"
#include "network/NetworkScene.h"
#include "network/NetworkView.h"
#include "network/tests/NetworkSceneFixture.h"
#include "network/tests/ProcessorProducts.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGraphicsTextItem>

#include <cstring>

namespace {

using namespace zok;
using namespace zok::testing;

// The Quembra amplifier of the simulated one's parameter file, with four inputs and
// four outputs to meter, in the network view of a document.
class QuembraItem : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        initSonoplexisResources();
        registerQuembraProcessorClasses();
    }

    void SetUp() override
    {
        QFile file(QStringLiteral(SIM_QUEMBRA_DEFINITION));
        auto parameters = std::make_shared<QuembraParameterDefinitionFile>();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(parameters->read(QString::fromUtf8(file.readAll())));
        // The definition has to be in the library before createProcessor is called below, which is
        // given nothing but the ident and the model. The library is one shared instance, so the
        // product outlives the test and the next SetUp adds the same ident again.
        ZokDefinitionFile product;
        product.ident = QStringLiteral("KVQ7126");
        product.display_name = product.ident;
        product.acousticData = meteredAmplifier(4, 4);
        product.networkData = std::make_unique<NetworkData>();
        product.networkData->setDeviceType(NetworkDeviceType::Quembra);
        product.networkData->quembraParameters = parameters;
        DefinitionLibrary::instance()->addDefinition(product);

        view.resize(1000, 600);
        // The view gets the model while it is still empty, so the item has to come from the later
        // addProcessor and not from a first fill of the scene.
        view.setModel(&model);
        amplifier = dynamic_cast<QuembraProcessor*>(createProcessor(QStringLiteral("KVQ7126"), &model));
        ASSERT_TRUE(amplifier);
        ASSERT_TRUE(amplifier->dataMap());
        model.addProcessor(amplifier);
        // The scene also returns the item's children, such as its meters, so the cast picks out
        // the processor item. With one processor in the model there is one match; without a match
        // item stays null and the assertion below ends the set-up.
        for (QGraphicsItem* each : view.scene()->items())
            if (auto* found = dynamic_cast<NetworkProcessor*>(each))
                item = found;
        ASSERT_TRUE(item);
        ASSERT_EQ(item->meterBank()->meters().size(), 8u);
    }

    // Members die in reverse order, so the model goes before the view. Taking the model off the
    // view first keeps the view from holding one that is already destroyed.
    void TearDown() override { view.setModel(nullptr); }

    // The position must be 0 to 7, as the index is not checked. Output n, counted from 0, is at 4
    // + n.
    NetworkLabelledMeter* meter(int position) const { return item->meterBank()->meters()[std::size_t(position)]; }
    QuembraParameter* parameter(const QString& path) const { return amplifier->getParameter(path); }
    // Reads the visibility of the graphics items, which does not depend on a window being on
    // screen; the test of the output modes never shows one.
    std::vector<bool> inputsShown() const
    {
        std::vector<bool> shown;
        for (int i = 0; i < 4; ++i)
            shown.push_back(meter(i)->isVisible());
        return shown;
    }

    // The view is a child of the window and is declared after it, so it is destroyed first and
    // leaves the window's list of children before the window would delete it.
    QWidget window;
    NetworkView view{&window};
    Model model;
    QuembraProcessor* amplifier = nullptr;
    NetworkProcessor* item = nullptr;
};

TEST_F(QuembraItem, TheTitleStartsAfterThePowerIndicator)
{
    // The indicator is as wide as a line of this font is high and has a margin on either side.
    // With a margin of 6 and a line height of 14 the title would start at 2 * 6 + 14 = 26.
    const int h = QFontMetrics(QFont(QStringLiteral("Sans"), 9)).height();
    const double margin = dpiScale(6);
    EXPECT_EQ(item->titleItem()->x(), 2 * margin + h);
    ASSERT_TRUE(item->powerButton());
    EXPECT_EQ(item->powerButton()->x(), margin);
    EXPECT_EQ(item->titleBand(), QColor(166, 25, 46, 96));
    // Unbound, the indicator is hidden and draws no disc.
    EXPECT_FALSE(item->powerButton()->isVisible());
    EXPECT_FALSE(item->powerButton()->discColour().isValid());
    window.resize(1000, 400);
    view.resize(1000, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A picture for a look by eye, where SONOPLEXIS_SCREENSHOTS names a folder.
    if (const QString shots = qEnvironmentVariable("SONOPLEXIS_SCREENSHOTS"); !shots.isEmpty())
        view.grab().save(QDir(shots).filePath(QStringLiteral("network-quembra-item.png")));
}

TEST_F(QuembraItem, ThePowerIndicatorShowsTheAmplifiersState)
{
    // The disc has a colour only while connected: green when on, red when off. Disconnecting makes
    // the colour invalid again, whichever state was set last.
    ProcessorPowerButton* power = item->powerButton();
    power->setConnected(true);
    power->setOn(true);
    EXPECT_EQ(power->discColour(), QColor(145, 210, 145));
    power->setOn(false);
    EXPECT_EQ(power->discColour(), QColor(210, 145, 145));
    power->setConnected(false);
    EXPECT_FALSE(power->discColour().isValid());
}

TEST_F(QuembraItem, OutputModesJoinTheInputs)
{
    const QuembraParameter* mode = parameter(QLatin1String(QuembraDataMap::outputModePath));
    ASSERT_TRUE(mode);
    // The modes below are sent under this id, so the bank must already hold it as its routing
    // parameter.
    ASSERT_EQ(item->meterBank()->routingParameterId, mode->id());
    struct Case
    {
        int mode;
        std::vector<bool> shown;
    };
    // Mode 1 joins the second input to the first, mode 2 the fourth to the third, mode 3 does
    // both, and mode 4 leaves just the first. The cases run on the same item, so each starts from
    // the layout the one before it left; the closing 0 shows that hidden meters come back.
    const Case cases[] = {
        {0, {true, true, true, true}},  {1, {true, false, true, true}}, {2, {true, true, true, false}},
        {3, {true, false, true, false}}, {4, {true, false, false, false}}, {0, {true, true, true, true}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.mode);
        item->valueChanged(mode->id(), each.mode);
        EXPECT_EQ(inputsShown(), each.shown);
    }
}

TEST_F(QuembraItem, MutesFollowTheFirstElementAndOutputsNameTheirInputs)
{
    // Channels in parameter paths count from 0: spkr/2 belongs to input meter 2, and the output
    // mute of spkr/1 further down to meter 4 + 1 = 5.
    const QuembraParameter* mute = parameter(QStringLiteral("spkr/2/in_mute/enable"));
    ASSERT_TRUE(mute);
    EXPECT_EQ(meter(2)->muteParameterId, mute->id());
    // The value arrives as a list, and its first element decides the muted look.
    item->valueChanged(mute->id(), QVariantList{1});
    EXPECT_TRUE(meter(2)->bar()->mutedLook());
    item->valueChanged(mute->id(), QVariantList{0});
    EXPECT_FALSE(meter(2)->bar()->mutedLook());
    const QuembraParameter* outputMute = parameter(QStringLiteral("spkr/1/out_mute/enable"));
    ASSERT_TRUE(outputMute);
    EXPECT_EQ(meter(5)->muteParameterId, outputMute->id());
}

// Status bytes of floats, as the amplifier sends them.
QByteArray floats(const std::vector<float>& values)
{
    QByteArray bytes;
    for (float value : values) {
        // The float's bits are copied into an integer and written out lowest byte first, so the
        // result does not depend on the byte order of the machine. For example -1.0f is 0xBF800000
        // and becomes 00 00 80 BF.
        quint32 word = 0;
        std::memcpy(&word, &value, sizeof word);
        for (int b = 0; b < 4; ++b)
            bytes.append(char((word >> (8 * b)) & 0xFF));
    }
    return bytes;
}

TEST_F(QuembraItem, StatusPayloadsFeedTheBars)
{
    amplifier->networkDevice()->setDevice("00:11:22:33:44:55:66:77:88:99:AA:BB", "Stage");
    // Bound but not yet attached: the next look at the binding attaches the feed.
    item->onlineDeviceChanged();
    ASSERT_TRUE(item->isAttached());
    // The payloads the item listens to: the amplifier's status, then the speakers'
    // of channels 0 to 3.
    int basePayload = -1;
    std::vector<int> speakerPayloads;
    // Listeners exist only once the item is attached, so this search has to follow the binding
    // above. Payloads that nobody listens to are passed over.
    for (QuembraMeters* meters : amplifier->dataMap()->meters()) {
        if (!meters->hasListeners())
            continue;
        if (meters->isBase())
            basePayload = meters->payloadId();
        else
            speakerPayloads.push_back(meters->payloadId());
    }
    ASSERT_EQ(speakerPayloads.size(), 4u);
    // The second speaker payload belongs to channel 1, whose output is meter 5.
    const int speakerPayload = speakerPayloads[1];
    ASSERT_GE(basePayload, 0);
    ASSERT_GE(speakerPayload, 0);

    // A scale wide enough for every value sent.
    AudioMeterSettings wide;
    wide.top = 20;
    wide.bottom = -60;
    wide.reductionMaximum = 60;
    for (NetworkLabelledMeter* each : item->meterBank()->meters())
        each->bar()->applySettings(wide);

    // This is a separate object with the payload id of the one in the data map, so the item must
    // accept it by what it carries and not by its address. It needs 22 records because the highest
    // index filled below is 18 + 3 = 21.
    QuembraMeters status(0, basePayload, true);
    for (int i = 0; i < 22; ++i)
        status.addRecord(-60, 20, QuembraMeters::floatWidthCode);
    std::vector<float> values(22, 0.0f);
    values[0] = -1;
    for (int k = 0; k < 4; ++k) {
        values[std::size_t(6 + k)] = float(-10 - k);
        values[std::size_t(10 + k)] = float(-20 - k);
        values[std::size_t(18 + k)] = float(-30 - k);
    }
    // Input selections 0, 1, 2 and one of no pair.
    values[14] = 0;
    values[15] = 1;
    values[16] = 2;
    values[17] = 5;
    // The payload is decoded first, since metersUpdated passes on only the object and the item
    // reads the levels from it.
    status.update(floats(values));
    item->metersUpdated(&status);
    EXPECT_EQ(meter(0)->bar()->level(), -10.0);
    EXPECT_EQ(meter(1)->bar()->level(), -21.0);
    EXPECT_EQ(meter(2)->bar()->level(), -12.0);
    EXPECT_EQ(meter(3)->bar()->level(), -1.0);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(meter(4 + k)->bar()->level(), -30.0 - k);

    // The speaker's two reductions together, compressed above 40.
    QuembraMeters speaker(1, speakerPayload, false);
    for (int i = 0; i < 14; ++i)
        speaker.addRecord(0, 100, QuembraMeters::floatWidthCode);
    std::vector<float> reductions(14, 0.0f);
    // 25 + 35 = 60, and the 20 above 40 shrink to 5, which gives 45. With 25 + 5 = 30 the sum
    // stays below 40 and is shown as it is.
    reductions[12] = 25;
    reductions[13] = 35;
    speaker.update(floats(reductions));
    item->metersUpdated(&speaker);
    EXPECT_DOUBLE_EQ(meter(5)->bar()->reduction(), 45.0);
    reductions[13] = 5;
    speaker.update(floats(reductions));
    item->metersUpdated(&speaker);
    EXPECT_DOUBLE_EQ(meter(5)->bar()->reduction(), 30.0);

    // Unbound, the feed stops and the bars drop back.
    amplifier->networkDevice()->clearDevice();
    // Clearing the device is enough to detach the item; unlike the binding, it needs no call of
    // onlineDeviceChanged here.
    EXPECT_FALSE(item->isAttached());
    EXPECT_TRUE(meter(0)->bar()->flags() & NetworkMeterFlag::Inactive);
    EXPECT_FALSE(item->powerButton()->isVisible());
}

TEST_F(QuembraItem, TheAmplifierMakesItBusyAndAnOutputOpensItsInput)
{
    // A double click is observed through this action, known by its object name in the view's
    // window. The lambda reads the action's data while it is being triggered, so the item must set
    // the data before it triggers.
    auto* editAction = new QAction(&window);
    editAction->setObjectName(QStringLiteral("actionEditProcessor"));
    window.addAction(editAction);
    window.show();
    QVariantList data;
    QObject::connect(editAction, &QAction::triggered, [&] { data << editAction->data(); });

    // A duration above 0 disables the item and marks its title; 0 ends that at once, without
    // waiting for the 5000 to run out. A double click in between is dropped, not kept for later.
    emit amplifier->deviceBusyForDuration(5000);
    EXPECT_FALSE(item->isInterfaceEnabled());
    EXPECT_TRUE(item->titleItem()->toPlainText().endsWith(QLatin1String(" -- BUSY --")));
    emit meter(6)->doubleClicked();
    EXPECT_TRUE(data.isEmpty());
    emit amplifier->deviceBusyForDuration(0);
    EXPECT_TRUE(item->isInterfaceEnabled());

    emit meter(6)->doubleClicked();
    ASSERT_EQ(data.size(), 1);
    // Meter 6 is the third output, and channels count from 1 here, so it opens input 6 - 4 + 1 =
    // 3.
    EXPECT_EQ(data.first().value<AudioChannelInfo>(), AudioChannelInfo::input(3));
}

// channelLink may be null, so its callers have to check it; here that holds for each of the eight
// meters.
TEST_F(QuembraItem, WithoutALinkGroupManagerNoLinkIsShown)
{
    for (const NetworkLabelledMeter* each : item->meterBank()->meters())
        EXPECT_EQ(each->channelLink(), nullptr);
}

} // namespace
