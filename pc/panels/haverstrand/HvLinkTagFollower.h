#pragma once

#include "core/BaseNode.h"
#include "devices/haverstrand/HvChannelInfo.h"

#include <QPointer>

namespace zok {
class HaverstrandProcessor;
class LinkGroupManager;
} // namespace zok

namespace zok::processor_ui {

class HvLinkGroupTag;

// Keeps a channel panel's link tag on the number of the link group that holds the
// channel, following the document's link groups until their manager goes.
class HvLinkTagFollower : public node::BaseNode::Listener
{
public:
    // The tag belongs to the panel; nothing is followed without a document.
    HvLinkTagFollower(HaverstrandProcessor* processor, HvChannelInfo channel, HvLinkGroupTag* tag);
    ~HvLinkTagFollower() override;
    HvLinkTagFollower(const HvLinkTagFollower&) = delete;
    HvLinkTagFollower& operator=(const HvLinkTagFollower&) = delete;

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void updateLinkTag();
    LinkGroupManager* manager() const { return manager_; }

private:
    HaverstrandProcessor* processor_;
    HvChannelInfo channel_;
    QPointer<HvLinkGroupTag> tag_;
    LinkGroupManager* manager_ = nullptr;
};

} // namespace zok::processor_ui
