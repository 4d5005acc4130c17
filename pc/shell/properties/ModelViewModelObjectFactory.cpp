/*
 * Chooses and creates the view model that shows a node or a selection of nodes. The factory asks
 * its adaptors in order and passes the request to the first that accepts the node; the adaptor
 * then walks a table of kinds, each pairing a type test with a builder. Single nodes and lists go
 * through separate tables, and few kinds have a builder for lists. A null result means that
 * nothing can be shown. View models are made with new and not kept here, so the caller takes them
 * over.
 */
#include "shell/properties/ModelViewModelObjectFactory.h"

#include "devices/processor/Processor.h"
#include "model/Drawing.h"
#include "model/EqualizerZone.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Mesh.h"
#include "model/QuadSurface.h"
#include "model/SimpleSurface.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"
#include "shell/properties/CoordinateModes.h"
#include "shell/properties/DrawingViewModelObject.h"
#include "shell/properties/EqualizerZoneViewModelObject.h"
#include "shell/properties/LineArrayGroupViewModelObject.h"
#include "shell/properties/LineArrayItemViewModelObject.h"
#include "shell/properties/LineArrayViewModelObject.h"
#include "shell/properties/MeshViewModelObject.h"
#include "shell/properties/ProcessorViewModelObject.h"
#include "shell/properties/QuadSurfaceViewModelObject.h"
#include "shell/properties/SpotMeasureViewModelObject.h"
#include "shell/properties/SurfaceViewModelObject.h"
#include "shell/properties/VenueViewModelObject.h"

#include <typeinfo>

using zok::node::BaseNode;

namespace {

using SingleBuilder = AbstractViewModelObject* (*)(BaseNode* node);
using ManyBuilder = AbstractViewModelObject* (*)(const std::vector<BaseNode*>& nodes);

// Surfaces take their positions in the coordinate mode that the setting holds when
// their view model is made.
AbstractViewModelObject* buildSimpleSurface(BaseNode* node)
{
    return new SurfaceViewModelObject(static_cast<zok::SimpleSurface*>(node), coordinate_modes::current());
}

// The casts are unchecked, so each node must have passed the QuadSurface test before it gets here.
AbstractViewModelObject* buildQuadSurfaces(const std::vector<BaseNode*>& nodes)
{
    std::vector<zok::QuadSurface*> surfaces;
    for (BaseNode* node : nodes)
        surfaces.push_back(static_cast<zok::QuadSurface*>(node));
    return new QuadSurfaceViewModelObject(std::move(surfaces), coordinate_modes::current());
}

// Wraps the node in a list of one, so single and multiple surfaces share the same view model and
// coordinate mode handling.
AbstractViewModelObject* buildQuadSurface(BaseNode* node)
{
    return buildQuadSurfaces({node});
}

// Matches classes derived from Node as well, and gives false for a null node.
template <typename Node>
bool isKind(const BaseNode* node)
{
    return dynamic_cast<const Node*>(node) != nullptr;
}

// The static_cast is valid only after isKind<Node> has accepted the node, which is why the tables
// name the same type in both columns.
template <typename Node, typename ViewModel>
AbstractViewModelObject* buildFor(BaseNode* node)
{
    return new ViewModel(static_cast<Node*>(node));
}

// A view model that shows a list of nodes, over the one node.
template <typename Node, typename ViewModel>
AbstractViewModelObject* buildForOne(BaseNode* node)
{
    return new ViewModel(std::vector<Node*>{static_cast<Node*>(node)});
}

// Over the nodes, which are all of the kind.
template <typename Node, typename ViewModel>
AbstractViewModelObject* buildForAll(const std::vector<BaseNode*>& nodes)
{
    std::vector<Node*> kind;
    for (BaseNode* node : nodes)
        kind.push_back(static_cast<Node*>(node));
    return new ViewModel(std::move(kind));
}

// The node kinds in the order they are tested, each with the view model that shows
// one node of it.
struct SingleKind
{
    bool (*matches)(const BaseNode* node);
    SingleBuilder build;
};

// The first match wins, so a class derived from another in this table has to stand before it, or
// the entry of its base would build the view model.
const SingleKind singleKinds[] = {
    {isKind<zok::Venue>, buildFor<zok::Venue, VenueViewModelObject>},
    {isKind<zok::SimpleSurface>, buildSimpleSurface},
    {isKind<zok::QuadSurface>, buildQuadSurface},
    {isKind<zok::LineArrayGroup>, buildForOne<zok::LineArrayGroup, LineArrayGroupViewModelObject>},
    {isKind<zok::LineArray>, buildForOne<zok::LineArray, LineArrayViewModelObject>},
    {isKind<zok::LineArrayItem>, buildFor<zok::LineArrayItem, LineArrayItemViewModelObject>},
    {isKind<zok::SpotMeasure>, buildFor<zok::SpotMeasure, SpotMeasureViewModelObject>},
    {isKind<zok::EqualizerZone>, buildFor<zok::EqualizerZone, EqualizerZoneViewModelObject>},
    {isKind<zok::Processor>, buildFor<zok::Processor, ProcessorViewModelObject>},
    {isKind<zok::Mesh>, buildFor<zok::Mesh, MeshViewModelObject>},
    {isKind<zok::Drawing>, buildForOne<zok::Drawing, DrawingViewModelObject>},
};

// The kinds whose view model shows every node of the kind in a selection.
struct ManyKind
{
    bool (*matches)(const BaseNode* node);
    ManyBuilder build;
};

// A kind left out here gets no view model from a list, not even from a list of one: a single mesh
// passed in a vector yields null, while passed as a node it is shown.
const ManyKind manyKinds[] = {
    {isKind<zok::QuadSurface>, buildQuadSurfaces},
    {isKind<zok::LineArray>, buildForAll<zok::LineArray, LineArrayViewModelObject>},
    {isKind<zok::LineArrayGroup>, buildForAll<zok::LineArrayGroup, LineArrayGroupViewModelObject>},
};

} // namespace

// The first node decides the kind and the others are filtered by it. Called directly with a quad
// surface, a line array and another quad surface, it builds a view model over the two surfaces.
AbstractViewModelObject* ModelViewModelAdaptor::createForNodes(const std::vector<BaseNode*>& nodes)
{
    if (nodes.empty())
        return nullptr;
    for (const ManyKind& kind : manyKinds) {
        if (!kind.matches(nodes.front()))
            continue;
        std::vector<BaseNode*> sameKind;
        // Besides dropping other kinds, this filter drops null nodes and makes the unchecked casts
        // in the builders valid.
        for (BaseNode* node : nodes)
            if (kind.matches(node))
                sameKind.push_back(node);
        return kind.build(sameKind);
    }
    return nullptr;
}

AbstractViewModelObject* ModelViewModelAdaptor::createForNode(BaseNode* node)
{
    for (const SingleKind& kind : singleKinds)
        if (kind.matches(node))
            return kind.build(node);
    return nullptr;
}

// Decides which adaptor gets the node, before any table is searched. A kind added to singleKinds
// must be named here too, or the factory does not bring its nodes to this adaptor.
bool ModelViewModelAdaptor::canHandle(BaseNode* node)
{
    return isKind<zok::Venue>(node) || isKind<zok::Surface>(node) || isKind<zok::LineArrayGroup>(node)
           || isKind<zok::LineArray>(node) || isKind<zok::LineArrayItem>(node) || isKind<zok::SpotMeasure>(node)
           || isKind<zok::EqualizerZone>(node) || isKind<zok::Processor>(node) || isKind<zok::Drawing>(node)
           || isKind<zok::Mesh>(node);
}

ModelViewModelObjectFactory::ModelViewModelObjectFactory()
{
    adaptors_.push_back(std::make_unique<ModelViewModelAdaptor>());
}

ModelViewModelObjectFactory::~ModelViewModelObjectFactory() = default;

// The result stays owned by adaptors_. The search ends at the first adaptor that accepts the node,
// so if that one then builds nothing, no later one is tried.
AbstractModelViewModelAdaptor* ModelViewModelObjectFactory::adaptorFor(BaseNode* node) const
{
    for (const auto& adaptor : adaptors_)
        if (adaptor->canHandle(node))
            return adaptor.get();
    return nullptr;
}

AbstractViewModelObject* ModelViewModelObjectFactory::createFor(BaseNode* node)
{
    if (!node)
        return nullptr;
    AbstractModelViewModelAdaptor* adaptor = adaptorFor(node);
    return adaptor ? adaptor->createForNode(node) : nullptr;
}

// A selection is shown only if all its nodes have exactly the same dynamic type. This is stricter
// than isKind: a class and one derived from it count as different, so two line arrays with a mesh,
// or with an array of a derived class, give null.
AbstractViewModelObject* ModelViewModelObjectFactory::createFor(const std::vector<BaseNode*>& nodes)
{
    if (nodes.empty())
        return nullptr;
    const std::type_info& kind = typeid(*nodes.front());
    for (BaseNode* node : nodes)
        if (!node || typeid(*node) != kind)
            return nullptr;
    // Asking for the first node is enough, since all nodes share its type by now.
    AbstractModelViewModelAdaptor* adaptor = adaptorFor(nodes.front());
    return adaptor ? adaptor->createForNodes(nodes) : nullptr;
}

// Inserted at the front, the adaptor takes precedence over the built-in one for the nodes it
// accepts, and the one added last is asked first. A null adaptor is ignored, so the lookups can
// call each entry without a test.
void ModelViewModelObjectFactory::prependAdaptor(std::unique_ptr<AbstractModelViewModelAdaptor> adaptor)
{
    if (adaptor)
        adaptors_.insert(adaptors_.begin(), std::move(adaptor));
}
