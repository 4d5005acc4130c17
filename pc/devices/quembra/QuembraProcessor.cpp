#include "devices/quembra/QuembraProcessor.h"

#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraParameter.h"

namespace zok {

QuembraProcessor::QuembraProcessor(const std::string& productId, node::BaseNode* parent)
    : Processor(QString::fromStdString(productId), parent)
{
    setDeviceKind(QuembraKind);
}

QuembraProcessor::QuembraProcessor(const QuembraProcessor& other)
    : Processor(other)
{
    copyFrom(other);
}

QuembraProcessor::~QuembraProcessor()
{
    beginDestruction();
    delete map_;
}

std::vector<node::BaseNode*> QuembraProcessor::getChildren() const
{
    if (map_)
        return {map_};
    return {};
}

Processor* QuembraProcessor::clone() const
{
    return new QuembraProcessor(*this);
}

void QuembraProcessor::setDataMap(QuembraDataMap* map)
{
    if (map == map_)
        return;
    delete map_;
    map_ = map;
    if (map_)
        map_->node::BaseNode::setParent(this);
}

QuembraParameter* QuembraProcessor::getParameter(const QString& path) const
{
    return map_ ? map_->getParameter(path) : nullptr;
}

QString QuembraProcessor::deviceName() const
{
    const QuembraParameter* name = getParameter(QLatin1String(QuembraDataMap::deviceNamePath));
    return name ? name->value().toString().trimmed() : QString();
}

void QuembraProcessor::setDeviceName(const QString& name)
{
    QuembraParameter* parameter = getParameter(QLatin1String(QuembraDataMap::deviceNamePath));
    if (!parameter || parameter->value().toString().trimmed() == name)
        return;
    parameter->setValue(name);
    notifyChanged(false, true);
}

} // namespace zok
