/*
 * Ties an amplifier in the document to its parameter tree and to the notifications that tree
 * gives. Construction looks up the product definition, builds the data map and registers with the
 * venue and the manager; copying clones the map instead. Whenever a map is installed the processor
 * listens to its path-table payloads, and it stops listening before that map is deleted. Changes
 * in those payloads come back through payloadChanged as document changes.
 */
#include "devices/quembra/QuembraProcessor.h"

#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/processor/ProcessorRegistry.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraPathTable.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "model/Venue.h"

namespace zok {

QuembraProcessor::QuembraProcessor(const std::string& productId, node::BaseNode* parent)
    : Processor(QString::fromStdString(productId), parent)
{
    setDeviceKind(QuembraKind);
    bindDefinition();
}

// The parameter tree is cloned, never shared, because each processor deletes its own map.
QuembraProcessor::QuembraProcessor(const QuembraProcessor& other)
    : Processor(other)
    , QuembraManagerListener()
    , QuembraPayloadListener()
{
    // A copy held for undo must leave the live amplifier alone: it binds only once a
    // document takes it online.
    offline_ = true;
    copyFrom(other);
    if (other.map_)
        setDataMap(other.map_->clone());
    listenToVenue();
    QuembraManager::instance()->addListener(this);
}

// Order matters: the manager and the device are let go while the map still exists, and the map's
// payloads drop this listener before the map is deleted.
QuembraProcessor::~QuembraProcessor()
{
    beginDestruction();
    notifyRemoved();
    // The manager is asked for only if it exists, so tearing down late does not depend on it still
    // being there.
    if (QuembraManager* manager = QuembraManager::existingInstance())
        manager->removeListener(this);
    setDevice(nullptr);
    if (map_)
        forgetPathTable(*map_);
    delete map_;
    map_ = nullptr;
}

// A product code of 0 ends the call before any listener is registered. A product whose definition
// has no network data still registers, but gets no parameter tree.
void QuembraProcessor::bindDefinition()
{
    if (productCode() == 0)
        return;
    const ZokDefinitionFile* found = definition();
    if (found && found->networkData) {
        const NetworkData& network = *found->networkData;
        setDeviceKind(int32_t(network.deviceType()));
        renewNetworkDevice();
        if (network.quembraParameters) {
            auto* map = new ProcParamMapKVQ7126(network.quembraParameters, this);
            map->resetSablinkLibrary();
            setDataMap(map);
        }
    }
    listenToVenue();
    QuembraManager::instance()->addListener(this);
}

// Without a model or a venue to be found, nothing is registered.
void QuembraProcessor::listenToVenue()
{
    if (Model* model = findModel(); model && model->venue())
        model->venue()->addListener(this);
}

std::vector<node::BaseNode*> QuembraProcessor::getChildren() const
{
    std::vector<node::BaseNode*> children = Processor::getChildren();
    if (map_)
        children.push_back(map_);
    return children;
}

Processor* QuembraProcessor::clone() const
{
    auto* copy = new QuembraProcessor(*this);
    copy->removeViewMetadata(networkPositionKey);
    return copy;
}

// Without this override a copy would be a plain QuembraProcessor and lose the amplifier's own
// answers, such as hasLiveMeters. It still goes through the base copy constructor, so it starts
// offline too.
Processor* AmplifierKVQ7126::clone() const
{
    return new AmplifierKVQ7126(*this);
}

void registerQuembraProcessorClasses()
{
    registerProcessorClass(ProcessorModel::KVQ7126, [](const QString& productName, node::BaseNode* parent) -> Processor* {
        return new AmplifierKVQ7126(productName.toStdString(), parent);
    });
}

void QuembraProcessor::setDataMap(QuembraDataMap* map)
{
    // Setting the current map again must do nothing, since the code below would delete the very
    // map being installed.
    if (map == map_)
        return;
    if (map_) {
        forgetPathTable(*map_);
        delete map_;
    }
    map_ = map;
    if (!map_)
        return;
    // The map becomes a child in the node tree, matching getChildren, which lists it last.
    map_->node::BaseNode::setParent(this);
    listenToPathTable(*map_);
}

// Every row is taken, whatever feature levels it applies to.
void QuembraProcessor::listenToPathTable(QuembraDataMap& map)
{
    for (const QuembraPathRow& row : quembraPathTable())
        map.addPayloadListener(row.path, this);
}

// Rows without a payload in this map are skipped.
void QuembraProcessor::forgetPathTable(QuembraDataMap& map)
{
    for (const QuembraPathRow& row : quembraPathTable())
        if (QuembraPayload* payload = map.findPayload(row.path))
            payload->removeListener(this);
}

void QuembraProcessor::payloadChanged(QuembraPayload*)
{
    notifyChanged(false, true);
}

QuembraParameter* QuembraProcessor::getParameter(const QString& path) const
{
    return map_ ? map_->findParameter(path) : nullptr;
}

// A name of blanks only counts as none. With neither a name nor a device the result is empty.
QString QuembraProcessor::deviceName() const
{
    const QuembraParameter* name = getParameter(QLatin1String(QuembraDataMap::deviceNamePath));
    const QString own = name ? name->value().toString().trimmed() : QString();
    // Without a name of its own the processor is named by the device it follows.
    return own.isEmpty() && device_ ? device_->deviceName() : own;
}

void QuembraProcessor::setDeviceName(const QString& name)
{
    QuembraParameter* parameter = getParameter(QLatin1String(QuembraDataMap::deviceNamePath));
    // The comparison is with the parameter, not with deviceName(), so giving the name borrowed
    // from the device still stores it. A stored "Main " is left alone when "Main" is given.
    if (!parameter || parameter->value().toString().trimmed() == name)
        return;
    parameter->setValue(name);
    notifyChanged(false, true);
}

} // namespace zok
