#include "core/WorkspaceSettings.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/HaverstrandSyncPrompts.h"
#include "devices/haverstrand/HvParameter.h"
#include "devices/haverstrand/tests/SimAmplifierProcess.h"
#include "devices/processor/ProcessorRegistry.h"
#include "devices/processor/SynchroMessageBox.h"
#include "devices/processor/TovraModels.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/tests/EveryFamilyFixture.h"
#include "devices/processor/tests/SynchroAnswer.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraDeviceState.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"
#include "devices/quembra/QuembraSyncPrompts.h"
#include "devices/quembra/vospa/tests/SimAmpProcess.h"
#include "devices/tarix/OnlineDevice.h"
#include "devices/tarix/TarixMethodCode.h"
#include "devices/tarix/tests/link/SimTarixProcess.h"
#include "devices/tarix/tests/online/OnlineTestSupport.h"
#include "model/AbstractNetworkDevice.h"
#include "model/DocumentFile.h"
#include "model/DocumentReader.h"
#include "model/LoadErrors.h"
#include "model/Model.h"
#include "win/IpHelper.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace zok::testing {
namespace {

using tarix::MethodCode;
namespace amp = tovraAmp;

const QString kv72Key = QStringLiteral("00:1D:C1:0A:0B:02");
const QString kvq7116Key = QStringLiteral("00:1D:C1:0A:0B:03");
const QString quembraUid = QStringLiteral("0a:0b:0c:0d:0e:0f:10:11:12:13:14:15");
const QString haverstrandSerial = QStringLiteral("2226000001");
const QString trimPath = QStringLiteral("ampli/dir_mode/trim");
constexpr int outputGainObject = 301;
constexpr int outputGainMethod = 1;
const QRegularExpression trimPut = vospa_test::rx(QStringLiteral("^rx primary type=0 code=3 .*path=ampli/dir_mode payload="));

// A project with one processor of each family, each bound to its simulated device on
// loopback; the design is pushed wherever it differs.
class EveryFamilyOnline : public EveryFamily
{
protected:
    void SetUp() override
    {
        EveryFamily::SetUp();
        win::setNeighbourTable(&neighbours);
        ASSERT_TRUE(quembraSim.running());
        settings->setValue(QStringLiteral("vospa/targets"), QStringLiteral("127.0.0.1:%1").arg(quembraSim.primaryPort));
        settings->setValue(QStringLiteral("vospa/bindPort"), 0);
        ASSERT_TRUE(haverstrandSim.started());
        settings->setValue(QStringLiteral("haverstrand/targets"), haverstrandSim.mdnsTarget());
        settings->setValue(QStringLiteral("haverstrand/bindPort"), 0);
        HaverstrandSyncPrompts prompts;
        prompts.ask = [](const QString&, const SynchroInfo&, QObject* context, std::function<void(int)> answered) {
            QTimer::singleShot(0, context, [answered] { answered(SynchroMessageBox::PushChoice); });
        };
        prompts.tell = [this](const QString& title, const QString& text) { failures << title + ": " + text; };
        prompts.buttonsHeld = [] { return false; };
        setHaverstrandSyncPrompts(prompts);
        setQuembraSyncPrompts({[](const QString&, const SynchroInfo&, QuembraDeviceState&) { return int(QuembraDeviceState::Pushed); },
                               [this](const QString& title, const QString& text) { failures << title + ": " + text; }});
        ASSERT_TRUE(folder.isValid());
    }

    void TearDown() override
    {
        document.processors().clear();
        if (QuembraManager* manager = QuembraManager::existingInstance())
            manager->networkDisconnect();
        if (HaverstrandDeviceManager* manager = HaverstrandDeviceManager::existingInstance())
            manager->networkDisconnect();
        vospa_test::pause(50);
        setQuembraSyncPrompts({});
        setHaverstrandSyncPrompts({});
        win::setNeighbourTable(nullptr);
        EveryFamily::TearDown();
    }

    // The project as the user saved it: bindings to the three devices, a changed value
    // on each processor.
    QString savedProject()
    {
        Model design;
        const struct
        {
            const char* product;
            QString key;
        } processors[] = {{"KV72", kv72Key},
                          {"KVQ7116", kvq7116Key},
                          {"KVQ7126", quembraUid},
                          {"KVQ7111D", haverstrandSerial}};
        for (const auto& item : processors) {
            Processor* processor = createProcessor(QLatin1String(item.product), &design);
            if (!processor || !processor->networkDevice()
                || !processor->networkDevice()->setDeviceFromTexts(item.key, QLatin1String(item.product)))
                return QString();
            design.addProcessor(processor);
        }
        auto root = createDocumentElement();
        root->addChildElement(design.toXml().release());
        const QString path = folder.filePath(QStringLiteral("online.zoksonoplexis"));
        return writeDocumentFile(*root, juce::File(path.toStdString())) ? path : QString();
    }

    // The main window's document opens the project online and finds the devices.
    bool openOnline(const QString& path)
    {
        document.setCurrent(true);
        auto root = parseDocumentFile(juce::File(path.toStdString()), errors);
        if (!root || !DocumentReader(&document).readDocument(*root, errors))
            return false;
        discoverAmps(tarixSim, {"Amp1", "Amp2"});
        QuembraManager* manager = QuembraManager::instance();
        manager->discovery().startDiscovery();
        manager->networkStarted();
        HaverstrandDeviceManager::instance()->networkConnect();
        for (const QString& key : {kv72Key, kvq7116Key}) {
            OnlineDevice* device = OnlineDeviceManager::instance()->findTarixDevice(key);
            if (!device)
                return false;
            device->connectDevice();
        }
        return true;
    }

    // Every processor of the document follows its device, its comparison done.
    bool allBound()
    {
        auto* kv72 = processor<ProcessorKV72>(0);
        auto* kvq7116 = processor<AmplifierKVQ7116>(1);
        auto* kvq7126 = processor<AmplifierKVQ7126>(2);
        auto* kvq7111 = processor<AmplifierKVQ7111>(3);
        if (!kv72 || !kvq7116 || !kvq7126 || !kvq7111)
            return false;
        OnlineDevice* kv72Device = OnlineDeviceManager::instance()->findTarixDevice(kv72Key);
        OnlineDevice* kvq7116Device = OnlineDeviceManager::instance()->findTarixDevice(kvq7116Key);
        return vospa_test::waitUntil(
            [&] {
                QuembraDevice* quembraDevice = QuembraManager::instance()->deviceByUid(quembraUid);
                return kv72->onlineDevice() == kv72Device && kvq7116->onlineDevice() == kvq7116Device && quembraDevice
                       && kvq7126->device() == quembraDevice && kvq7126->dataMap()->device() == quembraDevice
                       && kvq7126->deviceState() == nullptr && kvq7111->device()
                       && kvq7111->dataMap()->device() == kvq7111->device() && kvq7111->deviceState() == nullptr;
            },
            15000);
    }

    template <typename Class>
    Class* processor(size_t index) const
    {
        return dynamic_cast<Class*>(document.processors().processors().at(index));
    }

    int setParamsAt(int amp) const
    {
        int count = 0;
        for (const WireMessage& message : messagesAtSim(tarixSim, amp))
            count += message.code == MethodCode::SetParam && message.object == outputGainObject
                     && message.methodIndex == outputGainMethod;
        return count;
    }

    // The last output gain the amplifier was sent, in the wire's 16-bit field.
    quint16 lastGainAt(int amp) const
    {
        const QVector<WireMessage> sent = messagesAtSim(tarixSim, amp);
        const auto last = std::find_if(sent.rbegin(), sent.rend(), [](const WireMessage& message) {
            return message.code == MethodCode::SetParam && message.object == outputGainObject
                   && message.methodIndex == outputGainMethod;
        });
        return last == sent.rend() ? 0 : last->value;
    }

    const QHash<win::IPAddr, quint64> neighbours{{0x7F000002, 0x001DC10A0B02ull}, {0x7F000003, 0x001DC10A0B03ull}};
    SimTarixProcess tarixSim{{"address=127.0.0.2;name=Amp1;modelname=KV72;devname=KV72;firmware=1638;params=" +
                                  tovraAmpProductPath(),
                              "address=127.0.0.3;name=Amp2;modelname=KVQ7116;devname=KVQ7116;firmware=1638;params=" +
                                  tovraAmpProductPath()}};
    SimAmplifierProcess haverstrandSim;
    vospa_test::SimAmpProcess quembraSim{{QStringLiteral("--definition=" SIM_QUEMBRA_DEFINITION),
                                          QStringLiteral("--heartbeat-ms=100"),
                                          QStringLiteral("--uid=0a0b0c0d0e0f101112131415")}};
    SynchroAnswer answer{SynchroMessageBox::PushChoice};
    QTemporaryDir folder;
    Model document;
    LoadErrors errors;
    QStringList failures;
};

TEST_F(EveryFamilyOnline, TheOpenedProjectBindsEachProcessorAndWritesReachTheirDevices)
{
    const QString path = savedProject();
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(openOnline(path));
    auto* kv72 = processor<ProcessorKV72>(0);
    auto* kvq7116 = processor<AmplifierKVQ7116>(1);
    auto* kvq7126 = processor<AmplifierKVQ7126>(2);
    ASSERT_TRUE(kv72 && kvq7116 && kvq7126);

    ASSERT_TRUE(allBound());
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();

    // A Tarix SetParam to each Tovra device.
    const int kv72Sent = setParamsAt(0);
    const int kvq7116Sent = setParamsAt(1);
    ASSERT_TRUE(kv72->paramMap()->output(0)->setParam(amp::output(0).gain(), -12.0f, ParamManagerI::FromProgram, false));
    ASSERT_TRUE(kvq7116->paramMap()->output(0)->setParam(amp::output(0).gain(), -6.0f, ParamManagerI::FromProgram, false));
    ASSERT_TRUE(tarixSim.waitFor([&] { return setParamsAt(0) > kv72Sent && setParamsAt(1) > kvq7116Sent; }, 5000));
    EXPECT_EQ(lastGainAt(0), quint16(-2400));
    EXPECT_EQ(lastGainAt(1), quint16(-1200));

    // A CoAP PUT of the trim's resource to the Quembra amplifier.
    const int puts = quembraSim.count(trimPut);
    kvq7126->getParameter(trimPath)->setValue(-9);
    EXPECT_TRUE(vospa_test::waitUntil([&] { return quembraSim.count(trimPut) > puts; }, 5000));

    // A "SET" line to the Haverstrand amplifier.
    auto* kvq7111 = processor<AmplifierKVQ7111>(3);
    ASSERT_NE(kvq7111, nullptr);
    const int heard = haverstrandSim.allLines().size();
    HvParameter* gain = kvq7111->dataMap()->getParameter(QStringLiteral("OUT-1.GAIN"));
    ASSERT_NE(gain, nullptr);
    gain->setValue(-9.0f);
    EXPECT_GE(haverstrandSim.waitFor(QStringLiteral("rx"), QStringLiteral("SET OUT-1.GAIN -9"), 5000, heard), 0)
        << haverstrandSim.printed();
}

TEST_F(EveryFamilyOnline, CopiesHeldForUndoLeaveTheDevicesAloneAndRestoredOnesBindAgain)
{
    const QString path = savedProject();
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(openOnline(path));
    ASSERT_TRUE(allBound());

    // What undo keeps of the document.
    Model snapshot(document);
    auto* heldKv72 = dynamic_cast<ProcessorKV72*>(snapshot.processors().processors().at(0));
    auto* heldKvq7126 = dynamic_cast<AmplifierKVQ7126*>(snapshot.processors().processors().at(2));
    ASSERT_TRUE(heldKv72 && heldKvq7126);
    QuembraDevice* quembraDevice = QuembraManager::instance()->deviceByUid(quembraUid);
    // The managers announce the devices again.
    heldKvq7126->deviceChanged(quembraDevice);
    heldKvq7126->deviceAdded(quembraDevice);
    heldKv72->updateDeviceBinding();
    auto* heldKvq7111 = dynamic_cast<AmplifierKVQ7111*>(snapshot.processors().processors().at(3));
    ASSERT_NE(heldKvq7111, nullptr);
    heldKvq7111->deviceAdded(HaverstrandDeviceManager::instance()->findDevice(haverstrandSerial));
    EXPECT_EQ(heldKvq7111->device(), nullptr);
    EXPECT_EQ(heldKv72->onlineDevice(), nullptr);
    EXPECT_EQ(heldKvq7126->device(), nullptr);
    EXPECT_EQ(heldKvq7126->dataMap()->device(), nullptr);

    const int kv72Sent = setParamsAt(0);
    const int puts = quembraSim.count(trimPut);
    ASSERT_TRUE(heldKv72->paramMap()->output(0)->setParam(amp::output(0).gain(), -30.0f, ParamManagerI::FromProgram, false));
    heldKvq7126->getParameter(trimPath)->setValue(-20);
    // The live processors' writes come after the held ones' would have.
    auto* kv72 = processor<ProcessorKV72>(0);
    ASSERT_TRUE(kv72->paramMap()->output(0)->setParam(amp::output(0).gain(), -3.0f, ParamManagerI::FromProgram, false));
    processor<AmplifierKVQ7126>(2)->getParameter(trimPath)->setValue(-1);
    ASSERT_TRUE(tarixSim.waitFor([&] { return setParamsAt(0) > kv72Sent; }, 5000));
    ASSERT_TRUE(vospa_test::waitUntil([&] { return quembraSim.count(trimPut) > puts; }, 5000));
    vospa_test::pause(300);
    EXPECT_EQ(setParamsAt(0), kv72Sent + 1);
    EXPECT_EQ(lastGainAt(0), quint16(-600));
    EXPECT_EQ(quembraSim.count(trimPut), puts + 1);

    // Restored, the main window's document binds its processors again.
    document.copyFrom(snapshot);
    EXPECT_TRUE(allBound());
}

} // namespace
} // namespace zok::testing
