#pragma once

#include "model/ModelNode.h"

#include <QString>
#include <functional>
#include <string>

namespace zok {

// The document-node part of a processor. The processor classes live in a layer
// above the document; the document reaches them only through this interface and
// through the factory that layer installs.
class ProcessorNode : public ModelNode
{
public:
    using ModelNode::ModelNode;

    // The document tells a processor it joins whether it is online: an online
    // processor binds to its live device, an offline one stays unbound.
    virtual void goOnline() {}
    virtual void goOffline() {}
    // A new copy without parent.
    virtual ProcessorNode* clone() const = 0;
    // How link groups name the processor's channels: its title ("%1: %2") and the
    // name its device carries; empty until a family gives them.
    virtual QString displayTitle() const { return QString(); }
    virtual QString deviceName() const { return QString(); }
    // Told when the processor's document starts or stops being the main window's.
    virtual void documentBecameCurrent() {}
    virtual void documentStoppedBeingCurrent() {}
    // Writes the processor's settings files into the folder (a path ending in "/");
    // a family without such files writes nothing.
    virtual void exportSettings(const QString& /*folder*/) {}
};

using ProcessorFactory = std::function<ProcessorNode*(const std::string& productId, node::BaseNode* parent)>;

void setProcessorFactory(ProcessorFactory factory);
// A new processor of the class that serves the product; null when none does.
ProcessorNode* createProcessorNode(const std::string& productId, node::BaseNode* parent);

} // namespace zok
