#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>

namespace zok::tarix {

// The data types of a Tarix value, by their 6-bit code on the wire. The codes
// 15..31, 37..47 and 51..62 are unassigned: no name, no value, range 0..0.
struct DataType
{
    enum ty : int {
        Null = 0,
        kHz = 1,
        Octaves = 2,
        dB = 3,
        mS = 4,
        Multiply = 5,
        Ratio = 6,
        Watts = 7,
        Ohms = 8,
        Mins = 9,
        mHenries = 10,
        Seconds = 11,
        VoltsLog = 12,
        RPM = 13,
        Meters = 14,
        Celsius = 32,
        Volts = 33,
        Amps = 34,
        Percent = 35,
        Days = 36,
        Bool = 48,
        Select = 49,
        Int16 = 50,
        Blob = 63,
    };
};

// How a type's number travels in the 16-bit value field.
struct DataClass
{
    enum ty : int {
        Logarithmic = 1, // a scaled logarithm (dB: a scaled number)
        Linear = 2,
        Integer = 3, // integers and booleans as they are
        NoValue = 4, // Null, Blob and the unassigned codes
    };
};

// How a value of the type is held in memory.
enum class Storage { None, Float, Int16, Bool, Bytes };

// "" for a code outside 0..63 or without an entry.
QString dataTypeName(int code);
// The code whose name equals the text without regard to case; Null when none does.
DataType::ty dataTypeFromName(const QString& name);
// The type of a 6-bit wire value: the code itself when it has an entry, else Null.
DataType::ty dataTypeFromWire(int wire);

DataClass::ty dataTypeClass(int code);
Storage dataTypeStorage(int code);
double dataTypeMinimum(int code);
double dataTypeMaximum(int code);

// The number or 16-bit value pulled into the type's range (NaN gives the minimum).
double clampToType(int code, double value);
qint16 clampInt16ToType(int code, qint16 value);

// Half the step between the numbers that the fields 1 and 2 decode to, for the float
// types; relative to the smaller of the two when asked. 0 for every other type.
double halfStep(int code, bool relative);

} // namespace zok::tarix

Q_DECLARE_METATYPE(zok::tarix::DataType::ty)
