/*
 * Keeps a set of document nodes in step by listening to each member and copying a changed one onto
 * the rest. addNode and removeNode change the set and the listener registrations together, so the
 * destructor can unregister from exactly the nodes it holds. Copying and loading store members
 * only as id text in pendingIds_. The group stays without them until resolveReferences looks the
 * ids up from the root, so that pass has to run once the nodes are in the tree.
 */
#include "model/LinkGroup.h"

#include "model/AbstractLineArray.h"
#include "model/LinkGroupManager.h"
#include "model/ProcessorChannel.h"
#include "model/ProcessorEqualizer.h"

#include <charconv>

namespace zok {

namespace {

const ProcessorChannel* channelParent(const node::BaseNode* node)
{
    return node ? dynamic_cast<const ProcessorChannel*>(node->parent()) : nullptr;
}

bool hasChannelParentOf(const node::BaseNode* node, ProcessorFamily family)
{
    const ProcessorChannel* channel = channelParent(node);
    return channel && channel->channelFamily() == family;
}

// A member id of a file: decimal text of a 64-bit integer and nothing else.
bool parseId(const std::string& text, int64_t& id)
{
    // from_chars stops at the first character it cannot use, so "12a" yields 12 with ptr short of
    // end and is refused. Empty text and values beyond 64 bits fail through ec.
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, id);
    return result.ec == std::errc() && result.ptr == end;
}

} // namespace

bool LinkGroup::ByIdentity::operator()(const node::BaseNode* a, const node::BaseNode* b) const
{
    // Orders members by id, so the first member is the one with the smallest id. An id must not
    // change while its node is in the set, or lookups could miss the node.
    return a->getId(false) < b->getId(false);
}

LinkGroup::LinkGroup(const std::string& name)
    : name_(name)
{
}

LinkGroup::LinkGroup(const LinkGroup& other)
    : ModelNode(other)
    , node::BaseNode::Listener()
    , name_(other.name_)
{
    // Copied pointers would be members this group does not listen to; ids go through addNode
    // later. number_ is not copied and starts at 0.
    for (const node::BaseNode* member : other.members_)
        pendingIds_.push_back(std::to_string(member->getId(false)));
}

LinkGroup::~LinkGroup()
{
    beginDestruction();
    // The members live on and would otherwise send their next notice to a destroyed listener.
    for (node::BaseNode* member : members_)
        member->removeListener(this);
    members_.clear();
    sendNotice(Notice::Removed, Notice::PlainChange, std::string());
}

LinkGroup* LinkGroup::clone(node::BaseNode* parent) const
{
    auto* copy = new LinkGroup(*this);
    copy->setParent(parent);
    return copy;
}

QString LinkGroup::memberLabel(const node::BaseNode* node) const
{
    return isMember(node) ? QStringLiteral("Node") : QStringLiteral("Invalid");
}

void LinkGroup::setName(const std::string& name)
{
    if (name == name_)
        return;
    name_ = name;
    notifyChanged(true, false);
}

bool LinkGroup::isMember(const node::BaseNode* node) const
{
    // The lookup compares ids, not addresses. The cast only fits the set's key type; nothing is
    // written through it.
    return node && members_.count(const_cast<node::BaseNode*>(node)) != 0;
}

node::BaseNode* LinkGroup::firstMember() const
{
    return members_.empty() ? nullptr : *members_.begin();
}

std::vector<node::BaseNode*> LinkGroup::otherMembers(const node::BaseNode* node) const
{
    std::vector<node::BaseNode*> others;
    for (node::BaseNode* member : members_)
        if (member != node)
            others.push_back(member);
    return others;
}

std::vector<node::BaseNode*> LinkGroup::getChildren() const
{
    return std::vector<node::BaseNode*>(members_.begin(), members_.end());
}

bool LinkGroup::canLink(const node::BaseNode* node) const
{
    // A group among its own members would hear, and copy, everything it sends; and
    // since a group lists its members as its children, groups holding each other
    // would make every walk of the document endless.
    if (!node || node == this || hasAncestor(node) || dynamic_cast<const LinkGroup*>(node))
        return false;
    if (const auto* array = dynamic_cast<const AbstractLineArray*>(node)) {
        // The first line array in the set speaks for the group: the newcomer must have the same
        // allItemsDmv. A group without one takes any line array.
        for (const node::BaseNode* member : members_)
            if (const auto* first = dynamic_cast<const AbstractLineArray*>(member))
                return first->allItemsDmv() == array->allItemsDmv();
        return true;
    }
    // The first member decides. For a newcomer under Quembra it must itself be a processor
    // equalizer under Quembra; under Haverstrand only the family of its channel counts.
    if (dynamic_cast<const ProcessorEqualizer*>(node) && !members_.empty()) {
        const node::BaseNode* first = firstMember();
        if (hasChannelParentOf(node, ProcessorFamily::Quembra))
            return dynamic_cast<const ProcessorEqualizer*>(first) && hasChannelParentOf(first, ProcessorFamily::Quembra);
        if (hasChannelParentOf(node, ProcessorFamily::Haverstrand))
            return hasChannelParentOf(first, ProcessorFamily::Haverstrand);
    }
    return true;
}

bool LinkGroup::addNode(node::BaseNode* node)
{
    if (!canLink(node) || isMember(node))
        return false;
    members_.insert(node);
    node->addListener(this);
    // With ids 4 and 9 linked and 2 joining, others is {4, 9}, so 4 is copied onto 2 although 2
    // now comes first in the set. Blocking keeps the notice of that copy from reaching
    // nodeChanged, which would push it on to 4 and 9.
    const std::vector<node::BaseNode*> others = otherMembers(node);
    if (!others.empty()) {
        // The newcomer takes the group's state and never imposes its own.
        node->blockListener(this);
        syncNode(others.front(), node);
        node->unblockListener(this);
    }
    notifyChanged(true, false);
    return true;
}

bool LinkGroup::removeNode(node::BaseNode* node)
{
    if (!isMember(node))
        return false;
    node->removeListener(this);
    members_.erase(node);
    notifyChanged(true, false);
    return true;
}

void LinkGroup::syncNode(node::BaseNode* source, node::BaseNode* target)
{
    target->copyFrom(*source);
}

void LinkGroup::nodeChanged(const Notice& notice)
{
    switch (notice.kind) {
    case Notice::Removed:
        // The member has to be out before the count. One leaving three keeps the group; one
        // leaving two gets it deleted, so no field may be touched after removeGroup.
        if (removeNode(notice.source) && members_.size() < 2)
            if (auto* manager = dynamic_cast<LinkGroupManager*>(parent()))
                manager->removeGroup(this); // deletes this group
        return;
    case Notice::Changed:
        // The copies announce themselves to everyone else, but not back to this
        // group, so a change never echoes.
        for (node::BaseNode* member : otherMembers(notice.source)) {
            member->blockListener(this);
            syncNode(notice.source, member);
            member->unblockListener(this);
        }
        return;
    default:
        return;
    }
}

void LinkGroup::resolveReferences()
{
    // Taken out first, so a second pass finds nothing to add. In an empty group, "12", "7x" and
    // "30" let 12 join with its own state, skip "7x" and give 30 the state of 12. An id without a
    // node is dropped.
    const std::vector<std::string> ids = std::move(pendingIds_);
    pendingIds_.clear();
    node::BaseNode* root = getRoot();
    for (const std::string& text : ids) {
        int64_t id = 0;
        if (!parseId(text, id))
            continue;
        if (node::BaseNode* node = root->findById(id))
            addNode(node);
    }
}

std::unique_ptr<juce::XmlElement> LinkGroup::groupElement(const char* type) const
{
    auto element = elementWithNode("linkgroup");
    element->setAttribute("name", juce::String::fromUTF8(name_.c_str()));
    element->setAttribute("type", type);
    writeOptions(*element->createNewChildElement("options"));
    auto* nodes = element->createNewChildElement("nodes");
    for (const node::BaseNode* member : members_)
        if (const int64_t id = memberFileId(member))
            nodes->createNewChildElement("node")->setAttribute("id", juce::String(id));
    return element;
}

void LinkGroup::writeOptions(juce::XmlElement&) const
{
}

int64_t LinkGroup::memberFileId(const node::BaseNode* member) const
{
    return member->getId(false);
}

std::unique_ptr<juce::XmlElement> LinkGroup::toXml() const
{
    return groupElement(baseType);
}

void LinkGroup::readGroupElement(const juce::XmlElement& element, const QString& version, LoadErrors& errors)
{
    readNodeChild(element, version, errors);
    const std::string name = element.getStringAttribute("name").toStdString();
    name_ = name.empty() ? defaultName : name;
    if (const juce::XmlElement* nodes = element.getChildByName("nodes"))
        for (const auto* child : nodes->getChildWithTagNameIterator("node")) {
            const juce::String id = child->getStringAttribute("id");
            // The node itself may not be loaded yet, so only the text is kept, added to the ids
            // already waiting.
            if (id.isNotEmpty())
                pendingIds_.push_back(id.toStdString());
        }
}

bool LinkGroup::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    readGroupElement(*element, version, errors);
    notifyChanged(true, false);
    return true;
}

} // namespace zok
