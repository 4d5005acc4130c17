/*
 * Holds a parameter's elements as one little-endian byte array and converts between that array,
 * numbers, text and payloads. The constructor fixes type, count and limits from the definition.
 * The numeric setters clamp and then go through setElement, while setText edits the bytes
 * directly; both paths call changedLocally only when something changed. readFrom stores what the
 * payload holds without clamping and calls changedFromDevice instead, so a subclass can tell the
 * two sources of change apart.
 */
#include "devices/quembra/VospaParameterValue.h"

#include "definitions/QuembraPDFParam.h"
#include "devices/quembra/vospa/VospaByteReader.h"
#include "devices/quembra/vospa/VospaByteWriter.h"
#include "devices/quembra/vospa/VospaChecksum.h"

#include <cstring>

namespace zok {

namespace {

// The flags of each definition type code, for a single element.
quint32 flagsOfType(int type)
{
    // The low three bits carry the width and the higher ones the kind: U16 gives 0x20 | 2 = 0x22.
    // An unknown code gives 0, which the constructor takes as no type.
    switch (type) {
    case QuembraPDFParam::C8:
        return VospaParameterValue::charFlag | 1;
    case QuembraPDFParam::U8:
        return VospaParameterValue::unsignedFlag | 1;
    case QuembraPDFParam::I8:
        return VospaParameterValue::signedFlag | 1;
    case QuembraPDFParam::U16:
        return VospaParameterValue::unsignedFlag | 2;
    case QuembraPDFParam::I16:
        return VospaParameterValue::signedFlag | 2;
    case QuembraPDFParam::U32:
        return VospaParameterValue::unsignedFlag | 4;
    case QuembraPDFParam::I32:
        return VospaParameterValue::signedFlag | 4;
    case QuembraPDFParam::Float:
        return VospaParameterValue::floatFlag | 4;
    default:
        return 0;
    }
}

quint32 floatBits(float x)
{
    quint32 bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

float bitsFloat(quint32 bits)
{
    float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// A value travels inside one datagram; a definition asking for more is not one the
// amplifier can hold, and is given no elements rather than an allocation it names.
constexpr qint64 maxValueBytes = 65535;

quint32 widthMaskOf(int width)
{
    // Shifting a 32-bit value by 32 is undefined, so width 4 gets its mask directly; width 2 gives
    // 0xFFFF.
    return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1;
}

} // namespace

VospaParameterValue::VospaParameterValue(const QuembraPDFParam* definition) : definition_(definition)
{
    if (!definition)
        return;
    const quint32 flags = flagsOfType(definition->type);
    const int count = qMax(definition->len, 0);
    // The product is taken in 64 bits so that a huge len cannot overflow past the check. Returning
    // here leaves count_ at 0, so the element loops do nothing and every index is out of range.
    if (flags == 0 || qint64(count) * (flags & widthMask) > maxValueBytes)
        return;
    count_ = count;
    // A single C8 element gets no arrayFlag, so isString() is false and it is handled as a number.
    flags_ = flags | (count_ >= 2 ? arrayFlag : 0);
    float fmin = 0, fmax = 0, fdef = 0;
    qint32 smin = 0, smax = 0, sdef = 0;
    // The three words are plain bit patterns: a signed minimum of -1 is kept as 0xFFFFFFFF, and
    // setInt casts it back before comparing.
    if (definition->floatLimits(fmin, fmax, fdef)) {
        min_ = floatBits(fmin);
        max_ = floatBits(fmax);
        default_ = floatBits(fdef);
    } else if (definition->signedLimits(smin, smax, sdef)) {
        min_ = quint32(smin);
        max_ = quint32(smax);
        default_ = quint32(sdef);
    } else {
        definition->unsignedLimits(min_, max_, default_);
    }
    bytes_ = QByteArray(count_ * width(), '\0');

    if (!isString()) {
        for (int i = 0; i < count_; ++i)
            storeElement(i, default_);
        return;
    }
    const QByteArray text = definition->defaultText.toLatin1();
    // The limit leaves out one byte so that the last one stays zero and ends the text.
    const int limit = qMin(int(text.size()), count_ - 1);
    for (int i = 0; i < limit; ++i) {
        if (quint8(text[i]) < min_)
            break;
        bytes_[i] = text[i];
    }
}

quint32 VospaParameterValue::element(int i) const
{
    quint32 value = 0;
    const int w = width();
    for (int b = 0; b < w; ++b)
        value |= quint32(quint8(bytes_[i * w + b])) << (8 * b);
    return value;
}

void VospaParameterValue::storeElement(int i, quint32 v)
{
    const int w = width();
    for (int b = 0; b < w; ++b)
        bytes_[i * w + b] = char(quint8(v >> (8 * b)));
}

quint32 VospaParameterValue::uintAt(int i) const
{
    return i >= 0 && i < count_ ? element(i) : 0;
}

float VospaParameterValue::floatAt(int i) const
{
    return bitsFloat(uintAt(i));
}

QString VospaParameterValue::toString() const
{
    const int end = bytes_.indexOf('\0');
    return QString::fromLatin1(bytes_.constData(), end < 0 ? int(bytes_.size()) : end);
}

quint32 VospaParameterValue::checksum(quint32 start) const
{
    return vospa::crc32Raw(start, bytes_);
}

void VospaParameterValue::setInt(int i, qint32 v)
{
    if (v < qint32(min_))
        v = qint32(min_);
    if (v > qint32(max_))
        v = qint32(max_);
    setElement(i, quint32(v));
}

void VospaParameterValue::setUInt(int i, quint32 v)
{
    if (v < min_)
        v = min_;
    if (v > max_)
        v = max_;
    setElement(i, v);
}

void VospaParameterValue::setFloat(int i, float x)
{
    if (x < bitsFloat(min_))
        x = bitsFloat(min_);
    if (x > bitsFloat(max_))
        x = bitsFloat(max_);
    setElement(i, floatBits(x));
}

void VospaParameterValue::setElement(int i, quint32 v)
{
    if (i < 0 || i >= count_)
        return;
    // Only the element's own bits go to the amplifier: a negative value of a narrow
    // element compared as a whole word would differ every time and write again.
    const quint32 bits = v & widthMaskOf(width());
    if (element(i) == bits)
        return;
    storeElement(i, bits);
    changedLocally();
}

void VospaParameterValue::setText(const QString& text)
{
    if (!isString() || count_ == 0)
        return;
    // Characters are compared as signed bytes, so one from 0x80 up counts as negative and ends the
    // text when the minimum is 0. One above the maximum becomes a space and the text goes on.
    const qint8 lo = qint8(quint8(min_));
    const qint8 hi = qint8(quint8(max_));
    const QByteArray input = text.toLatin1().left(count_ - 1);
    bool changed = false;
    int stored = 0;
    for (; stored < input.size(); ++stored) {
        char byte = input[stored];
        if (qint8(byte) < lo)
            break;
        if (qint8(byte) > hi)
            byte = ' ';
        if (bytes_[stored] != byte) {
            bytes_[stored] = byte;
            changed = true;
        }
    }
    // A new text that is only the start of the old one differs in no byte of the loop. Going from
    // "ABC" to "AB", the "C" still standing at index 2 is what shows the change, so this test must
    // come before the zero fill.
    if (!changed && stored < count_ && bytes_[stored] != '\0')
        changed = true;
    for (int i = stored; i < count_; ++i)
        bytes_[i] = '\0';
    if (changed)
        changedLocally();
}

void VospaParameterValue::readFrom(VospaByteReader& reader)
{
    // The old bytes are kept for the comparison after the loop, so a payload that repeats the held
    // value raises no change call.
    const QByteArray before = bytes_;
    for (int i = 0; i < count_; ++i) {
        switch (width()) {
        case 1: {
            const quint8 byte = reader.readByte();
            if (isString() && byte >= 0x80)
                reader.invalidate();
            storeElement(i, byte);
            break;
        }
        case 2:
            storeElement(i, reader.read16());
            break;
        default:
            storeElement(i, reader.read32());
            break;
        }
    }
    if (bytes_ != before)
        changedFromDevice();
}

void VospaParameterValue::writeTo(VospaByteWriter& writer) const
{
    const bool bigEndian = writer.order() == VospaByteOrder::BigEndian;
    for (int i = 0; i < count_; ++i) {
        const quint32 value = element(i);
        switch (width()) {
        case 1:
            writer.writeByte(quint8(value));
            break;
        case 2:
            writer.write16(quint16(value));
            break;
        default:
            // A 32-bit value goes out as two 16-bit halves, whose order has to follow the byte
            // order: 0x11223344 sends 0x1122 first when big-endian and 0x3344 first otherwise.
            writer.write16(quint16(bigEndian ? value >> 16 : value));
            writer.write16(quint16(bigEndian ? value : value >> 16));
            break;
        }
    }
}

} // namespace zok
