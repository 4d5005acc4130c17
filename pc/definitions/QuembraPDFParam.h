#pragma once

#include "definitions/QuembraPDFReadContext.h"
#include "devices/quembra/services/QuembraPDFValueStep.h"

#include <QDomElement>
#include <QString>

namespace zok {

// One 32-bit value of a Quembra parameter, read as the parameter's type says: signed
// for c8, i8, i16 and i32, a float for float, unsigned for every other type.
union QuembraPDFValue {
    qint32 asSigned;
    quint32 asUnsigned;
    float asFloat;
};

// One parameter of a Quembra device resource, in the order of the resource's payload.
struct QuembraPDFParam
{
    enum Type { C8 = 1, U8 = 2, I8 = 3, U16 = 4, I16 = 5, U32 = 6, I32 = 7, Float = 8 };

    // Reads the attributes of a "Param" or "Meter" element; always true.
    bool read(const QDomElement& element, const QuembraPDFReadContext& context);
    // The characters of the texts that one read of the element converts or evaluates,
    // for readers that read one element many times.
    static qint64 scannedCharacters(const QDomElement& element);
    // Back to the values of a new record.
    void reset();
    // Gives a copy its new name; the path keeps its parent part.
    void rename(const QString& newName);

    // Bytes per element.
    int valueSize() const;
    // -1 when len is negative.
    int byteSize() const;
    // One less for c8, whose last element ends the text.
    int maxLength() const;
    // Each copies the three cells and says whether the type is of that kind.
    bool floatLimits(float& lower, float& upper, float& defaultValue) const;
    bool signedLimits(qint32& lower, qint32& upper, qint32& defaultValue) const;
    bool unsignedLimits(quint32& lower, quint32& upper, quint32& defaultValue) const;

    // The running parameter number; 0 for post params and outside the first segment.
    int id = 0;
    int version = 1;
    bool meter = false;
    bool save = false;
    QString path;
    QString name;
    QString hrname;
    // A Type, or 0 when the element named none.
    int type = 0;
    // The enum type number, -1 for none.
    int enumType = -1;
    QString defaultText;
    QString minText;
    QString maxText;
    QuembraPDFValue defaultValue{};
    bool defaultGiven = false;
    QuembraPDFValue lowerLimit{};
    bool lowerGiven = false;
    QuembraPDFValue upperLimit{};
    bool upperGiven = false;
    // Number of elements; -1 for "-".
    int len = 0;
    int unit = 0;
    QuembraPDFValueStep valueStep;
    // The index of the "band" that the parameter was read in or after; -1 otherwise.
    int bandIndex = -1;

private:
    void readValues(const QDomElement& element, const QuembraPDFReadContext& context);
};

} // namespace zok
