/*
 * Owns the link groups in one list, in the order they were added. Groups from a file, from clones
 * and from linkEqualizers all pass through addGroup, which settles name and number before the
 * group is listed and announced. Deletion takes a group off the list first, because its destructor
 * sends a notice whose listeners may come back here. Loaded and cloned groups hold only ids until
 * their resolveReferences has run, so findGroupOf and isLinked do not see their nodes before that.
 */
#include "model/LinkGroupManager.h"

#include "model/Equalizer.h"
#include "model/EqualizerLinkGroup.h"
#include "model/LinkGroup.h"
#include "model/ProcessorLinkGroup.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <typeinfo>
#include <vector>

namespace zok {

namespace {

// The group of the file's type, or null for a type this program does not know.
std::unique_ptr<LinkGroup> groupOfType(const juce::String& type)
{
    if (type == EqualizerLinkGroup::type)
        return std::make_unique<EqualizerLinkGroup>(std::string());
    if (type == LinkGroup::baseType)
        return std::make_unique<LinkGroup>(std::string());
    if (type == ProcessorLinkGroup::type)
        return std::make_unique<ProcessorLinkGroup>(std::string());
    return nullptr;
}

} // namespace

LinkGroupManager::LinkGroupManager(node::BaseNode* parent)
    : ModelNode(parent)
{
}

LinkGroupManager::~LinkGroupManager()
{
    beginDestruction();
    // With the list emptied first, a removeGroup that comes in while a group is being deleted
    // finds nothing and cannot delete it twice.
    std::vector<LinkGroup*> doomed;
    doomed.swap(groups_);
    for (LinkGroup* group : doomed)
        delete group;
    // Windows that follow the groups hold on to the manager; it goes with its document.
    notifyRemovedToHolders();
}

std::vector<node::BaseNode*> LinkGroupManager::getChildren() const
{
    return std::vector<node::BaseNode*>(groups_.begin(), groups_.end());
}

int LinkGroupManager::nextFreeNumber() const
{
    // One pass over the groups: a file may hold thousands, each added in turn.
    std::vector<bool> taken(groups_.size() + 2, false);
    // Index 0 is unused. Among n groups at most n of the numbers 1 to n + 1 are taken, so a slot
    // stays false and ends the loop below. Numbers 1, 2 and 4 make five slots and give 3.
    for (const LinkGroup* group : groups_)
        if (group->number() > 0 && size_t(group->number()) < taken.size())
            taken[size_t(group->number())] = true;
    int number = 1;
    while (taken[size_t(number)])
        ++number;
    return number;
}

void LinkGroupManager::addGroup(LinkGroup* group)
{
    if (!group)
        return;
    // The base is taken, and which of "base 2", "base 3", ... are: found in one pass.
    const std::string base = group->name();
    const std::string prefix = base + " ";
    bool baseTaken = false;
    // The suffixes matter only when one group holds the base itself; the others are then too few
    // to fill the table from 2 on, so the search below stays inside it. With "Amp", "Amp 2" and
    // "Amp 4" listed, another "Amp" becomes "Amp 3"; "Amp 02" or "Amp 2x" blocks nothing.
    std::vector<bool> suffixTaken(groups_.size() + 3, false);
    for (const LinkGroup* other : groups_) {
        const std::string& name = other->name();
        if (name == base) {
            baseTaken = true;
        } else if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
            // Only the decimal text the loop below writes: no sign, no leading zero.
            const char* digits = name.data() + prefix.size();
            const char* end = name.data() + name.size();
            size_t n = 0;
            const auto parsed = std::from_chars(digits, end, n);
            if (parsed.ec == std::errc() && parsed.ptr == end && *digits != '0' && n < suffixTaken.size())
                suffixTaken[n] = true;
        }
    }
    std::string candidate = base;
    if (baseTaken) {
        size_t n = 2;
        while (suffixTaken[n])
            ++n;
        candidate = prefix + std::to_string(n);
    }
    group->setName(candidate);
    group->setParent(this);
    // Asked for before the group is listed, so a number it already carries does not count as
    // taken.
    group->setNumber(nextFreeNumber());
    groups_.push_back(group);
    group->sendNotice(Notice::Added, Notice::PlainChange, std::string());
    notifyChanged(true, false);
}

void LinkGroupManager::removeGroup(LinkGroup* group)
{
    const auto found = std::find(groups_.begin(), groups_.end(), group);
    if (found == groups_.end())
        return;
    groups_.erase(found);
    delete group;
    notifyChanged(true, false);
}

void LinkGroupManager::clear()
{
    if (groups_.empty())
        return;
    // Front first; a group that goes may no longer be found in the list.
    while (!groups_.empty()) {
        LinkGroup* group = groups_.front();
        groups_.erase(groups_.begin());
        delete group;
    }
    notifyChanged(true, false);
}

void LinkGroupManager::assignFrom(const std::vector<LinkGroup*>& groups)
{
    // The list passed in must not be this manager's own groups(), which clear empties before the
    // loop starts.
    clear();
    for (const LinkGroup* group : groups)
        addGroup(group->clone(this));
    notifyChanged(true, false);
}

void LinkGroupManager::copyFrom(const LinkGroupManager& other)
{
    copyNodeFrom(other);
    assignFrom(other.groups_);
}

LinkGroup* LinkGroupManager::findGroupOf(const node::BaseNode* node) const
{
    for (LinkGroup* group : groups_)
        if (group->isMember(node))
            return group;
    return nullptr;
}

bool LinkGroupManager::isLinked(const node::BaseNode* node) const
{
    return findGroupOf(node) != nullptr;
}

std::vector<LinkGroup*> LinkGroupManager::groupsOf(const node::BaseNode* node) const
{
    if (!node)
        return groups_;
    std::vector<LinkGroup*> found;
    for (LinkGroup* group : groups_)
        if (group->isMember(node))
            found.push_back(group);
    return found;
}

bool LinkGroupManager::unlinkNode(node::BaseNode* node)
{
    LinkGroup* group = findGroupOf(node);
    if (!group)
        return false;
    const bool removed = group->removeNode(node);
    // A group left with a single member stays here, whereas LinkGroup::nodeChanged has it deleted
    // below two. The result is held in removed because the group may be gone by now.
    if (group->memberCount() == 0)
        removeGroup(group);
    if (removed)
        notifyChanged(false, true);
    return removed;
}

bool LinkGroupManager::linkEqualizers(Equalizer* source, Equalizer* target, bool joinExisting, const std::string& name)
{
    if (!source || !target)
        return false;
    bool taken = false;
    for (LinkGroup* group : groupsOf(source)) {
        // The class must match exactly; a group of a derived class does not count.
        if (typeid(*group) != typeid(EqualizerLinkGroup))
            continue;
        // An existing link is enough, even without joinExisting. Otherwise the target is offered
        // to each equalizer group of the source that the loop reaches, not just the first.
        if (group->isMember(target))
            return true;
        if (joinExisting) {
            group->addNode(target);
            taken = true;
        }
    }
    if (!taken) {
        auto* group = new EqualizerLinkGroup(name);
        // The source goes in first, so the target joins a group that already has a state to give.
        // Both are in before addGroup announces the group.
        group->addNode(source);
        group->addNode(target);
        group->setName(name);
        addGroup(group);
    }
    return true;
}

std::unique_ptr<juce::XmlElement> LinkGroupManager::toXml() const
{
    auto element = elementWithNode("linkgroups");
    for (const LinkGroup* group : groups_)
        element->addChildElement(group->toXml().release());
    return element;
}

bool LinkGroupManager::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    // An absent element means no groups and is no failure, unlike in LinkGroup::fromXml.
    if (!element)
        return true;
    readNodeChild(*element, version, errors);
    for (const auto* child : element->getChildWithTagNameIterator("linkgroup")) {
        std::unique_ptr<LinkGroup> group = groupOfType(child->getStringAttribute("type"));
        // The unique_ptr deletes a group that refuses its element. Numbers are not read from the
        // file but given anew by addGroup, in file order.
        if (group && group->fromXml(child, version, errors)) {
            group->setParent(this);
            addGroup(group.release());
        }
    }
    notifyChanged(true, false);
    return true;
}

} // namespace zok
