/*
 * Tests how a processor and a simulated amplifier agree on values and Sablinks when they are
 * bound. The fixture writes a product with two blobs, registers it, and maps the simulator's
 * address to a MAC that the processor's network-device node names. A test prepares the device
 * through simulator commands, calls bind, and then inspects the messages that arrived or the state
 * of the processor. SynchroAnswer stands in for the user at the synchronisation question, so it
 * has to exist before bind.
 */
#include "devices/processor/OEMBlobSectionSablinks.h"
#include "devices/processor/OnlineDeviceState.h"
#include "devices/processor/Sablink.h"
#include "devices/processor/SynchroMessageBox.h"
#include "devices/processor/TovraModels.h"
#include "devices/processor/services/OEMBlob.h"
#include "devices/processor/tests/CabinetSablink.h"
#include "devices/processor/tests/SablinkTestProcessor.h"
#include "devices/processor/tests/SynchroAnswer.h"
#include "devices/processor/tests/TovraProcessorFixture.h"
#include "devices/processor/tests/TovraTestProduct.h"
#include "devices/tarix/OnlineDevice.h"
#include "devices/tarix/TarixMethodCode.h"
#include "devices/tarix/tests/online/OnlineTestSupport.h"
#include "model/AbstractNetworkDevice.h"
#include "model/LoadErrors.h"
#include "win/IpHelper.h"

#include <QFile>
#include <QTemporaryDir>

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <memory>

namespace zok::testing::synchroOnDevice {
namespace {

using tarix::MethodCode;

// The same number as the value in the neighbours table below, 0x001DC10A0B02; the two must change
// together.
const QString macKey = QStringLiteral("00:1D:C1:0A:0B:02");
const QString cabinetId = cabinetSablinkId();

// Tarix addresses of the blobs: the one the program writes, the one it reads.
constexpr int settingsBlobObject = 3;
constexpr int settingsBlobMethod = 2;
constexpr int deviceBlobObject = 5;
constexpr int deviceBlobMethod = 1;
// Output 3's gain, which no Sablink owns.
constexpr int outputGainObject = 501;
constexpr int outputGainMethod = 1;

// The processor of the Sablink tests with a device name and both blobs.
QString blobProductPath()
{
    // Static, so the folder and the product in it last until the process ends. The file is written
    // on the first call, and later calls return the same path.
    static QTemporaryDir folder;
    static const QString path = [] {
        QFile source(sablinkProductPath());
        if (!source.open(QIODevice::ReadOnly))
            return QString();
        QString text = QString::fromUtf8(source.readAll());
        // The new text starts inside the object that holds Standby and closes it, then adds two
        // objects. The last one is left open on purpose: the closing tag that followed Standby in
        // the source now closes it.
        text.replace(QStringLiteral(R"(<Param name="Standby" method="1" type="Bool"/>)"),
                     QStringLiteral(R"(<Param name="Standby" method="1" type="Bool"/>
          <Param name="OEM Data Blob" method="2" type="Blob" min="0" max="512"/>
        </Object>
        <Object name="Device" offset="4">
          <Param name="Name" method="1" type="Blob" ctype="string" min="0" max="32"/>
        </Object>
        <Object name="OEM" offset="5">
          <Param name="Data Blob" method="1" type="Blob" rw="r" min="0" max="512"/>)"));
        const QString written = folder.filePath(QStringLiteral("tovra-blob-product.xml"));
        QFile file(written);
        // An empty path reports the failure; opening the product in SetUp then fails and stops the
        // test.
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
            return QString();
        return written;
    }();
    return path;
}

QByteArray toBytes(const OEMBytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
}


// A simulated KV72 with both blobs, found by discovery, and a processor of the document
// whose network-device node names it.
class TovraSynchroOnDevice : public TovraProcessors
{
protected:
    // The definition has to be registered before the processor is built, because the processor
    // takes its parameter map from it. The simulator is a member and is already constructed with
    // the same product by the time this runs.
    void SetUp() override
    {
        TovraProcessors::SetUp();
        DefinitionLibrary::instance()->unload();
        QFile product(blobProductPath());
        ASSERT_TRUE(product.open(QIODevice::ReadOnly));
        ASSERT_TRUE(addTovraDefinition(QStringLiteral("KV72"), QString::fromUtf8(product.readAll())));
        ASSERT_TRUE(installCabinetSablink());
        // The table is handed over as a pointer to a member of the fixture, so TearDown has to
        // withdraw it before the fixture is destroyed.
        win::setNeighbourTable(&neighbours);
        processor = std::make_unique<ProcessorKV72>(nullptr);
        ASSERT_NE(processor->paramMap(), nullptr);
        ASSERT_TRUE(processor->networkDevice()->setDeviceFromTexts(macKey, QStringLiteral("Stage")));
    }

    void TearDown() override
    {
        // Released while the definitions and the cabinet it was built with are still installed.
        processor.reset();
        removeCabinetSablink();
        TovraProcessors::TearDown();
        win::setNeighbourTable(nullptr);
    }

    // Discovers the amplifier, looks it up by its MAC, and lets the processor go online before the
    // device connects. True means that the processor holds exactly this device; false means that
    // discovery did not find it or that the binding did not come in time.
    bool bind()
    {
        discoverAmps(sim, {"Amp1"});
        device = OnlineDeviceManager::instance()->findTarixDevice(macKey);
        if (!device)
            return false;
        processor->goOnline();
        device->connectDevice();
        return sim.waitFor([&] { return processor->onlineDevice() == device; }, 10000);
    }

    // Stores a value in the simulator directly, without a message from the program. Bytes 01 02
    // for the device's blob become the command "set 0 5 1 0102".
    bool setAtSim(int object, int method, const QByteArray& bytes)
    {
        return sim.command(QStringLiteral("set 0 %1 %2 %3").arg(object).arg(method).arg(QString::fromLatin1(bytes.toHex())));
    }

    // The blob the program writes for the Sablinks, as the device keeps it.
    static QByteArray blobOf(const std::vector<const Sablink*>& sablinks)
    {
        OEMBlob blob = buildSablinkBlob(sablinks);
        // The version section goes last. The test compares whole blobs byte by byte, so the order
        // of sections matters.
        blob.sections.push_back(OEMSection::makeVersion());
        return toBytes(blob.serialize());
    }

    QVector<WireMessage> setParamsTo(int object, int method) const
    {
        QVector<WireMessage> found;
        for (const WireMessage& message : messagesAtSim(sim))
            if (message.code == MethodCode::SetParam && message.object == object && message.methodIndex == method)
                found.append(message);
        return found;
    }

    // Everything asked before it has reached the amplifier once it has.
    bool fence()
    {
        // Object 3, method 1 is Standby, next to the settings blob in the same object. With no
        // earlier message the fence sends true, with one it sends false, so consecutive fences
        // differ. It waits for the count to grow and does not need to know how many came before.
        const int before = setParamsTo(3, 1).size();
        device->setParameter(standbyId(), bool(before % 2 == 0));
        return sim.waitFor([&] { return setParamsTo(3, 1).size() > before; });
    }

    int standbyId() const
    {
        int id = -1;
        processor->paramMap()->findParamId(&id, QStringLiteral("DeviceSettingsStandby"), 0, 0);
        return id;
    }

    float outputGain(int output) const
    {
        int id = -1;
        TovraChanMap& channel = *processor->paramMap()->output(output);
        // 99 marks a missing gain parameter, so a comparison with an expected gain fails instead
        // of passing by accident. The output is counted from zero: 2 is output 3.
        return channel.paramValueById(ProcParamI::GainRole, &id) ? channel.param(id)->value().toFloat() : 99.0f;
    }

    const QHash<win::IPAddr, quint64> neighbours{{0x7F000002, 0x001DC10A0B02ull}};
    SimTarixProcess sim{{"address=127.0.0.2;name=Amp1;modelname=KV72;model=3549;devname=Stage;firmware=1638;params=" +
                         blobProductPath()}};
    std::unique_ptr<ProcessorKV72> processor;
    // Borrowed from the device manager and null until bind has found it.
    OnlineDevice* device = nullptr;
};

TEST_F(TovraSynchroOnDevice, ReadingSablinksSendsTheSettingsBlobAndNeverTheDevicesOwn)
{
    SynchroAnswer answer(SynchroMessageBox::PushChoice);
    ASSERT_TRUE(bind());
    ASSERT_TRUE(fence());
    // Binding with the push answer may already have sent this blob, so the test looks for growth
    // over this count, not for a first message.
    const int settingsBefore = setParamsTo(settingsBlobObject, settingsBlobMethod).size();

    // A project of the cabinet, read into the bound processor as a preset is.
    ProcessorKV72 author(nullptr);
    author.addSablink(cabinetSablink());
    std::unique_ptr<juce::XmlElement> element = author.toXml();
    ASSERT_NE(element, nullptr);
    // Without this node the XML brings no network device of its own that could replace the one the
    // bound processor names.
    element->deleteAllChildElementsWithTagName("network_device");
    LoadErrors errors;
    ASSERT_TRUE(processor->fromXml(element.get(), QStringLiteral("2"), errors));
    ASSERT_EQ(processor->sablinkCount(), 1);
    // The blob may leave after a later message on a loaded machine: wait for it itself.
    ASSERT_TRUE(sim.waitFor([&] { return setParamsTo(settingsBlobObject, settingsBlobMethod).size() > settingsBefore; }));
    // A mistaken write to the device's own blob, sent along with the settings blob, would have
    // arrived by now; only then does the check for no such messages mean anything.
    ASSERT_TRUE(fence());

    const QVector<WireMessage> sent = setParamsTo(settingsBlobObject, settingsBlobMethod);
    std::vector<const Sablink*> read(processor->sablinks().begin(), processor->sablinks().end());
    // The last message counts, since earlier ones may describe the state before the project was
    // read. Hex text keeps a failure readable.
    EXPECT_EQ(sent.back().blob.toHex().toStdString(), blobOf(read).toHex().toStdString());
    EXPECT_TRUE(setParamsTo(deviceBlobObject, deviceBlobMethod).isEmpty()) << "the device's blob is only read";
}

TEST_F(TovraSynchroOnDevice, ARequestedPullTakesTheDevicesValuesAndSablinksWithoutAsking)
{
    std::unique_ptr<Sablink> held(cabinetSablink());
    ASSERT_TRUE(setAtSim(deviceBlobObject, deviceBlobMethod, blobOf({held.get()})));
    // -6 dB on output 3.
    ASSERT_TRUE(sim.command(QStringLiteral("set 0 %1 %2 fb50").arg(outputGainObject).arg(outputGainMethod)));
    // If the question did come up it would be answered with cancel, so the values checked below
    // cannot stem from a pull chosen there.
    SynchroAnswer answer(SynchroMessageBox::CancelChoice);
    processor->pullOnNextSync();
    ASSERT_TRUE(bind());
    // The Sablink alone is not enough: the getter must be gone too, which shows that the capture
    // has ended.
    ASSERT_TRUE(sim.waitFor([&] { return processor->stateGetter() == nullptr && processor->sablinkCount() == 1; }));
    EXPECT_EQ(answer.asked, 0);
    EXPECT_FALSE(processor->deviceState()->isPullRequested());
    EXPECT_EQ(processor->sablinks().front()->id, cabinetId);
    ASSERT_EQ(processor->sablinks().front()->legs.size(), 2u);
    EXPECT_EQ(processor->sablinks().front()->legs[1].outputChannel, 1);
    EXPECT_FLOAT_EQ(outputGain(2), -6.0f);
    EXPECT_EQ(processor->onlineDevice(), device);
}

TEST_F(TovraSynchroOnDevice, WithAnUnreadableBlobTheMarkStaysAndOnlyPushIsOffered)
{
    // Two bytes that do not form a readable blob, stored before binding so that the first capture
    // meets them.
    ASSERT_TRUE(setAtSim(deviceBlobObject, deviceBlobMethod, QByteArray::fromHex("0102")));
    SynchroAnswer answer(SynchroMessageBox::PushChoice);
    processor->pullOnNextSync();
    ASSERT_TRUE(bind());
    EXPECT_EQ(answer.asked, 1);
    EXPECT_FALSE(answer.pullOffered);
    // The request outlives the push, because no pull has taken place.
    EXPECT_TRUE(processor->deviceState()->isPullRequested());
    EXPECT_EQ(processor->stateGetter(), nullptr);
}

TEST_F(TovraSynchroOnDevice, AnExportOfABoundProcessorAddsTheDevicesValuesFromAFreshCapture)
{
    SynchroAnswer answer(SynchroMessageBox::PushChoice);
    ASSERT_TRUE(bind());
    // Lets the values pushed at binding arrive first; otherwise they could overwrite the gain set
    // in the simulator next.
    ASSERT_TRUE(fence());
    // -6 dB on output 3, told to nobody: only a capture learns it.
    ASSERT_TRUE(sim.command(QStringLiteral("set 0 %1 %2 fb50").arg(outputGainObject).arg(outputGainMethod)));
    ASSERT_TRUE(fence());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString prefix = folder.path() + QLatin1Char('/');
    processor->exportSettings(prefix);
    const QString online = prefix + QStringLiteral("KV72-") + processor->deviceName().trimmed() + QStringLiteral("-online.txt");
    // The export returns before the capture is complete, so the second file appears later and has
    // to be waited for.
    ASSERT_TRUE(sim.waitFor([&] { return QFile::exists(online); }, 8000));

    // Finds the gain line of output 3 in an exported file. The result is empty when the file
    // cannot be opened or has no such line. A wrong third line gives a text starting with "header:
    // ", so the checks below fail and show what the header was.
    const auto gainLine = [](const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return QString();
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        if (lines.size() < 3 || !lines[2].startsWith(QStringLiteral("DANTE ")) ||
            lines[2] == QStringLiteral("DANTE *Offline Processor*"))
            return QStringLiteral("header: ") + lines.mid(0, 3).join(QLatin1Char('|'));
        for (const QString& line : lines)
            if (line.startsWith(QStringLiteral("OUTPUT3_GainGain ")))
                return line;
        return QString();
    };
    const QString project = gainLine(prefix + QStringLiteral("KV72-") + processor->deviceName().trimmed() + QStringLiteral(".txt"));
    const QString captured = gainLine(online);
    EXPECT_TRUE(project.startsWith(QStringLiteral("OUTPUT3_GainGain "))) << project.toStdString();
    // Must hold before the number is parsed, since toFloat gives 0 for text it cannot read. The
    // section after the first space is the value: "OUTPUT3_GainGain -6" yields -6.
    ASSERT_TRUE(captured.startsWith(QStringLiteral("OUTPUT3_GainGain "))) << captured.toStdString();
    EXPECT_FLOAT_EQ(captured.section(QLatin1Char(' '), 1).toFloat(), -6.0f) << captured.toStdString();
    EXPECT_EQ(processor->onlineDevice(), device);
    EXPECT_EQ(processor->deviceState()->device(), nullptr) << "the next binding captures afresh";
    // The one question belongs to bind.
    EXPECT_EQ(answer.asked, 1) << "an export asks nothing";
}

} // namespace
} // namespace zok::testing::synchroOnDevice
