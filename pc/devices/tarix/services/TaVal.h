#pragma once

#include "devices/tarix/services/TarixDataType.h"

#include <QByteArray>
#include <QMetaType>

namespace zok {

// One Tarix value: its data type and its number, held as the type's storage kind
// keeps it (float, 16-bit integer or bool), or its bytes for a Blob. The empty
// value has type 0 (Null).
class TaVal
{
public:
    TaVal() = default;
    // A Blob holding the bytes.
    explicit TaVal(const QByteArray& bytes);

    // The number as a value of the type: cut to a 16-bit integer (clamped, towards
    // zero) or to a bool (not 0) when the type stores one; no bytes.
    static TaVal fromNumber(int type, double number);
    static TaVal fromInt16(int type, qint16 number);
    static TaVal fromBool(bool value);

    int type() const { return code; }
    tarix::Storage storage() const { return tarix::dataTypeStorage(code); }
    bool isEmpty() const { return code == tarix::DataType::Null; }

    float toFloat() const { return float(number); }
    qint16 toInt16() const;
    bool toBool() const { return number != 0.0; }
    double toNumber() const { return number; }
    // Empty unless the type stores bytes.
    QByteArray bytes() const;

    bool operator==(const TaVal& other) const;
    bool operator!=(const TaVal& other) const { return !(*this == other); }

private:
    int code = tarix::DataType::Null;
    // Every stored kind fits a double exactly: a float, a 16-bit integer, 0 or 1.
    double number = 0.0;
    QByteArray blob;
};

} // namespace zok

Q_DECLARE_METATYPE(zok::TaVal)
