#include "panels/haverstrand/HvLinkTagFollower.h"

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/HvChannelMap.h"
#include "devices/haverstrand/HvEqualizerData.h"
#include "model/LinkGroup.h"
#include "model/LinkGroupManager.h"
#include "model/Model.h"
#include "model/ProcessorEqualizer.h"
#include "model/ProcessorLinkGroup.h"
#include "panels/haverstrand/HvLinkGroupTag.h"

namespace zok::processor_ui {

HvLinkTagFollower::HvLinkTagFollower(HaverstrandProcessor* processor, HvChannelInfo channel, HvLinkGroupTag* tag)
    : processor_(processor), channel_(channel), tag_(tag)
{
    if (Model* document = processor ? processor->findModel() : nullptr)
        if ((manager_ = document->linkGroups()))
            manager_->addListener(this);
}

HvLinkTagFollower::~HvLinkTagFollower()
{
    if (manager_)
        manager_->removeListener(this);
}

void HvLinkTagFollower::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (!notice.source)
        return;
    if (notice.source == manager_) {
        if (notice.kind == node::BaseNode::Notice::Removed) {
            manager_->removeListener(this);
            manager_ = nullptr;
            return;
        }
    } else if (!dynamic_cast<ProcessorLinkGroup*>(notice.source)) {
        return;
    }
    updateLinkTag();
}

void HvLinkTagFollower::updateLinkTag()
{
    if (!manager_ || !tag_)
        return;
    HaverstrandDataMap* map = processor_ ? processor_->dataMap() : nullptr;
    HvChannelMap* channelMap = map ? map->findChannelMap(channel_) : nullptr;
    // A channel takes part in its group through its equalizer.
    HvEqualizerData* equalizer = channelMap ? channelMap->equalizer() : nullptr;
    node::BaseNode* channelNode = equalizer ? ProcessorLinkGroup::equalizerOf(equalizer) : nullptr;
    if (!channelNode)
        return;
    const LinkGroup* group = manager_->findGroupOf(channelNode);
    tag_->setNumber(group ? group->number() : 0);
}

} // namespace zok::processor_ui
