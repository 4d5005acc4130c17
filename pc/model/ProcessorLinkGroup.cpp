/*
 * Resolves a node offered for linking to its equalizer, decides whether that equalizer may join,
 * and copies the chosen settings from one member to another. Joining passes through equalizerOf,
 * canLink and the base class, and sets a watch on a device name source above the equalizer;
 * removal and destruction take the watch off again. Questions of family are answered by walking up
 * the parent chain, so they depend on where a member sits in the tree. The option bits are the
 * state that setOption, syncNode and the saving and loading code share.
 */
#include "model/ProcessorLinkGroup.h"

#include "model/ProcessorChannel.h"
#include "model/ProcessorEqualizer.h"
#include "model/ProcessorNode.h"

#include <set>

namespace zok {

namespace {

struct OptionName
{
    int bit;
    const char* name;
};

// The order in which the file writes them.
constexpr OptionName optionNames[] = {{ProcessorLinkGroup::Mute, "mute"},
                                      {ProcessorLinkGroup::Gain, "gain"},
                                      {ProcessorLinkGroup::Invert, "invert"},
                                      {ProcessorLinkGroup::Delay, "delay"},
                                      {ProcessorLinkGroup::Peq, "peq"}};

// The walk starts at the parent, so the node itself is never the answer, even when it has the
// wanted type. A null node gives null.
template <typename Wanted>
Wanted* nearestAbove(const node::BaseNode* node)
{
    for (node::BaseNode* up = node ? node->parent() : nullptr; up; up = up->parent())
        if (auto* found = dynamic_cast<Wanted*>(up))
            return found;
    return nullptr;
}

// The nearest channel map of the family above the node, with the node it is.
const node::BaseNode* channelAbove(const node::BaseNode* node, ProcessorFamily family,
                                   const ProcessorChannel** channel = nullptr)
{
    // A channel map of another family does not end the search; the walk goes on past it. The out
    // parameter is written only on a match, so callers preset it to null.
    for (node::BaseNode* up = node ? node->parent() : nullptr; up; up = up->parent())
        if (auto* found = dynamic_cast<const ProcessorChannel*>(up))
            if (found->channelFamily() == family) {
                if (channel)
                    *channel = found;
                return up;
            }
    return nullptr;
}

// Looks at the direct parent only, whereas channelAbove accepts a map at any height.
const ProcessorChannel* channelParentOf(const node::BaseNode* node)
{
    return node ? dynamic_cast<const ProcessorChannel*>(node->parent()) : nullptr;
}

bool isChannelOf(const ProcessorChannel* channel, ProcessorFamily family)
{
    return channel && channel->channelFamily() == family;
}

} // namespace

ProcessorLinkGroup::ProcessorLinkGroup(const std::string& name)
    : LinkGroup(name)
{
}

ProcessorLinkGroup::ProcessorLinkGroup(const ProcessorLinkGroup& other)
    : LinkGroup(other)
    , ParamChangeListener()
    , options_(other.options_)
{
}

ProcessorLinkGroup::~ProcessorLinkGroup()
{
    // Several members can sit under one source, and the set makes sure each source is unwatched
    // once. The base class is still whole here, so the member list can be read.
    std::set<DeviceNameSource*> sources;
    for (const node::BaseNode* member : getChildren())
        if (DeviceNameSource* source = deviceNameSourceAbove(member))
            sources.insert(source);
    for (DeviceNameSource* source : sources)
        source->unwatchDeviceName(this);
}

LinkGroup* ProcessorLinkGroup::clone(node::BaseNode* parent) const
{
    // The options travel with the copy: document copies make the undo steps, and a
    // copy without them would quietly unlink the channels' settings.
    auto* copy = new ProcessorLinkGroup(*this);
    copy->setParent(parent);
    return copy;
}

ProcessorEqualizer* ProcessorLinkGroup::equalizerOf(node::BaseNode* node)
{
    if (auto* equalizer = dynamic_cast<ProcessorEqualizer*>(node))
        return equalizer;
    // A Tovra channel map does not stand for its equalizer and gives null, so it cannot be linked
    // through the map.
    if (auto* channel = dynamic_cast<ProcessorChannel*>(node))
        if (channel->channelFamily() != ProcessorFamily::Tovra)
            return channel->channelEqualizer();
    return nullptr;
}

// A Quembra source wins at any height and ends the walk at once. The nearest Haverstrand source is
// only remembered, and returned when the walk reaches the top without meeting a Quembra one.
DeviceNameSource* ProcessorLinkGroup::deviceNameSourceAbove(const node::BaseNode* node)
{
    DeviceNameSource* haverstrand = nullptr;
    for (node::BaseNode* up = node ? node->parent() : nullptr; up; up = up->parent())
        if (auto* source = dynamic_cast<DeviceNameSource*>(up)) {
            if (source->sourceFamily() == ProcessorFamily::Quembra)
                return source;
            if (source->sourceFamily() == ProcessorFamily::Haverstrand && !haverstrand)
                haverstrand = source;
        }
    return haverstrand;
}

bool ProcessorLinkGroup::canLink(const node::BaseNode* node) const
{
    const ProcessorEqualizer* equalizer = equalizerOf(const_cast<node::BaseNode*>(node));
    if (!equalizer)
        return false;
    // The first member sets the terms for later ones: the same family and, for Haverstrand, the
    // same band count. With a first member of 8 bands, a 10-band equalizer is refused. An
    // equalizer whose parent is a channel of neither family can only pass while the group is
    // empty.
    if (memberCount() != 0) {
        const node::BaseNode* first = firstMember();
        const ProcessorChannel* parent = channelParentOf(equalizer);
        if (isChannelOf(parent, ProcessorFamily::Quembra)) {
            if (!channelAbove(first, ProcessorFamily::Quembra))
                return false;
        } else if (isChannelOf(parent, ProcessorFamily::Haverstrand)) {
            const auto* firstEqualizer = dynamic_cast<const ProcessorEqualizer*>(first);
            if (!firstEqualizer || !channelAbove(first, ProcessorFamily::Haverstrand)
                || firstEqualizer->peqBandCount() != equalizer->peqBandCount())
                return false;
        } else {
            return false;
        }
    }
    return LinkGroup::canLink(equalizer);
}

bool ProcessorLinkGroup::addNode(node::BaseNode* node)
{
    // From here on the equalizer is used in place of the node, so offering a channel map whose
    // equalizer is already a member is refused as a duplicate.
    ProcessorEqualizer* equalizer = equalizerOf(node);
    if (!equalizer || isMember(equalizer) || !canLink(equalizer))
        return false;
    if (DeviceNameSource* source = deviceNameSourceAbove(equalizer))
        source->watchDeviceName(this);
    return LinkGroup::addNode(equalizer);
}

bool ProcessorLinkGroup::removeNode(node::BaseNode* node)
{
    // Unlike addNode, this does not resolve a channel map to its equalizer; the watch is only
    // touched when the equalizer itself is passed.
    auto* equalizer = dynamic_cast<ProcessorEqualizer*>(node);
    if (equalizer && isMember(equalizer)) {
        const ProcessorNode* processor = nearestAbove<ProcessorNode>(equalizer);
        // The group watches a device once for all its channels there. With two channels of one
        // amplifier linked, removing the first must keep the watch, or the other's label would no
        // longer follow a rename.
        bool shared = false;
        for (const node::BaseNode* other : otherMembers(equalizer))
            if (processor && nearestAbove<ProcessorNode>(other) == processor)
                shared = true;
        if (!shared)
            if (DeviceNameSource* source = deviceNameSourceAbove(equalizer))
                source->unwatchDeviceName(this);
    }
    return LinkGroup::removeNode(node);
}

void ProcessorLinkGroup::syncNode(node::BaseNode* source, node::BaseNode* target)
{
    const auto* from = dynamic_cast<const ProcessorEqualizer*>(source);
    auto* to = dynamic_cast<ProcessorEqualizer*>(target);
    if (!from || !to)
        return;
    // Each option is tested on its own bit, so options of 5 (Mute 1 + Invert 4) copy those two and
    // leave gain, delay and bands alone. With 0 nothing is copied.
    if (options_ & Mute)
        to->setMuted(from->isMuted());
    if (options_ & Gain)
        to->setGain(from->gain());
    if (options_ & Invert)
        to->setInvert(from->isInverted());
    if (options_ & Delay)
        to->setDelay(from->delay());
    if (options_ & Peq)
        to->copyBands(*from);
}

QString ProcessorLinkGroup::memberLabel(const node::BaseNode* node) const
{
    const ProcessorEqualizer* equalizer = equalizerOf(const_cast<node::BaseNode*>(node));
    if (!equalizer || !isMember(equalizer))
        return QStringLiteral("Invalid");
    // The label is sought from the most specific place to the least: a Quembra or Haverstrand
    // channel, a Tovra channel, a processor as direct parent, then a fixed word.
    for (ProcessorFamily family : {ProcessorFamily::Quembra, ProcessorFamily::Haverstrand}) {
        const ProcessorChannel* channel = nullptr;
        if (const node::BaseNode* map = channelAbove(equalizer, family, &channel)) {
            const ProcessorNode* processor = nearestAbove<const ProcessorNode>(map);
            const QString device = processor ? processor->displayTitle() : QStringLiteral("KVQ7126");
            // Both texts go in with one arg call, so a device title that happens to contain "%2"
            // is not filled in by mistake.
            return QStringLiteral("%1 (%2)").arg(device, channel->channelLabel());
        }
    }
    const ProcessorChannel* tovra = nullptr;
    if (channelAbove(equalizer, ProcessorFamily::Tovra, &tovra))
        return QStringLiteral("KVQ (%1)").arg(tovra->channelLabel());
    // Naming the base class selects its parent(), whatever the equalizer may declare under that
    // name.
    if (const auto* processor = dynamic_cast<const ProcessorNode*>(equalizer->node::BaseNode::parent()))
        return processor->deviceName();
    return QStringLiteral("Processor");
}

void ProcessorLinkGroup::setOption(int mask, bool on)
{
    // Bits outside the five options are dropped, so a mask of 32 becomes 0 and returns below
    // without a notification. Switching Gain (2) off in options of 3 leaves 1.
    mask &= AllOptions;
    const int options = on ? (options_ | mask) : (options_ & ~mask);
    if (options == options_)
        return;
    options_ = options;
    notifyChanged(true, false);
}

void ProcessorLinkGroup::valueChanged(int, const QVariant&)
{
    // Neither argument is needed: memberLabel asks the processor for its title each time, so no
    // stored label has to be updated.
    notifyChanged(true, false);
}

void ProcessorLinkGroup::writeOptions(juce::XmlElement& options) const
{
    // Only options that are on are written, and fromXml reads a missing attribute as off. Options
    // of 17 give "mute" and "peq".
    for (const OptionName& option : optionNames)
        if (options_ & option.bit)
            options.setAttribute(option.name, "1");
}

int64_t ProcessorLinkGroup::memberFileId(const node::BaseNode* member) const
{
    // Tries the families in the same order as memberLabel; 0 means that the member has no such
    // channel map above it.
    for (ProcessorFamily family : {ProcessorFamily::Quembra, ProcessorFamily::Haverstrand})
        if (const node::BaseNode* map = channelAbove(member, family))
            return map->getId(false);
    return 0;
}

std::unique_ptr<juce::XmlElement> ProcessorLinkGroup::toXml() const
{
    return groupElement(type);
}

bool ProcessorLinkGroup::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    readGroupElement(*element, version, errors);
    // Options are only switched on here, never off, so flags missing from the file leave the
    // present bits as they are; a newly named group starts with none.
    if (const juce::XmlElement* options = element->getChildByName("options"))
        for (const OptionName& option : optionNames)
            if (readFlagAttribute(*options, option.name, false))
                setOption(option.bit, true);
    notifyChanged(true, false);
    return true;
}

} // namespace zok
