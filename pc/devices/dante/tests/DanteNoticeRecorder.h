#pragma once

#include "core/BaseNode.h"

#include <string>
#include <vector>

namespace zok::recordtest {

using Notice = node::BaseNode::Notice;

// Keeps every notice that reaches the node it listens to.
class DanteNoticeRecorder : public node::BaseNode::Listener
{
public:
    struct Seen
    {
        node::BaseNode* source;
        int kind;
        int flags;
        std::string type;
    };

    explicit DanteNoticeRecorder(node::BaseNode& node)
        : watched(&node)
    {
        watched->addListener(this);
    }
    ~DanteNoticeRecorder() override
    {
        if (watched)
            watched->removeListener(this);
    }

    // For a recorder that outlives a node it listened to.
    void forget() { watched = nullptr; }

    void nodeChanged(const node::BaseNode::Notice& notice) override
    {
        seen.push_back({notice.source, notice.kind, notice.flags, notice.source->typeName()});
    }

    int count(int kind) const
    {
        int total = 0;
        for (const Seen& notice : seen)
            total += notice.kind == kind ? 1 : 0;
        return total;
    }
    int count(int kind, const node::BaseNode* source) const
    {
        int total = 0;
        for (const Seen& notice : seen)
            total += notice.kind == kind && notice.source == source ? 1 : 0;
        return total;
    }

    int count(int kind, const std::string& type) const
    {
        int total = 0;
        for (const Seen& notice : seen)
            total += notice.kind == kind && notice.type == type ? 1 : 0;
        return total;
    }

    std::vector<Seen> seen;

private:
    node::BaseNode* watched;
};

} // namespace zok::recordtest
