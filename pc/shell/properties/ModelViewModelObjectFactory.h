#pragma once

#include <memory>
#include <vector>

class AbstractViewModelObject;

namespace zok::node {
class BaseNode;
}

// Builds the view-model object of a selection; each operation returns a new object
// that the caller owns, or null.
class AbstractModelViewModelAdaptor
{
public:
    virtual ~AbstractModelViewModelAdaptor() = default;
    virtual AbstractViewModelObject* createForNodes(const std::vector<zok::node::BaseNode*>& nodes) = 0;
    virtual AbstractViewModelObject* createForNode(zok::node::BaseNode* node) = 0;
    virtual bool canHandle(zok::node::BaseNode* node) = 0;
};

// The view models of the document's node kinds.
class ModelViewModelAdaptor : public AbstractModelViewModelAdaptor
{
public:
    // Over every node of the first node's kind, for the kinds that show several
    // nodes at once (quad surfaces, line arrays, line-array groups); null for others.
    AbstractViewModelObject* createForNodes(const std::vector<zok::node::BaseNode*>& nodes) override;
    AbstractViewModelObject* createForNode(zok::node::BaseNode* node) override;
    bool canHandle(zok::node::BaseNode* node) override;
};

// Picks the first adaptor that handles a node and has it build the view model.
class ModelViewModelObjectFactory
{
public:
    ModelViewModelObjectFactory();
    ~ModelViewModelObjectFactory();

    ModelViewModelObjectFactory(const ModelViewModelObjectFactory&) = delete;
    ModelViewModelObjectFactory& operator=(const ModelViewModelObjectFactory&) = delete;

    // Null for a null node and for a node no adaptor handles.
    AbstractViewModelObject* createFor(zok::node::BaseNode* node);
    // Null for no nodes and for nodes of different classes.
    AbstractViewModelObject* createFor(const std::vector<zok::node::BaseNode*>& nodes);
    AbstractModelViewModelAdaptor* adaptorFor(zok::node::BaseNode* node) const;

    // Asked before the adaptors there are, so that a kind of node can be shown by
    // view models of its own.
    void prependAdaptor(std::unique_ptr<AbstractModelViewModelAdaptor> adaptor);

private:
    std::vector<std::unique_ptr<AbstractModelViewModelAdaptor>> adaptors_;
};
