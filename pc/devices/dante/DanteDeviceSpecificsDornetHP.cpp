/*
 * Describes a product with three DSPs and adds a driver check and a front-panel test over the
 * family's codec. Construction registers driverTest with the codec, so a pushed driver change
 * reaches the notifier once driverTestNotifier has made one. sendDriverTestCommand sends and
 * returns, while runUiTest waits on its worker and turns the reply into text. Sweeps are set up by
 * the Losk class, which reads the driver counts given here.
 */
#include "devices/dante/DanteDeviceSpecificsDornetHP.h"

#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"
#include "devices/dante/OutputDriverTestNotifier.h"
#include "devices/dante/YubParameterTransfer.h"
#include "service/services/DanteThreadItem.h"

#include <QDebug>
#include <QObject>

namespace zok {

namespace {

// The fixed unsigned type lets DriverChangedPush be compared with payload words without a sign
// change. The UI test wait is one minute.
enum : uint32_t { UiTestWaitMs = 60000, DriverChangedPush = 130, SecondUnsupportedInputType = 6 };

// The names of the front-panel test's result pairs, by number.
const char* const ItemNames[] = {nullptr, QT_TRANSLATE_NOOP("QObject", "Encoder CCW"),
                                 QT_TRANSLATE_NOOP("QObject", "Encoder CW"),
                                 QT_TRANSLATE_NOOP("QObject", "Encoder Button"),
                                 QT_TRANSLATE_NOOP("QObject", "Screen Border")};
const char* const ResultNames[] = {QT_TRANSLATE_NOOP("QObject", "NULL Result"), QT_TRANSLATE_NOOP("QObject", "PASS"),
                                   QT_TRANSLATE_NOOP("QObject", "Fail"), QT_TRANSLATE_NOOP("QObject", "Timeout")};

// Count is deduced from the table, so a longer table needs no second bound. The range test comes
// before the lookup, and a null entry also falls back to unknown: items 0 and 5 both read
// "Unknown".
template <size_t Count>
QString nameOf(const char* const (&names)[Count], uint32_t value, const char* unknown)
{
    return QObject::tr(value < Count && names[value] ? names[value] : unknown);
}

QString itemName(uint32_t item)
{
    return nameOf(ItemNames, item, QT_TRANSLATE_NOOP("QObject", "Unknown"));
}

QString resultName(uint32_t result)
{
    return nameOf(ResultNames, result, QT_TRANSLATE_NOOP("QObject", "Unknown result"));
}

void onTestRequest(const MandolinMsg* message, void* user)
{
    auto* holder = static_cast<DanteDeviceSpecificsDornetHP::DriverTestHolder*>(user);
    // Two words are needed, the push number and the value passed on, and the length is tested
    // before payload[0] is read. The words {130, 2} emit driverChanged(2).
    if (!message->payload || message->length <= 1 || message->payload[0] != DriverChangedPush)
        return;
    // Pushes that arrive before driverTestNotifier was first called are dropped.
    if (holder->notifier)
        emit holder->notifier->driverChanged(int(message->payload[1]));
}

} // namespace

DanteDeviceSpecificsDornetHP::DanteDeviceSpecificsDornetHP() : softwareInfo(this)
{
    registerTestHandler();
}

// The copy takes over the software results but queries through itself. Its driverTest starts
// without a notifier, so a view has to ask the copy for a new one.
DanteDeviceSpecificsDornetHP::DanteDeviceSpecificsDornetHP(const DanteDeviceSpecificsDornetHP& other)
    : YubProductClass(other), softwareInfo(this)
{
    softwareInfo.pairs = other.softwareInfo.pairs;
    softwareInfo.status = other.softwareInfo.status;
    registerTestHandler();
}

// Defined here because the header only forward-declares OutputDriverTestNotifier, and unique_ptr
// needs the complete type to delete it.
DanteDeviceSpecificsDornetHP::~DanteDeviceSpecificsDornetHP() = default;

void DanteDeviceSpecificsDornetHP::registerTestHandler()
{
    driverTest.specifics = this;
    // onTestRequest gets this address back as its user pointer, so each object, copies included,
    // must register its own driverTest.
    d->codec.MandolinHandlers_setTestRequest(&onTestRequest, &driverTest);
}

int DanteDeviceSpecificsDornetHP::processorMask() const
{
    return DanteImageBit | GovernorBit | Dsp1Bit | Dsp2Bit | Dsp3Bit;
}

int DanteDeviceSpecificsDornetHP::driverCount(int bandMask) const
{
    // Bits 1 and 4 add up and bit 2 adds nothing: masks 5 and 7 both give 36, the number of
    // channels dspChannels shares out.
    return (bandMask & 1 ? 6 : 0) + (bandMask & 4 ? 30 : 0);
}

QSet<int> DanteDeviceSpecificsDornetHP::dspChannels(int nodeBit) const
{
    // Each DSP takes two of channels 1 to 6 and ten of channels 7 to 36, twelve in all. The three
    // sets must not overlap, and any other bit gives an empty set.
    switch (nodeBit) {
    case Dsp1Bit:
        return outputChannels({{1, 2}, {7, 16}});
    case Dsp2Bit:
        return outputChannels({{3, 4}, {17, 26}});
    case Dsp3Bit:
        return outputChannels({{5, 6}, {27, 36}});
    default:
        return {};
    }
}

bool DanteDeviceSpecificsDornetHP::supportsInputType(int type)
{
    return type != 1 && type != SecondUnsupportedInputType;
}

bool DanteDeviceSpecificsDornetHP::hasImpedance() const
{
    return false;
}

QString DanteDeviceSpecificsDornetHP::outputEqBandPattern() const
{
    return QStringLiteral("ePID_SNAPSHOT_OUTPUT%1_PEQ_BAND%2");
}

IMicSweep* DanteDeviceSpecificsDornetHP::createMicSweep(CMeasurementParams* parameters)
{
    // With counts of 6, 0 and 30, channels 1 to 6 get the low band's repeats and 7 to 36 the high
    // band's; no channel falls in the mid band.
    return DanteDeviceSpecificsLosk::createDriverSweep(this, parameters);
}

void DanteDeviceSpecificsDornetHP::copyProductState(const DanteDeviceSpecificsYub& source)
{
    softwareInfo.specifics = this;
    DanteDeviceSpecificsYub::copyProductState(source);
}

void DanteDeviceSpecificsDornetHP::querySoftwareInfo()
{
    softwareInfo.query();
}

OutputDriverTestNotifier* DanteDeviceSpecificsDornetHP::driverTestNotifier()
{
    if (!driverTest.notifier)
        driverTest.notifier = std::make_unique<OutputDriverTestNotifier>(this);
    return driverTest.notifier.get();
}

void DanteDeviceSpecificsDornetHP::sendDriverTestCommand(int command)
{
    uint32_t words[3] = {};
    MandolinMsg message{};
    message.payload = words;
    d->codec.MandolinMsg_buildTest129(&message, d->nextSequence(), uint32_t(command));
    d->send(&message);
}

bool DanteDeviceSpecificsDornetHP::runUiTest(DanteThreadItem* worker, QString& text)
{
    // Opened before the send so that the reply is recorded in it. The payload read below belongs
    // to its record, so the scope has to last until the text is built.
    yubtransfer::ReplyRecordScope scope(worker);
    bool replied = false;
    if (worker) {
        uint32_t words[2] = {};
        MandolinMsg message{};
        message.payload = words;
        d->codec.MandolinMsg_buildTest128(&message, d->nextSequence());
        replied = d->sendAndWait(&message, worker, UiTestWaitMs);
    }
    // Without a worker nothing is sent, and the result is the same as for a reply that did not
    // come.
    if (!replied) {
        text = QObject::tr("No test result reply received");
        return false;
    }
    qDebug().noquote().nospace() << "GOT A TEST REPLY\n";
    const MandolinMsg& reply = scope.record.replyMessage;
    const uint32_t* payload = reply.payload;
    const uint32_t length = reply.length;
    // The length test must come first, as an empty reply has no payload[0]. Such a reply, or one
    // of another kind, counts as received but leaves text as the caller passed it.
    if (length == 0 || payload[0] != MANDOLIN_TEST_128)
        return true;
    // Word 1 is the status, and a reply too short to hold it is reported as an error.
    text = length >= 2 && payload[1] == 0 ? QObject::tr("UI Test completed successfully")
                                          : QObject::tr("UI Test encountered an error");
    // Pairs start at word 3, item before result. With a count of 3 and a length of 7, i = 0 and 1
    // pass (4 and 6 are below 7) and i = 2 stops at 8, so two pairs are listed.
    const uint32_t pairs = length >= 3 ? payload[2] : 0;
    // A reply shorter than its count gives the pairs it holds.
    for (uint32_t i = 0; i < pairs && 4 + 2 * i < length; ++i)
        text += QObject::tr("\n%1: %2").arg(itemName(payload[3 + 2 * i]), resultName(payload[4 + 2 * i]));
    return true;
}

QString DanteDeviceSpecificsDornetHP::apiStateMinimumVersion() const
{
    return QStringLiteral("1.0.43.0");
}

} // namespace zok
