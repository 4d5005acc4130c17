/*
 * Keeps the local values of one amplifier resource in step with the device. Local changes enter
 * through localChange, which compares checksums and lets the send timer or an immediate write pass
 * the payload to the data map. Device bytes enter through receive, which feeds the meters or the
 * members, or drops them while a delayed write is pending. The dirty flag, the two checksums and
 * the hold-off decide whether a timer that runs out still leads to a write. The three timers
 * repeat by default, so their handlers stop them explicitly.
 */
#include "devices/quembra/QuembraPayload.h"

#include "definitions/QuembraPDFSection.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraMeters.h"
#include "devices/quembra/vospa/VospaByteReader.h"
#include "devices/quembra/vospa/VospaByteWriter.h"
#include "devices/quembra/vospa/VospaChecksum.h"
#include "network/services/NetworkLogWindow.h"

#include <algorithm>
#include <cstring>

namespace zok {

namespace {

// Only C8 members with this unit are treated as text; other C8 members are compared as numbers.
constexpr int stringUnit = 3;
// A meter keeps decaying while one of its values stands this far above its floor.
constexpr float decayMargin = 12.0f;
// From 1000 ms the decay intervals run 640, 409, 261 and 167; the next would be 106, below this
// limit, so the timer stops.
constexpr int shortestDecayMs = 110;

bool isTextDefinition(const QuembraPDFParam& definition)
{
    return definition.type == QuembraPDFParam::C8 && definition.unit == stringUnit;
}

// Positions outside the array count as zero bytes, so short input gives a smaller number instead
// of a bad read. The bytes 34 12 at width 2 give 0x1234. The width must not exceed 4, because
// shifting a 32-bit word by 32 or more is undefined.
quint32 littleEndianAt(const QByteArray& bytes, int offset, int width)
{
    quint32 word = 0;
    for (int b = 0; b < width; ++b)
        if (offset + b >= 0 && offset + b < bytes.size())
            word |= quint32(quint8(bytes[offset + b])) << (8 * b);
    return word;
}

// Copying the bits keeps to the aliasing rules that a pointer cast would break; 0x3F800000 gives
// 1.0.
float floatOf(quint32 bits)
{
    float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

} // namespace

// The definition must outlive the payload: its pointer is kept for path(), and the members are
// built from pointers into its parameter list. A null definition gives id -1, no members and no
// meters.
QuembraPayload::QuembraPayload(const QuembraPDFGroup* definition, QuembraDataMap* dataMap)
    : dataMap_(dataMap)
    , definition_(definition)
    , id_(definition ? definition->id : -1)
{
    if (definition) {
        // Room for all members is taken first, so adding one never moves those already built.
        members_.reserve(definition->params.size());
        for (const QuembraPDFParam& member : definition->params) {
            members_.emplace_back(&member, this);
            if (isTextDefinition(member))
                hasTextMember_ = true;
        }
        if (definition->meters) {
            meters_ = std::make_unique<QuembraMeters>(definition->channel, id_, definition->path.endsWith(QLatin1String("base")));
            // Records are added in member order, so a record's index is also its member's index.
            // Limits are read as signed or unsigned according to the member, since a negative
            // minimum would be lost as unsigned.
            for (const QuembraParameter& member : members_) {
                const float lower = member.isUnsigned() ? float(member.minimum().toUInt()) : float(member.minimum().toInt());
                const float upper = member.isUnsigned() ? float(member.maximum().toUInt()) : float(member.maximum().toInt());
                if (member.isFloat())
                    meters_->addRecord(member.minimum().toFloat(), member.maximum().toFloat(), QuembraMeters::floatWidthCode);
                else
                    meters_->addRecord(lower, upper, quint32(member.width() == 1 || member.width() == 2 ? member.width() : 4));
            }
        }
    }
    // The send delays are part of how the amplifier is driven, not a hint.
    sendTimer_.setTimerType(Qt::PreciseTimer);
    waitToSendTimer_.setTimerType(Qt::PreciseTimer);
    connect(&sendTimer_, &QTimer::timeout, this, &QuembraPayload::payloadSendTimeout);
    // The decay timer keeps Qt's default coarse type; only the two timers that lead to a write
    // need to be exact.
    connect(&meterDecayTimer_, &QTimer::timeout, this, &QuembraPayload::meterDecayTimeout);
    connect(&waitToSendTimer_, &QTimer::timeout, this, &QuembraPayload::waitToSendTimeout);
}

// A change still waiting for its send delay is dropped here, not written.
QuembraPayload::~QuembraPayload()
{
    sendTimer_.stop();
    meterDecayTimer_.stop();
    waitToSendTimer_.stop();
}

QString QuembraPayload::path() const
{
    return definition_ ? definition_->path : QString();
}

QuembraParameter* QuembraPayload::findMember(const QString& fullPath)
{
    for (QuembraParameter& member : members_)
        if (member.path() == fullPath)
            return &member;
    return nullptr;
}

QuembraParameter* QuembraPayload::findMemberByName(const QString& name)
{
    for (QuembraParameter& member : members_)
        if (member.name() == name)
            return &member;
    return nullptr;
}

// Null and repeated listeners are ignored. The payload hooks itself to its members only for the
// first listener, so one member change reaches valueChanged through a single registration.
void QuembraPayload::addListener(QuembraPayloadListener* listener)
{
    if (!listener || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
        return;
    if (listeners_.empty())
        for (QuembraParameter& member : members_)
            member.addListener(this);
    listeners_.push_back(listener);
}

void QuembraPayload::removeListener(QuembraPayloadListener* listener)
{
    const auto found = std::find(listeners_.begin(), listeners_.end(), listener);
    if (found == listeners_.end())
        return;
    listeners_.erase(found);
    if (listeners_.empty())
        for (QuembraParameter& member : members_)
            member.removeListener(this);
}

// A listener may add or remove listeners while it is being told. The loop therefore runs over a
// copy and looks each entry up in the live list, so one removed meanwhile is not called; one added
// meanwhile hears the next change.
void QuembraPayload::valueChanged(int, const QVariant&)
{
    const std::vector<QuembraPayloadListener*> listeners = listeners_;
    for (QuembraPayloadListener* listener : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            listener->payloadChanged(this);
}

bool QuembraPayload::setObserved(bool on)
{
    QuembraDevice* device = dataMap_ ? dataMap_->device() : nullptr;
    if (on) {
        if (observed_)
            return true;
        if (!device) {
            observed_ = false;
            return false;
        }
        // The early return above keeps a repeated request from subscribing twice.
        device->subscribe(id_, dataMap_, QuembraDevice::Register);
        observed_ = true;
        return true;
    }
    if (!observed_ || observedByTable_)
        return observed_;
    // Switching off is only a request: a listener on any member or on the meters keeps the
    // subscription, and the result stays true. Resources marked as observed by the table never get
    // this far.
    const bool listened = std::any_of(members_.begin(), members_.end(),
                                      [](const QuembraParameter& member) { return member.hasListeners(); })
                          || (meters_ && meters_->hasListeners());
    if (listened || !device)
        return true;
    device->unsubscribe(id_, dataMap_);
    observed_ = false;
    return false;
}

bool QuembraPayload::receive(const QByteArray& bytes)
{
    // The bytes are dropped, yet the result is true because the pending write answers them. After
    // writeAfter(500), a payload arriving at 100 ms brings the write forward to about 110 ms.
    if (holdOffMs_ > 0) {
        waitToSendTimer_.start(waitToSendMs);
        return true;
    }
    // The definition sizes the resource; bytes of another size belong to some other
    // layout, and reading them would shift every member after the difference.
    if (bytes.size() != byteSize())
        return false;
    // Metered resources hand the raw bytes to the meters and leave the member values untouched.
    // Each update starts the decay again from its longest interval.
    if (meters_) {
        meters_->update(bytes);
        meterDecayTimer_.start(meterDecayMs);
        return true;
    }
    bool valid = true;
    VospaByteReader reader(bytes, VospaByteOrder::LittleEndian, valid);
    for (QuembraParameter& member : members_)
        member.readFrom(reader);
    return reader.valid();
}

void QuembraPayload::pack(VospaByteWriter& writer) const
{
    for (const QuembraParameter& member : members_)
        member.writeTo(writer);
}

QByteArray QuembraPayload::toByteArray() const
{
    QByteArray bytes;
    VospaByteWriter writer(bytes, VospaByteOrder::LittleEndian);
    pack(writer);
    return bytes;
}

// Adds count times width over the members: two 4-byte values and one single byte give 9. No
// padding is counted, in line with receive and compareWithDevice.
int QuembraPayload::byteSize() const
{
    int total = 0;
    for (const QuembraParameter& member : members_)
        total += member.count() * member.width();
    return total;
}

void QuembraPayload::localChange()
{
    // The checksum runs through the members in order, each starting from the result of the one
    // before. It is brought up to date even when automatic sending is off.
    quint32 crc = vospa::crcStart;
    for (const QuembraParameter& member : members_)
        crc = member.checksum(crc);
    currentChecksum_ = members_.empty() ? 0 : crc;
    if (!dataMap_ || !autoSend_)
        return;
    // A value changed and then put back within the delay matches the reference again. The timer
    // may still be running, but payloadSendTimeout finds the flag cleared and writes nothing.
    if (currentChecksum_ == referenceChecksum_) {
        dirty_ = false;
        return;
    }
    dirty_ = true;
    // A running timer is stopped first, so the immediate write is not followed by a delayed one
    // for the same change.
    if (sendAtOnce_ && !members_.empty() && members_.front().isInt() && members_.front().value().toLongLong() == 1) {
        sendTimer_.stop();
        write();
        return;
    }
    // Starting a running timer restarts it: with a delay of 100 ms, changes at 0, 60 and 120 ms
    // lead to one write at about 220 ms.
    sendTimer_.start(sendDelayMs_);
}

void QuembraPayload::writeAfter(int delayMs)
{
    // The hold-off is set together with the timer, so receive drops payloads from now until
    // waitToSendTimeout clears it. A second call restarts the wait with the new delay.
    waitToSendTimer_.setSingleShot(true);
    holdOffMs_ = delayMs;
    waitToSendTimer_.start(delayMs);
}

void QuembraPayload::write()
{
    if (dataMap_)
        dataMap_->sendPayload(this);
    dirty_ = false;
}

void QuembraPayload::payloadSendTimeout()
{
    sendTimer_.stop();
    if (dirty_)
        write();
}

void QuembraPayload::waitToSendTimeout()
{
    waitToSendTimer_.stop();
    write();
    // Received payloads were held back only while this write was pending; kept on,
    // the device's answer to it would start the next write, and so on for ever.
    holdOffMs_ = 0;
}

void QuembraPayload::meterDecayTimeout()
{
    // The interval shrinks to 64 percent in whole milliseconds, and goes on only while some meter
    // stands at least the margin above its minimum.
    const int next = meterDecayTimer_.interval() * 64 / 100;
    bool raised = false;
    if (meters_)
        for (int i = 0; i < int(meters_->records().size()); ++i)
            if (meters_->value(i) >= meters_->records()[std::size_t(i)].minimum + decayMargin)
                raised = true;
    if (next >= shortestDecayMs && raised)
        meterDecayTimer_.start(next);
    else
        meterDecayTimer_.stop();
}

// The bytes 41 0A 42 00 43 give A\0aB: the line feed is escaped and the text ends at the zero.
// Bytes from 32 up are read as Latin-1.
QString QuembraPayload::escapedText(const QByteArray& bytes, int offset, int count)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        const int at = offset + i;
        if (at < 0 || at >= bytes.size())
            break;
        const quint8 byte = quint8(bytes[at]);
        if (byte == 0)
            break;
        if (byte < 32)
            text += QStringLiteral("\\%1").arg(byte, 2, 16, QLatin1Char('0'));
        else
            text += QChar::fromLatin1(char(byte));
    }
    return text;
}

bool QuembraPayload::compareWithDevice(const QByteArray& bytes) const
{
    bool same = true;
    int offset = 0;
    for (const QuembraParameter& member : members_) {
        const int width = member.width();
        const int size = member.count() * width;
        if (member.definition() && isTextDefinition(*member.definition())) {
            // Comparing the escaped texts ignores whatever follows the terminating zero, so
            // leftover bytes in the fixed-size field don't count as a difference.
            const QString local = escapedText(member.bytes(), 0, size);
            const QString device = escapedText(bytes, offset, size);
            if (local != device) {
                NetworkLogWindow::log(QStringLiteral("  Sync: ") + member.path(), NetworkLogWindow::Normal);
                NetworkLogWindow::log(QStringLiteral("    Local: ") + local, NetworkLogWindow::Normal);
                NetworkLogWindow::log(QStringLiteral("    Amp  : ") + device, NetworkLogWindow::Normal);
                same = false;
            }
            offset += size;
            continue;
        }
        const quint32 word = littleEndianAt(bytes, offset, width);
        QString local;
        QString device;
        bool differs = false;
        if (member.isFloat()) {
            const float mine = member.floatAt(0);
            // Floats are compared exactly but logged with six decimals, so a tiny difference can
            // be logged as two equal numbers.
            const float theirs = floatOf(word);
            differs = theirs != mine;
            local = QString::number(double(mine), 'f', 6);
            device = QString::number(double(theirs), 'f', 6);
        } else {
            const quint32 mine = member.uintAt(0);
            differs = word != mine;
            local = QString::number(mine);
            device = QString::number(word);
        }
        if (differs) {
            NetworkLogWindow::log(
                QStringLiteral("  Sync: %1 [ local=%2  amp=%3 ]").arg(member.path(), local, device), NetworkLogWindow::Normal);
            same = false;
        }
        // The offset moves on by the member's full size whether or not it differed; otherwise
        // later members would be read from the wrong place.
        offset += size;
    }
    return same;
}

} // namespace zok
