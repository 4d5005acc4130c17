#pragma once

#include "devices/tarix/services/TaVal.h"
#include "devices/tarix/services/TarixDefinitionRecords.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

namespace zok {

// The parsed Tarix parameter definitions of one product: the tree of segments,
// channels, objects and parameters, every parameter numbered in definition order,
// and the table from Tarix address to parameter. A plain value: copies share the
// tables, which nothing changes after loading.
class TovraParameterXML
{
public:
    TovraParameterXML();

    // Parses the definition text. False, keeping what the object held, for text
    // that is not XML (with the position on the debug output), without a "Device"
    // element, or with more instances than the object numbers can address.
    bool load(const QString& text);

    // The address of parameter number: object, method index and data type.
    bool paramAt(int number, int& object, int& methodIndex, int& dataType) const;
    // The number of the parameter at that address, or -1.
    int indexOf(int object, int methodIndex, int dataType) const;
    // The first channel of that name in the first segments of that name (both
    // without regard to case; an empty segment name means "global"); null when none.
    const TarixChannelDef* findChannel(const QString& channel, const QString& segment) const;

    bool isEmpty() const { return parameters().isEmpty(); }
    // Every parameter in definition order; a parameter's position is its number.
    const QVector<const TarixParamDef*>& parameters() const;
    // Null for a number outside the list.
    const TarixParamDef* parameter(int number) const;
    const QVector<TarixSegmentDef>& segments() const;
    const QVector<TarixEnumType>& enumTypes() const;
    const QString& deviceType() const;
    // 0 until a header is read.
    int version() const;
    const QString& architecture() const;
    const QString& product() const;
    const QString& family() const;
    const QString& model() const;

    // Between a value and the 16-bit field of a message, and a QVariant.
    static TaVal decodeValue(int dataType, quint16 field);
    static quint16 encodeValue(const TaVal& value);
    static TaVal valueFromVariant(int dataType, const QVariant& variant);
    static QVariant valueToVariant(const TaVal& value);
    static QVariant variantFromRaw(int dataType, quint16 field);
    static quint16 rawFromVariant(int dataType, const QVariant& variant);
    static quint16 rawFromValue(const TaVal& value);

    // A filter's width in octaves and its Q, each the other's inverse.
    static float qFromBandwidth(float octaves);
    static float bandwidthFromQ(float q);

    struct Tables;

private:
    std::shared_ptr<const Tables> d;
};

} // namespace zok
