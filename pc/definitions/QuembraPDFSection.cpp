#include "definitions/QuembraPDFSection.h"

#include "core/DomAttributes.h"
#include "definitions/QuembraNameRange.h"

namespace zok {

namespace {

int methodBits(const QString& methods)
{
    const struct {
        const char* word;
        int bit;
    } words[] = {{"GET", MethodGet}, {"PUT", MethodPut}, {"POST", MethodPost}, {"DELETE", MethodDelete}};
    int bits = 0;
    for (const auto& entry : words) {
        if (methods.contains(QLatin1String(entry.word)))
            bits |= entry.bit;
    }
    return bits;
}

int stageCode(const QString& stage)
{
    if (stage == QLatin1String("input"))
        return InputStage;
    if (stage == QLatin1String("xover"))
        return XoverStage;
    if (stage == QLatin1String("output"))
        return OutputStage;
    return PlainChannel;
}

bool isGroupContent(const QString& tag)
{
    return tag == QLatin1String("Param") || tag == QLatin1String("Meter") || tag == QLatin1String("band")
           || tag == QLatin1String("repeat");
}

QString childPath(const QString& parentPath, const QString& name)
{
    return parentPath.isEmpty() ? name : QStringLiteral("%1/%2").arg(parentPath, name);
}

} // namespace

bool QuembraPDFSection::read(const QDomElement& element, const QString& parentPath, int version,
                             ExpansionBudget& budget)
{
    name = domAttributeString(element, QStringLiteral("name"), QString());
    path = childPath(parentPath, name);
    const bool meters = domAttributeBool(element, QStringLiteral("meters"), false);
    const bool save = domAttributeBool(element, QStringLiteral("save"), false);
    const int methods = methodBits(domAttributeString(element, QStringLiteral("methods"), QString()));
    if (!budget.take(1, path.size()))
        return false;

    if (isGroupContent(element.firstChildElement().tagName())) {
        QuembraPDFGroup group;
        group.path = path;
        group.methods = methods;
        group.meters = meters;
        group.save = save;
        const bool read = group.read(element, path, version, budget);
        groups.push_back(std::move(group));
        return read;
    }

    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        const bool channelElement = tag == QLatin1String("Channel");
        if (!channelElement && tag != QLatin1String("Section"))
            continue;
        const int childStage =
            channelElement ? stageCode(domAttributeString(child, QStringLiteral("stage"), QString())) : NotInChannel;
        QuembraPDFSection section;
        const ExpansionBudget::Usage before = budget.used();
        if (!section.read(child, path, version, budget))
            return false;
        const ExpansionBudget::Usage footprint = budget.used() - before;
        const std::size_t firstAdded = sections.size();
        int firstValue = 0;
        if (!expandByRange(sections, std::move(section), footprint, budget, &firstValue))
            return false;
        if (channelElement) {
            for (std::size_t k = firstAdded; k < sections.size(); ++k)
                sections[k].setChannel(childStage, int(qint64(firstValue) + qint64(k - firstAdded)));
        }
    }
    return true;
}

void QuembraPDFSection::rename(const QString& newName)
{
    name = newName;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString parent = slash < 0 ? path : path.left(slash);
    path = QStringLiteral("%1/%2").arg(parent, newName);
    rebuildPathsBelow();
}

void QuembraPDFSection::rebuildPathsBelow()
{
    for (auto& group : groups) {
        group.path = path;
        for (auto& param : group.params)
            param.path = QStringLiteral("%1/%2").arg(path, param.name);
    }
    for (auto& section : sections) {
        section.path = QStringLiteral("%1/%2").arg(path, section.name);
        section.rebuildPathsBelow();
    }
}

void QuembraPDFSection::setChannel(int stageCode, int channelNumber)
{
    stage = stageCode;
    channel = channelNumber;
    for (auto& group : groups) {
        group.stage = stageCode;
        group.channel = channelNumber;
    }
    for (auto& section : sections)
        section.setChannel(stageCode, channelNumber);
}

} // namespace zok
