#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace zok {

struct QuembraPDFParam;
class VospaByteReader;
class VospaByteWriter;

// The typed value of one Quembra amplifier parameter: its raw element bytes (each
// element little-endian, as in a payload), read from and written into payloads, with
// set operations that clamp to the definition's limits.
class VospaParameterValue
{
public:
    // Type flags: the low bits hold the element width in bytes.
    static constexpr quint32 widthMask = 0x07;
    static constexpr quint32 signedFlag = 0x10;
    static constexpr quint32 unsignedFlag = 0x20;
    static constexpr quint32 charFlag = 0x40;
    static constexpr quint32 floatFlag = 0x80;
    static constexpr quint32 arrayFlag = 0x100;
    static constexpr quint32 stringFlags = charFlag | arrayFlag;

    // Every element holds the default. A definition of an unknown type, or one too
    // large for a datagram, gives a value without flags or elements.
    explicit VospaParameterValue(const QuembraPDFParam* definition);
    virtual ~VospaParameterValue() = default;

    const QuembraPDFParam* definition() const { return definition_; }
    quint32 typeFlags() const { return flags_; }
    int count() const { return count_; }
    int width() const { return int(flags_ & widthMask); }
    bool isString() const { return (flags_ & stringFlags) == stringFlags; }
    quint32 minimum() const { return min_; }
    quint32 maximum() const { return max_; }
    quint32 defaultWord() const { return default_; }

    // Element i zero-extended; 0 outside the elements.
    quint32 uintAt(int i) const;
    qint32 intAt(int i) const { return qint32(uintAt(i)); }
    float floatAt(int i) const;
    // Latin-1, up to the first zero byte.
    QString toString() const;
    const QByteArray& bytes() const { return bytes_; }
    quint32 checksum(quint32 start) const;

    void setInt(int i, qint32 v);
    void setUInt(int i, quint32 v);
    void setFloat(int i, float x);
    // Stores the element's width of v's low bits when they differ from the stored ones.
    void setElement(int i, quint32 v);
    void setText(const QString& text);

    void readFrom(VospaByteReader& reader);
    void writeTo(VospaByteWriter& writer) const;

protected:
    // After a set operation changed the bytes.
    virtual void changedLocally() {}
    // After readFrom changed the bytes.
    virtual void changedFromDevice() {}

private:
    quint32 element(int i) const;
    void storeElement(int i, quint32 v);

    const QuembraPDFParam* definition_;
    quint32 flags_ = 0;
    QByteArray bytes_;
    int count_ = 0;
    quint32 min_ = 0;
    quint32 max_ = 0;
    quint32 default_ = 0;
};

} // namespace zok
