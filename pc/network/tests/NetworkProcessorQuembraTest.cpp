#include "network/NetworkProcessor.h"

#include "definitions/QuembraParameterDefinitionFile.h"
#include "devices/processor/ProcessorRegistry.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"
#include "model/Model.h"
#include "network/NetAudioMeter.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkMeterBank.h"
#include "network/NetworkProcessorButtons.h"
#include "network/NetworkScene.h"
#include "network/NetworkView.h"
#include "network/tests/NetworkSceneFixture.h"
#include "network/tests/ProcessorProducts.h"
#include "testing/TestSupport.h"

#include <QFile>
#include <QFontMetrics>
#include <QGraphicsTextItem>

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
        ZokDefinitionFile product;
        product.ident = QStringLiteral("KVQ7126");
        product.display_name = product.ident;
        product.acousticData = meteredAmplifier(4, 4);
        product.networkData = std::make_unique<NetworkData>();
        product.networkData->setDeviceType(NetworkDeviceType::Quembra);
        product.networkData->quembraParameters = parameters;
        DefinitionLibrary::instance()->addDefinition(product);

        view.resize(1000, 600);
        view.setModel(&model);
        amplifier = dynamic_cast<QuembraProcessor*>(createProcessor(QStringLiteral("KVQ7126"), &model));
        ASSERT_TRUE(amplifier);
        ASSERT_TRUE(amplifier->dataMap());
        model.addProcessor(amplifier);
        for (QGraphicsItem* each : view.scene()->items())
            if (auto* found = dynamic_cast<NetworkProcessor*>(each))
                item = found;
        ASSERT_TRUE(item);
        ASSERT_EQ(item->meterBank()->meters().size(), 8u);
    }

    void TearDown() override { view.setModel(nullptr); }

    NetworkLabelledMeter* meter(int position) const { return item->meterBank()->meters()[std::size_t(position)]; }
    QuembraParameter* parameter(const QString& path) const { return amplifier->getParameter(path); }
    std::vector<bool> inputsShown() const
    {
        std::vector<bool> shown;
        for (int i = 0; i < 4; ++i)
            shown.push_back(meter(i)->isVisible());
        return shown;
    }

    QWidget window;
    NetworkView view{&window};
    Model model;
    QuembraProcessor* amplifier = nullptr;
    NetworkProcessor* item = nullptr;
};

TEST_F(QuembraItem, TheTitleStartsAfterThePowerIndicator)
{
    const int h = QFontMetrics(QFont(QStringLiteral("Sans"), 9)).height();
    const double margin = dpiScale(6);
    EXPECT_EQ(item->titleItem()->x(), 2 * margin + h);
    ASSERT_TRUE(item->powerButton());
    EXPECT_EQ(item->powerButton()->x(), margin);
    EXPECT_EQ(item->titleBand(), QColor(166, 25, 46, 96));
    // Unbound, the indicator is hidden and draws no disc.
    EXPECT_FALSE(item->powerButton()->isVisible());
    EXPECT_FALSE(item->powerButton()->discColour().isValid());
}

TEST_F(QuembraItem, ThePowerIndicatorShowsTheAmplifiersState)
{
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
    ASSERT_EQ(item->meterBank()->routingParameterId, mode->id());
    struct Case
    {
        int mode;
        std::vector<bool> shown;
    };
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
    const QuembraParameter* mute = parameter(QStringLiteral("spkr/2/in_mute/enable"));
    ASSERT_TRUE(mute);
    EXPECT_EQ(meter(2)->muteParameterId, mute->id());
    item->valueChanged(mute->id(), QVariantList{1});
    EXPECT_TRUE(meter(2)->bar()->mutedLook());
    item->valueChanged(mute->id(), QVariantList{0});
    EXPECT_FALSE(meter(2)->bar()->mutedLook());
    const QuembraParameter* outputMute = parameter(QStringLiteral("spkr/1/out_mute/enable"));
    ASSERT_TRUE(outputMute);
    EXPECT_EQ(meter(5)->muteParameterId, outputMute->id());
}

TEST_F(QuembraItem, WithoutALinkGroupManagerNoLinkIsShown)
{
    for (const NetworkLabelledMeter* each : item->meterBank()->meters())
        EXPECT_EQ(each->channelLink(), nullptr);
}

} // namespace
