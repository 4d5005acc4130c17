// The equalizer entries: copy and paste through the clipboard, which recognises only
// this program's own payloads by their class, and linking array equalizers into
// link groups.

#include "shell/ContextActionManager.h"

#include "devices/haverstrand/HvEqualizerData.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/quembra/QuembraChannelMap.h"
#include "gui/Theme.h"
#include "model/Equalizer.h"
#include "model/EqualizerLinkGroup.h"
#include "model/EqualizerMimeData.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LinkGroupManager.h"
#include "model/Model.h"
#include "model/ProcessorEqualizer.h"
#include "model/dialogs/EqPasteSelectedDialog.h"
#include "shell/ContextActionData.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMenu>

#include <algorithm>
#include <memory>

namespace {

// What a processor channel's equalizer is, by the family's channel map above it.
struct ChannelDescription
{
    // The flags stay false unless describeChannel recognises the parent, so a reader that needs a
    // real description has to test known first.
    bool known = false;
    bool sablinkLoaded = false;
    bool outputChannel = false;
    bool fromTovra = false;
    bool fromQuembra = false;
    bool fromHaverstrand = false;
};

ChannelDescription describeChannel(const zok::ProcessorEqualizer& equalizer)
{
    ChannelDescription channel;
    // The parent's class tells the family. The qualified name picks BaseNode's own parent(), whose
    // result the casts below start from.
    const zok::node::BaseNode* parent = equalizer.zok::node::BaseNode::parent();
    if (const auto* tovra = dynamic_cast<const zok::TovraChanMap*>(parent)) {
        channel.fromTovra = true;
        channel.sablinkLoaded = tovra->isSablinkLoaded();
    } else if (dynamic_cast<const zok::QuembraChannelMap*>(parent)) {
        channel.fromQuembra = true;
    } else if (dynamic_cast<const zok::HvEqualizerData*>(parent)) {
        channel.fromHaverstrand = true;
    } else {
        // An unrecognised parent returns the default description, with known still false;
        // runCopyEqualizer refuses such a channel.
        return channel;
    }
    channel.known = true;
    // The static cast is reached only after one of the three casts above matched, so it rests on
    // each of those classes being a ProcessorChannelNode. A family added to the chain has to be
    // one as well.
    channel.outputChannel = static_cast<const zok::ProcessorChannelNode*>(parent)->isOutputChannel();
    return channel;
}

const QMimeData* clipboardPayload()
{
    // Returns null when there is no clipboard. The callers pass the result straight to
    // dynamic_cast, which turns null, and any payload of another class, into null again. The data
    // belongs to the clipboard and must not be deleted or kept.
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
}

// Set on the clipboard, which owns it from then on.
void putOnClipboard(QMimeData* payload)
{
    // Ownership passes in both branches: without a clipboard the payload is deleted here, so a
    // caller must not touch it after the call.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setMimeData(payload, QClipboard::Clipboard);
    else
        delete payload;
}

// What decides which arrays' equalizers may be linked.
struct LinkKind
{
    bool dmv;
    bool groundPlate;
    bool steerable;
    bool subwoofer;
};

LinkKind linkKindOf(const zok::AbstractLineArray& array)
{
    // A group has no ground plate of its own in this sense: the cast fails for it and groundPlate
    // stays false.
    const auto* single = dynamic_cast<const zok::LineArray*>(&array);
    return {array.allItemsDmv() || array.hasDmvItem(zok::AbstractLineArray::DmvFullRange),
            single && single->usesGroundStackPlate(), array.hasSteerableItem(), array.allItemsSubwoofers()};
}

bool linkable(const LinkKind& owner, const LinkKind& other)
{
    // The first trait that the owner has decides, in this order, and later ones are not looked at.
    // An owner with dmv and groundPlate is judged by dmv alone. A steerable owner also needs the
    // same subwoofer value: steerable subwoofers do not match steerable arrays that are not all
    // subwoofers. An owner without any of the three accepts only arrays that lack them too.
    if (owner.dmv)
        return other.dmv;
    if (owner.groundPlate)
        return other.groundPlate;
    if (owner.steerable)
        return other.steerable && other.subwoofer == owner.subwoofer;
    return !other.dmv && !other.steerable && !other.groundPlate;
}

// The document's arrays, each group followed by its columns.
std::vector<zok::AbstractLineArray*> documentArrays(const zok::Model& model)
{
    // Groups and their columns are both listed because either may hold the equalizer in use;
    // buildLinkToMenu sorts them out through isControlUnit().
    std::vector<zok::AbstractLineArray*> arrays;
    for (zok::AbstractLineArray* array : model.arrays()) {
        arrays.push_back(array);
        if (const auto* group = dynamic_cast<const zok::LineArrayGroup*>(array)) {
            const std::vector<zok::LineArray*> columns = group->columns();
            arrays.insert(arrays.end(), columns.begin(), columns.end());
        }
    }
    return arrays;
}

void appendOnce(std::vector<zok::LinkGroup*>& groups, const std::vector<zok::LinkGroup*>& more)
{
    // Keeps the order of first appearance, so a link group reached through several members is
    // listed once, where it was first met.
    for (zok::LinkGroup* group : more)
        if (std::find(groups.begin(), groups.end(), group) == groups.end())
            groups.push_back(group);
}

zok::LinkGroupManager* linkGroupsOf(const zok::node::BaseNode* node)
{
    // Null passes through: no node, or a node outside a model, gives no manager, which the callers
    // test for.
    const zok::Model* model = node ? node->findModel() : nullptr;
    return model ? model->linkGroups() : nullptr;
}

// Takes the equalizer out of the group; a group left with fewer than two members goes.
void unlink(zok::LinkGroupManager& manager, zok::LinkGroup* group, zok::Equalizer* equalizer)
{
    // The count is read after the removal. From a group of three, two remain and it stays; from a
    // group of two, one remains and the group is removed. The group pointer must not be used after
    // this call.
    group->removeNode(equalizer);
    if (group->memberCount() < 2)
        manager.removeGroup(group);
}

} // namespace

void ContextActionManager::buildProcessorEqualizerMenu(QMenu* menu, zok::ProcessorEqualizer* equalizer)
{
    const ChannelDescription channel = describeChannel(*equalizer);
    // Factory DSP settings own the channel's equalizer.
    if (channel.fromTovra && channel.sablinkLoaded)
        return;
    addOwnAction(menu, tr("Copy"), CopyEqualizer, nodeData(equalizer));
    // Paste is offered when the payload came from the same family and the same direction, input or
    // output, as this channel. Foreign clipboard contents give a null payload and therefore no
    // entry.
    const auto* payload = dynamic_cast<const zok::ProcessorEqualizerMimeData*>(clipboardPayload());
    if (payload && payload->outputChannel == channel.outputChannel && payload->fromHaverstrand == channel.fromHaverstrand
        && payload->fromQuembra == channel.fromQuembra && payload->fromTovra == channel.fromTovra)
        addOwnAction(menu, tr("Paste"), PasteEqualizer, nodeData(equalizer));
}

void ContextActionManager::buildEqualizerMenu(QMenu* menu, zok::Equalizer* equalizer)
{
    addOwnAction(menu, tr("Copy"), CopyEqualizer, nodeData(equalizer));
    // Here the payload itself decides whether it fits, and a processor channel's payload does not
    // pass, as the two kinds are told apart by class.
    const auto* payload = dynamic_cast<const zok::EqualizerMimeData*>(clipboardPayload());
    if (payload && payload->fitsOnto(*equalizer))
        addOwnAction(menu, tr("Paste"), PasteEqualizer, nodeData(equalizer));
    buildLinkToMenu(menu, equalizer);
}

void ContextActionManager::buildLinkToMenu(QMenu* menu, zok::Equalizer* equalizer)
{
    // Only an equalizer directly below an array or group can be linked; for another parent the
    // menu is left as it was.
    const auto* owner = dynamic_cast<const zok::AbstractLineArray*>(equalizer->zok::node::BaseNode::parent());
    zok::LinkGroupManager* manager = linkGroupsOf(equalizer);
    const zok::Model* model = equalizer->findModel();
    if (!owner || !manager || !model)
        return;
    // Held by the unique_ptr until it is known to have entries, so an empty submenu is destroyed
    // on leaving. release() then leaves it to its parent menu, which must not find it deleted
    // twice.
    auto linkTo = std::make_unique<QMenu>(tr("Link To"), menu);
    linkTo->setIcon(theme::icon(QStringLiteral("chain-link")));
    bool hasEntry = false;
    // An equalizer that is already in a group is offered just its own groups, to leave them. One
    // in no group gets the candidates: free equalizers by array name, grouped ones through their
    // groups. If B and C share group G and D is free, the entries are D and, below the separator,
    // G unchecked.
    std::vector<zok::LinkGroup*> groups = manager->groupsOf(equalizer);
    if (groups.empty()) {
        const LinkKind ownKind = linkKindOf(*owner);
        for (zok::AbstractLineArray* array : documentArrays(*model)) {
            zok::Equalizer* other = array->equalizer();
            // Passes over the owner itself, arrays without an equalizer, those that are not the
            // control unit and those of another kind.
            if (array == owner || !other || !array->isControlUnit() || !linkable(ownKind, linkKindOf(*array)))
                continue;
            const std::vector<zok::LinkGroup*> held = manager->groupsOf(other);
            if (held.empty()) {
                QAction* entry = addOwnAction(linkTo.get(), QString::fromStdString(array->fullName()), LinkTo,
                                              nodeData(equalizer));
                // linkTargets holds two sorts of target under the action, an equalizer here and a
                // link group below. runLinkTo tells them apart by class.
                linkTargets.insert(entry, other);
                hasEntry = true;
            } else {
                appendOnce(groups, held);
            }
        }
    }
    if (!groups.empty())
        linkTo->addSeparator();
    for (zok::LinkGroup* group : groups) {
        // The check mark shows membership, and choosing the entry reverses it.
        QAction* entry = addSwitch(linkTo.get(), QString::fromStdString(group->name()), LinkTo, nodeData(equalizer),
                                   group->isMember(equalizer));
        linkTargets.insert(entry, group);
        hasEntry = true;
    }
    if (hasEntry)
        menu->addMenu(linkTo.release());
}

bool ContextActionManager::runCopyEqualizer(zok::node::BaseNode* node)
{
    // The run methods return false when the node is not of a kind they handle; a copy also returns
    // false when the channel cannot be described.
    if (auto* equalizer = dynamic_cast<zok::Equalizer*>(node)) {
        putOnClipboard(new zok::EqualizerMimeData(*equalizer));
        return true;
    }
    auto* channel = dynamic_cast<zok::ProcessorEqualizer*>(node);
    if (!channel)
        return false;
    const ChannelDescription description = describeChannel(*channel);
    // What a Quembra output channel's copy should carry is open: it copies nothing.
    if (!description.known || (description.fromQuembra && description.outputChannel))
        return false;
    auto* payload = new zok::ProcessorEqualizerMimeData(*channel);
    // The description travels with the payload because buildProcessorEqualizerMenu compares it
    // with the target channel later. It has to be complete before the payload is handed over
    // below.
    payload->sablinkLoaded = description.sablinkLoaded;
    payload->outputChannel = description.outputChannel;
    payload->fromTovra = description.fromTovra;
    payload->fromQuembra = description.fromQuembra;
    payload->fromHaverstrand = description.fromHaverstrand;
    putOnClipboard(payload);
    return true;
}

bool ContextActionManager::runPasteEqualizer(zok::node::BaseNode* node)
{
    if (auto* equalizer = dynamic_cast<zok::Equalizer*>(node)) {
        if (const auto* payload = dynamic_cast<const zok::EqualizerMimeData*>(clipboardPayload())) {
            equalizer->copyFrom(payload->equalizer());
            // Announced as the user's edit: an undo step, the views and the linked
            // equalizers follow.
            equalizer->notifyChanged();
        }
        // Also true when the clipboard no longer holds a fitting class: the action was dealt with,
        // though nothing changed.
        return true;
    }
    auto* channel = dynamic_cast<zok::ProcessorEqualizer*>(node);
    if (!channel)
        return false;
    // The clipboard may have changed since the menu was built, so the payload's class and its
    // direction are tested again before the dialog opens.
    const auto* payload = dynamic_cast<const zok::ProcessorEqualizerMimeData*>(clipboardPayload());
    if (!payload || payload->outputChannel != describeChannel(*channel).outputChannel)
        return true;
    // The payload may be replaced while the dialog runs; what was chosen for is kept.
    const zok::ProcessorEqualizer source(payload->equalizer());
    zok::EqPasteSelectedDialog dialog;
    if (dialog.exec() != QDialog::Accepted)
        return true;
    // Each ticked part is one bit and is applied on its own; with just Equalization and Mute
    // chosen, gain, delay and polarity of the channel stay as they are. An empty mask changes
    // nothing.
    const int parts = dialog.selectionMask();
    if (parts & zok::EqPasteSelectedDialog::Equalization)
        channel->copyBands(source);
    if (parts & zok::EqPasteSelectedDialog::Gain)
        channel->setGain(source.gain());
    if (parts & zok::EqPasteSelectedDialog::Delay)
        channel->setDelay(source.delay());
    if (parts & zok::EqPasteSelectedDialog::Polarity)
        channel->setInvert(source.isInverted());
    if (parts & zok::EqPasteSelectedDialog::Mute)
        channel->setMuted(source.isMuted());
    return true;
}

bool ContextActionManager::runLinkTo(QAction* action, zok::node::BaseNode* node)
{
    auto* equalizer = dynamic_cast<zok::Equalizer*>(node);
    zok::LinkGroupManager* manager = linkGroupsOf(equalizer);
    // An action without an entry gives null, which ends below without a change.
    zok::node::BaseNode* target = linkTargets.value(action, nullptr);
    if (!equalizer)
        return false;
    if (!manager || !target)
        return true;
    if (auto* other = dynamic_cast<zok::Equalizer*>(target)) {
        bool unlinked = false;
        // The typeid comparison takes groups of exactly the class EqualizerLinkGroup, not of
        // classes derived from it. If the two already share one, the choice unlinks them instead
        // of asking for a new group.
        for (zok::LinkGroup* group : manager->groupsOf(other))
            if (typeid(*group) == typeid(zok::EqualizerLinkGroup) && group->isMember(equalizer)) {
                unlink(*manager, group, equalizer);
                unlinked = true;
            }
        if (unlinked)
            return true;
        bool confirmed = false;
        // confirmed tells a cancelled dialog from an accepted one. The text alone could not, as it
        // may be empty in both cases.
        const QString name = QInputDialog::getText(dialogParent, tr("Create New Link Group"), tr("Link Group Name"),
                                                   QLineEdit::Normal, tr("Link Group"), &confirmed);
        if (confirmed)
            manager->linkEqualizers(other, equalizer, false, name.toStdString());
        return true;
    }
    auto* group = dynamic_cast<zok::LinkGroup*>(target);
    const std::vector<zok::LinkGroup*>& live = manager->groups();
    // The group may have gone while the menu was open.
    if (!group || std::find(live.begin(), live.end(), group) == live.end())
        return true;
    // Choosing a group reverses the membership. Leaving goes through unlink, so that a group of
    // two does not stay behind with a single member.
    if (group->isMember(equalizer))
        unlink(*manager, group, equalizer);
    else
        group->addNode(equalizer);
    return true;
}

bool ContextActionManager::runRemoveLinkGroup(zok::node::BaseNode* node)
{
    auto* group = dynamic_cast<zok::LinkGroup*>(node);
    if (!group)
        return false;
    // The manager is looked up through the group's own model; a group that is in none is left
    // alone.
    if (zok::LinkGroupManager* manager = linkGroupsOf(group))
        manager->removeGroup(group);
    return true;
}
