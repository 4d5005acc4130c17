/*
 * Answers lookups on loaded parameter definitions, by number, by address or by channel name. All
 * of them read one immutable set of tables through a shared pointer. References and pointers
 * handed out point into that set, so they last only while some object still holds it; a later load
 * lets go of the old set.
 */
#include "devices/tarix/services/TovraParameterXML.h"

#include "devices/tarix/services/TovraParameterTables.h"

namespace zok {

namespace {

// The accessors use the pointer without a null check, so a new object needs tables to point at;
// one static empty set serves them all.
const std::shared_ptr<const TovraParameterXML::Tables>& emptyTables()
{
    static const std::shared_ptr<const TovraParameterXML::Tables> empty =
        std::make_shared<const TovraParameterXML::Tables>();
    return empty;
}

} // namespace

TovraParameterXML::TovraParameterXML() : d(emptyTables()) {}

bool TovraParameterXML::paramAt(int number, int& object, int& methodIndex, int& dataType) const
{
    const TarixParamDef* definition = parameter(number);
    // On failure the three outputs keep what the caller had in them.
    if (!definition)
        return false;
    object = definition->object();
    methodIndex = definition->methodIndex();
    dataType = definition->dataType;
    return true;
}

int TovraParameterXML::indexOf(int object, int methodIndex, int dataType) const
{
    // Object 5, method 3 and type 3 look up 0x0005000300000003. The data type is part of the
    // address, so the right object and method with another type give -1.
    const TarixParamDef* definition =
        d->addresses.value(Tables::addressOf(tarixParameterKey(object, methodIndex), dataType), nullptr);
    return definition ? definition->number : -1;
}

const TarixChannelDef* TovraParameterXML::findChannel(const QString& channel, const QString& segment) const
{
    const QString segmentName = segment.isEmpty() ? QStringLiteral("global") : segment;
    for (const TarixSegmentDef& candidate : d->segments) {
        if (candidate.name.compare(segmentName, Qt::CaseInsensitive) != 0)
            continue;
        for (const TarixChannelDef& found : candidate.channels) {
            if (found.name.compare(channel, Qt::CaseInsensitive) == 0)
                return &found;
        }
    }
    return nullptr;
}

const QVector<const TarixParamDef*>& TovraParameterXML::parameters() const
{
    return d->parameters;
}

const TarixParamDef* TovraParameterXML::parameter(int number) const
{
    return number >= 0 && number < d->parameters.size() ? d->parameters[number] : nullptr;
}

const QVector<TarixSegmentDef>& TovraParameterXML::segments() const
{
    return d->segments;
}

const QVector<TarixEnumType>& TovraParameterXML::enumTypes() const
{
    return d->enumTypes;
}

const QString& TovraParameterXML::deviceType() const
{
    return d->deviceType;
}

int TovraParameterXML::version() const
{
    return d->version;
}

const QString& TovraParameterXML::architecture() const
{
    return d->architecture;
}

const QString& TovraParameterXML::product() const
{
    return d->product;
}

const QString& TovraParameterXML::family() const
{
    return d->family;
}

const QString& TovraParameterXML::model() const
{
    return d->model;
}

} // namespace zok
