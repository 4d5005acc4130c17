#pragma once

#include "devices/haverstrand/services/HvPDFParameter.h"
#include "devices/haverstrand/services/HvPDFTypes.h"

#include <QDomElement>
#include <QString>

#include <vector>

namespace zok {

// A Segment or Section of the definition file with what it expanded to: the child
// sections (one per range copy) and its own parameter definitions.
struct HvPDFSection
{
    // False when a ranged expansion below had no values or the read budget ran out;
    // what was read up to there stays.
    bool parseXML(const QDomElement& element, HvPDFContext context, bool isSegment);

    // Empty for a section named "global".
    QString prefix;
    QString name;
    std::vector<HvPDFSection> sections;
    std::vector<HvPDFParameter> parameters;

private:
    bool parseChildren(const QDomElement& element, const HvPDFContext& context, bool isSegment);
    bool parseRanged(const QDomElement& element, HvPDFContext context, bool isSegment);
    void addParameter(const QDomElement& element, const HvPDFContext& context);
};

struct HvPDFDevice
{
    QString deviceType;
    std::vector<HvPDFSection> segments;
};

} // namespace zok
