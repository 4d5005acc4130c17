/*
 * A bare TovraProcessor is driven here through its public calls, and the results are read back
 * from its parameter map, from listeners and signal spies, and from a scripted online device that
 * records what is written and requested. The cases cover channel switches and texts, the choice of
 * a product, the venue's air values, the device name in both directions, ownership of Sablinks,
 * and cloning. Several of them also check what must stay silent: no second write, no repeated
 * signal, no request from a copy. Objects that a processor points to are created and released in a
 * deliberate order.
 */
#include "devices/processor/OnlineDeviceState.h"
#include "devices/processor/Sablink.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/processor/tests/ScriptedOnlineDevice.h"
#include "devices/processor/tests/TovraMapFixture.h"
#include "devices/processor/tests/TovraProcessorFixture.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "model/Venue.h"
#include "testing/MessageCapture.h"

#include <QLoggingCategory>
#include <QPointF>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {
namespace {

namespace amp = tovraAmp;

TEST(TovraQCorrection, IsEvenAndTakesTheUpperPieceAtEachBreakpoint)
{
    EXPECT_FLOAT_EQ(TovraProcessor::tovraQCorrection(-3.0f), TovraProcessor::tovraQCorrection(3.0f));
    // Zero gain has a value of its own: the middle piece's constant term would give 1.65202 here
    // instead of 0.46148.
    EXPECT_NEAR(TovraProcessor::tovraQCorrection(0.0f), 0.46148f, 1e-6f);
    // The factors are written out as polynomials in the gain, with 216, 36 and 6 as the powers of
    // 6. At 6 dB the upper piece gives -0.27432 + 1.82304 - 4.4298 + 4.8318 = 1.95072, well apart
    // from the middle piece at the tolerance of 1e-5. The entry for -6 expects the same number,
    // since the sign of the gain doesn't count.
    const struct
    {
        float gain;
        float factor;
    } pieces[] = {
        // The middle piece at 1 dB, the upper one at 6 dB (the middle one would give 1.9684).
        {1.0f, 0.00288f - 0.03903f + 0.18323f + 1.65202f},
        {6.0f, -0.00127f * 216 + 0.05064f * 36 - 0.7383f * 6 + 4.8318f},
        {-6.0f, -0.00127f * 216 + 0.05064f * 36 - 0.7383f * 6 + 4.8318f},
    };
    for (const auto& piece : pieces)
        EXPECT_NEAR(TovraProcessor::tovraQCorrection(piece.gain), piece.factor, 1e-5f) << piece.gain;
    EXPECT_NEAR(TovraProcessor::tovraQCorrection(1.0f), 1.7991f, 1e-4f);
}

TEST_F(TovraProcessors, ChannelSwitchesToggleAndTextsAreWrittenUnlessTheyTrimToTheStoredOne)
{
    TovraProcessor processor(nullptr, QStringLiteral("KVQ7120"));
    ASSERT_NE(processor.paramMap(), nullptr);
    TovraChanMap& input = *processor.paramMap()->input(0);
    const AudioChannelInfo channel = AudioChannelInfo::input(0);

    ASSERT_TRUE(input.setParam(amp::input(0).mute(), true, ParamManagerI::FromProgram, false));
    // With true stored and true passed, the switch ends up false, so the argument is not simply
    // stored. The toggle below then brings it back to true, which the last check of this test
    // relies on.
    processor.setChannelParamBool(channel, amp::input(0).mute(), true);
    EXPECT_EQ(parameter(input, amp::input(0).mute()).value(), QVariant(false));
    processor.toggleChannelParam(amp::input(0).mute(), channel);
    EXPECT_EQ(parameter(input, amp::input(0).mute()).value(), QVariant(true));

    const int name = amp::input(0).bandName();
    ASSERT_TRUE(input.setParam(name, QStringLiteral("Kick  "), ParamManagerI::FromProgram, false));
    HeardValues heard;
    processor.addParamListener(name, &heard);
    // The stored text has two trailing blanks and equals the new one without them, so nothing is
    // written and the listener hears nothing. A caller that reads a padded name and hands back the
    // trimmed form therefore causes no change.
    processor.setChannelParamText(name, channel, QStringLiteral("Kick"));
    EXPECT_EQ(parameter(input, name).value().toString(), QStringLiteral("Kick  "));
    EXPECT_EQ(heard.count(name), 0);
    // A leading blank and a change of case both count as real differences, so each of these texts
    // is stored as given and heard once, which makes two.
    for (const QString& text : {QStringLiteral(" Kick"), QStringLiteral("KICK")}) {
        processor.setChannelParamText(name, channel, text);
        EXPECT_EQ(parameter(input, name).value().toString(), text);
    }
    EXPECT_EQ(heard.count(name), 2);
    // The listener is declared after the processor and is destroyed before it, so it has to be
    // taken off while both still exist.
    processor.removeParamListener(&heard);

    ProcParamInfo info;
    // Label positions count from 1: the first is the name, the second the mute switch, and a third
    // is refused.
    ASSERT_TRUE(processor.channelLabelInfo(channel, 1, &info));
    EXPECT_EQ(info.id, name);
    EXPECT_EQ(info.choiceCount, 12);
    ASSERT_TRUE(processor.channelLabelInfo(channel, 2, &info));
    EXPECT_EQ(info.id, amp::input(0).mute());
    EXPECT_EQ(info.choiceCount, 1);
    EXPECT_FALSE(processor.channelLabelInfo(channel, 3, &info));
    EXPECT_NE(processor.channelEQ(AudioChannelInfo::output(3)), nullptr);

    // Channels that are not there.
    for (const AudioChannelInfo missing : {AudioChannelInfo(1, 0), AudioChannelInfo::input(-1),
                                           AudioChannelInfo::input(amp::inputCount),
                                           AudioChannelInfo::output(amp::outputCount)}) {
        // The invalid keys include one index below the first channel and one just past the last on
        // each side. Lookups must answer null or false, and the two setters, which return nothing,
        // must not fall through to some other channel.
        EXPECT_EQ(processor.chanMapForKey(missing), nullptr) << missing.bits;
        EXPECT_EQ(processor.channelEQ(missing), nullptr) << missing.bits;
        EXPECT_FALSE(processor.channelParamInfo(missing, amp::input(0).mute(), &info)) << missing.bits;
        EXPECT_FALSE(processor.paramInfoByName(missing, QStringLiteral("BandName"), &info)) << missing.bits;
        processor.setChannelParamBool(missing, amp::input(0).mute(), true);
        processor.setFilterGain(missing, 0, 3.0f);
    }
    // Input 0 still has the value from the toggle above, so none of the four rejected writes
    // landed on it.
    EXPECT_EQ(parameter(input, amp::input(0).mute()).value(), QVariant(true));
}

TEST_F(TovraProcessors, WithoutProductTheFirstProcessorDefinitionIsTaken)
{
    // The category's debug output is switched on just for the constructor and the rules are
    // cleared right after it, so the capture holds the two lines about the choice and later
    // constructions log as usual.
    QLoggingCategory::setFilterRules(QStringLiteral("sonoplexis.tovra.debug=true"));
    MessageCapture capture;
    TovraProcessor chosen(nullptr, QString());
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(chosen.productName(), QStringLiteral("KV72"));
    EXPECT_NE(chosen.paramMap(), nullptr);
    EXPECT_EQ(chosen.deviceNameParamId(), amp::deviceName);
    const QStringList told = capture.lines.filter(QRegularExpression(QStringLiteral("^TODO: ")));
    ASSERT_EQ(told.size(), 2) << capture.lines.join('\n').toStdString();
    EXPECT_TRUE(
        told[0].startsWith("TODO: New processors created without product ID are assigned the first in the ZOKDF Manager."));
    EXPECT_EQ(told[1], "TODO: ... chose product ID \"KV72\"");

    // A library with amplifiers only has nothing to offer.
    DefinitionLibrary::instance()->unload();
    ASSERT_TRUE(addTovraAmpProduct(QStringLiteral("KVQ7120"), AcousticType::Amplifier));
    // With no processor definition to choose from, the object is still built, but without a
    // parameter map. Each call below has to cope with that: reads and writes answer false, lookups
    // answer null, and a name that is set is not kept.
    TovraProcessor none(nullptr, QString());
    EXPECT_EQ(none.productCode(), 0u);
    EXPECT_EQ(none.paramMap(), nullptr);
    EXPECT_EQ(none.networkDevice(), nullptr);
    none.setDeviceName(QStringLiteral("Left"));
    EXPECT_EQ(none.deviceName(), QString());
    QVariant value;
    ProcParamInfo info;
    EXPECT_FALSE(none.getParam(amp::deviceName, &value, ParamManagerI::FromProgram));
    EXPECT_FALSE(none.setParamAnywhere(amp::standby, true, ParamManagerI::FromProgram, false));
    EXPECT_EQ(none.param(amp::standby), nullptr);
    EXPECT_FALSE(none.requestParamFromDevice(amp::standby, nullptr));
    EXPECT_EQ(none.channelEQ(AudioChannelInfo::input(0)), nullptr);
    EXPECT_FALSE(none.channelParamInfo(AudioChannelInfo::input(0), amp::input(0).mute(), &info));
    EXPECT_FALSE(none.isAmplifier());
}

TEST_F(TovraProcessors, TheAirFollowsTheVenueOfItsDocument)
{
    Model model;
    model.venue()->setTemperature(31.5f);
    model.venue()->setHumidity(40.0f);
    // The venue already has its values when the processor is built, so this first half covers what
    // construction takes over from the document.
    auto processor = std::make_unique<TovraProcessor>(&model, QStringLiteral("KVQ7120"));
    QVariant value;
    ASSERT_TRUE(processor->getParam(amp::airTemperature, &value, ParamManagerI::FromProgram));
    EXPECT_FLOAT_EQ(value.toFloat(), 31.5f);
    ASSERT_TRUE(processor->getParam(amp::airHumidity, &value, ParamManagerI::FromProgram));
    EXPECT_FLOAT_EQ(value.toFloat(), 40.0f);

    model.venue()->setTemperature(12.0f);
    // The second half covers a change made later, which is announced through the venue's
    // notification; the processor must then show 12 instead of 31.5.
    model.venue()->notifyChanged(false, false);
    ASSERT_TRUE(processor->getParam(amp::airTemperature, &value, ParamManagerI::FromProgram));
    EXPECT_FLOAT_EQ(value.toFloat(), 12.0f);
}

TEST_F(TovraProcessors, ANameIsWrittenOnceAndFollowsTheDevice)
{
    TovraProcessor processor(nullptr, QStringLiteral("KVQ7120"));
    ScriptedOnlineDevice device(QStringLiteral("Amp7"));
    QSignalSpy changed(&processor, &Processor::onlineDeviceChanged);
    processor.attachOnlineDevice(&device);
    // Attaching the device that is already attached is a no-op: the signal count stays at one.
    processor.attachOnlineDevice(&device);
    EXPECT_EQ(changed.count(), 1);

    processor.setDeviceName(QStringLiteral("Stage Left"));
    EXPECT_EQ(processor.deviceName(), QStringLiteral("Stage Left"));
    EXPECT_EQ(device.name, QStringLiteral("Stage Left"));
    ASSERT_EQ(device.written.size(), 1);
    EXPECT_EQ(device.written[0].first, amp::deviceName);
    // One change of name gives exactly one write and one request for the same id. Setting an equal
    // name afterwards adds no write.
    EXPECT_EQ(device.requests, QVector<int>{amp::deviceName});
    processor.setDeviceName(QStringLiteral("Stage Left"));
    EXPECT_EQ(device.written.size(), 1);

    // The device's answer: stored, not sent back, not asked again. Names of any
    // content stay texts.
    const QString odd = QStringLiteral("Amp\t\x01/../") + QString(60, QLatin1Char('x'));
    // The text is 69 characters long: nine in front, among them a tab and a control character,
    // then sixty x. The first 32 survive, so the nine and 23 of the x remain, and no character is
    // filtered out.
    device.answer(amp::deviceName, odd);
    EXPECT_EQ(processor.deviceName(), odd.left(32));
    // The device object's own name takes on the shortened text as well, yet the write count stays
    // at one, so the answer is not echoed back to the device.
    EXPECT_EQ(device.name, odd.left(32));
    EXPECT_EQ(device.written.size(), 1);
    EXPECT_EQ(device.requests.size(), 1);

    // A value of the wrong type, or for an id the map lacks, changes nothing.
    processor.requestParamFromDevice(amp::deviceName, &processor);
    // A point can't be turned into a name, so the stored text has to outlive this answer. The
    // request before it names the processor as the one asking, as does the one for the unknown id.
    device.answer(amp::deviceName, QVariant(QPointF(1, 2)));
    processor.requestParamFromDevice(9999, &processor);
    device.answer(9999, QVariant(true));
    EXPECT_EQ(processor.deviceName(), odd.left(32));

    processor.detachOnlineDevice();
    // Detaching gives the second signal; together with the single one from attaching that makes
    // two.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(processor.onlineDevice(), nullptr);
}

TEST_F(TovraProcessors, ADeviceThatGoesIsLetGo)
{
    TovraProcessor processor(nullptr, QStringLiteral("KVQ7120"));
    auto device = std::make_unique<ScriptedOnlineDevice>();
    processor.attachOnlineDevice(device.get());
    QSignalSpy changed(&processor, &Processor::onlineDeviceChanged);
    // The device is destroyed while still attached. The processor must drop its pointer on its
    // own, or onlineDevice() would hand out a dangling one. The spy was created after attaching,
    // so the one signal it counts comes from this loss.
    device.reset();
    EXPECT_EQ(processor.onlineDevice(), nullptr);
    EXPECT_EQ(changed.count(), 1);
}

// A Sablink that says when it goes.
struct CountedSablink : Sablink
{
    // Keeps a reference to the caller's counter, so the counter must outlive the Sablink. The test
    // below declares it before the processor for that reason.
    explicit CountedSablink(int& deleted) : deleted(deleted) {}
    ~CountedSablink() override { ++deleted; }
    int& deleted;
};

// Returns a bare pointer that addSablink takes over; the test never deletes it, and the counter
// shows who did. The output indices are stored unchecked, which lets a caller build legs for
// outputs that don't exist.
CountedSablink* sablinkOn(int& deleted, int input, std::initializer_list<int> outputs)
{
    auto* sablink = new CountedSablink(deleted);
    sablink->inputChannel = input;
    for (int output : outputs) {
        SablinkLeg leg;
        leg.outputChannel = output;
        sablink->legs.push_back(leg);
    }
    return sablink;
}

TEST_F(TovraProcessors, SablinksMarkTheirOutputsAndGoWithTheProcessor)
{
    int deleted = 0;
    auto processor = std::make_unique<TovraProcessor>(nullptr, QStringLiteral("KVQ7120"));
    TovraChanMap& first = *processor->paramMap()->output(0);
    QSignalSpy loaded(&first, &TovraChanMap::updateSablinkLoaded);
    processor->addSablink(sablinkOn(deleted, 1, {0, 1}));
    // The legs on -1 and 9 must not keep the leg on output 2 from marking it.
    processor->addSablink(sablinkOn(deleted, 2, {2, -1, 9}));
    EXPECT_EQ(processor->sablinkCount(), 2);
    EXPECT_EQ(processor->sablinkAt(1)->parent(), processor.get());
    for (int output : {0, 1, 2})
        EXPECT_TRUE(processor->paramMap()->output(output)->isSablinkLoaded()) << output;
    EXPECT_FALSE(processor->paramMap()->output(3)->isSablinkLoaded());
    // The spy sits on output 0, which belongs to the first Sablink alone, so adding the second one
    // must not signal here again.
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_EQ(loaded.at(0).at(0), QVariant(true));

    processor->clearSablinks();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(processor->sablinkCount(), 0);
    for (int output : {0, 1, 2})
        EXPECT_FALSE(processor->paramMap()->output(output)->isSablinkLoaded()) << output;

    processor->addSablink(sablinkOn(deleted, 1, {0}));
    processor->addSablink(sablinkOn(deleted, 2, {3}));
    // Destroying the processor deletes the two it still holds, on top of the two already cleared:
    // 2 + 2 = 4.
    processor.reset();
    EXPECT_EQ(deleted, 4);
}

TEST_F(TovraProcessors, ACloneLeavesThePositionAndNeverCaptures)
{
    Model model;
    // The model receives this processor as a bare pointer and the test doesn't delete it, whereas
    // the clone further down belongs to the caller and sits in a unique_ptr.
    auto* processor = new TovraProcessor(nullptr, QStringLiteral("KVQ7120"));
    processor->setViewMetadata(networkPositionKey, QPointF(3, 4));
    processor->setViewMetadata(QStringLiteral("colour"), 2);
    model.addProcessor(processor);
    processor->setDeviceName(QStringLiteral("Rack"));
    ScriptedOnlineDevice device;
    processor->attachOnlineDevice(&device);

    std::unique_ptr<Processor> copy(processor->clone());
    auto* tovra = dynamic_cast<TovraProcessor*>(copy.get());
    ASSERT_NE(tovra, nullptr);
    // The position in the network view is the one piece of view metadata left out; other keys such
    // as the colour are copied.
    EXPECT_FALSE(copy->viewMetadata(networkPositionKey).isValid());
    EXPECT_EQ(copy->viewMetadata(QStringLiteral("colour")), QVariant(2));
    EXPECT_EQ(tovra->deviceState(), nullptr);
    // Held for undo, a copy leaves the live device alone until a document takes it online.
    EXPECT_TRUE(tovra->isOffline());
    EXPECT_EQ(tovra->onlineDevice(), nullptr);
    EXPECT_EQ(tovra->deviceName(), QStringLiteral("Rack"));
    // The clone has a map of its own, so edits to one processor can't show up in the other.
    EXPECT_NE(tovra->paramMap(), processor->paramMap());
    // A copy begins offline, so it has to go online before it is synchronised. It then holds the
    // device but asks it for nothing, as the empty request list shows.
    tovra->goOnline();
    tovra->startSynchro(&device);
    EXPECT_EQ(tovra->onlineDevice(), &device);
    EXPECT_TRUE(device.requests.isEmpty());
}

} // namespace
} // namespace zok::testing
