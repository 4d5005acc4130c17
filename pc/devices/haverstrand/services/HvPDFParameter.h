#pragma once

#include "devices/haverstrand/services/HvPDFTypes.h"

#include <QDomElement>
#include <QString>
#include <QVariant>

namespace zok {

// One parameter definition of a Haverstrand amplifier: its dotted full name, value type,
// limits, default, unit, access rights and flags.
class HvPDFParameter
{
public:
    enum Type { BooleanType = 0, IntegerType = 1, FloatType = 2, StringType = 3, EnumType = 4 };
    enum Access { GetAccess = 1, SetAccess = 2, SubscribeAccess = 4, PresetAccess = 8 };
    enum Unit { NoUnit = 0, DecibelUnit = 1, HertzUnit = 2, SecondsUnit = 3, VoltsPeakUnit = 4, PercentUnit = 5 };

    static constexpr int defaultStringLength = 32;

    // Reads a "Param" element at its place in the tree; never fails. Default
    // expressions are evaluated with the context's index.
    void parseXML(const QDomElement& element, const HvPDFContext& context);

    // The value of a "pdef" expression at the context's index; invalid when the
    // expression is not handled. The enum type serves "\E" texts; null for none.
    static QVariant evaluate(const QString& expression, const HvPDFContext& context, const HvPDFEnumType* enumType);
    // For a string definition, puts the text in place of each "$" of the default ("$$"
    // is one "$"); other types are left alone.
    void substituteIndex(const QString& text);

    QString name;
    QString fullName;
    // 1-based position in the sorted list; 0 for a definition that is not indexed.
    int index = 0;
    int access = GetAccess | SetAccess;
    int type = BooleanType;
    int unit = NoUnit;
    bool meter = false;
    bool save = false;
    bool sync = true;
    QVariant min;
    QVariant max;
    QVariant defaultValue;
    QString rmax;
    QString dynMin;
    QString dynMax;
    int length = 1;
    bool hasOff = false;
    // A float for float definitions, an int for the others.
    union {
        float asFloat;
        qint32 asInt;
    } off{};
    int enumId = -1;
    const HvPDFEnumType* enumType = nullptr;

private:
    template <typename Number, typename Attribute, typename Convert>
    void readNumber(const QDomElement& element, const HvPDFContext& context, const char* unhandled,
                    Attribute attribute, Convert convert);
    void readFloat(const QDomElement& element, const HvPDFContext& context);
    void readInteger(const QDomElement& element, const HvPDFContext& context);
    void readEnum(const QDomElement& element, const HvPDFContext& context);
    void readBoolean(const QDomElement& element, const HvPDFContext& context);
    void readString(const QDomElement& element);
    void logUnhandled(const char* kind, const QString& expression) const;
};

} // namespace zok
