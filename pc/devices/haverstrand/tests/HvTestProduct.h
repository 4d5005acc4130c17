#pragma once

#include "core/BaseNode.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"
#include "devices/haverstrand/services/HaverstrandPresetLibrary.h"

#include <QString>

#include <memory>

namespace zok::testing {

// The definition file (and the preset library, when given) as that of the
// Haverstrand product of the code, in the definition library.
inline void installHaverstrandProduct(const QString& code,
                                      const std::shared_ptr<const HaverstrandParameterDefinitionFile>& file,
                                      const std::shared_ptr<const HaverstrandPresetLibrary>& presets = nullptr)
{
    ZokDefinitionFile product;
    product.ident = code;
    product.display_name = code;
    product.networkData = std::make_unique<NetworkData>();
    product.networkData->setDeviceType(NetworkDeviceType::Haverstrand);
    product.networkData->haverstrandParameters = file;
    product.networkData->haverstrandPresets = presets;
    DefinitionLibrary::instance()->addDefinition(product);
}

// Counts the undoable change notices of the nodes it listens to.
class UndoableNotices : public node::BaseNode::Listener
{
public:
    void nodeChanged(const node::BaseNode::Notice& notice) override
    {
        if (notice.kind == node::BaseNode::Notice::Changed && (notice.flags & node::BaseNode::Notice::Undoable))
            ++count;
    }
    int count = 0;
};

} // namespace zok::testing
