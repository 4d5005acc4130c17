// The rows of how an item joins its neighbours: the splay or orientation below the
// item above, the offset of that joint, the aim of a subwoofer column in its group
// and the turn of a stacked subwoofer.

#include "shell/properties/LineArrayItemViewModelObject.h"

#include "core/WorkspaceSettings.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float halfTurn = 3.1415927f;
// How near a turned ground-stack mode comes to a half turn.
constexpr float halfTurnTolerance = 0.001f;
// The divisor in splayRo and the factor in setSplayRo, so a joint offset stored as 250 shows as
// 0.25 and typing 0.25 stores 250 again.
constexpr double millimetresPerMetre = 1000.0;

bool isHalfTurn(double angle)
{
    const float r = float(angle);
    return halfTurnTolerance * std::min(std::fabs(r), halfTurn) >= std::fabs(halfTurn - r);
}

} // namespace

bool LineArrayItemViewModelObject::isSplayShown() const
{
    // Complements isOrientationShown. Both need at least two connections to choose from; a speaker
    // that is not a subwoofer then gets the splay row, while a subwoofer or an item without a
    // speaker gets the orientation row. Both rows read and write through splay and setSplay, so
    // the two conditions must stay exclusive.
    return item_->allowedConnections().size() >= 2 && item_->speaker() && !hasSubwooferSpeaker();
}

bool LineArrayItemViewModelObject::isSplayEditable() const
{
    const zok::LineArray* owner = array();
    return isItemEditable() && item_->allowedConnections().size() >= 2 && !(owner && owner->allItemsSubwoofers());
}

bool LineArrayItemViewModelObject::isOrientationShown() const
{
    return item_->allowedConnections().size() >= 2 && (!item_->speaker() || hasSubwooferSpeaker());
}

bool LineArrayItemViewModelObject::isOrientationEditable() const
{
    return isItemEditable() && isOrientationShown() && !isNetworkBound();
}

bool LineArrayItemViewModelObject::hasDeveloperRows() const
{
    // An item without connections has no joint whose offset could be edited, so the workspace
    // setting alone does not bring up the rows.
    return !item_->allowedConnections().empty()
           && WorkspaceSettings::instance()->value(QStringLiteral("devtools")).toBool();
}

AbstractViewModelObject::ComboOption LineArrayItemViewModelObject::splay() const
{
    return ComboOption(item_->splayIndex());
}

// Gives exactly one text per allowed connection, in their order, because splay and setSplay use
// the row number as the connection index. Skipping or sorting entries here would make a choice
// apply a different connection.
QStringList LineArrayItemViewModelObject::splayNames() const
{
    const std::vector<zok::ConnectionItem>& options = item_->allowedConnections();
    const zok::LineArray* owner = array();
    const zok::LineArrayGroup* outer = group();
    double base = owner ? owner->itemAzimuth(item_, false) : 0.0;
    // The azimuth already holds the turn of the selected connection, so that turn comes off before
    // each option adds its own. Taken in degrees, an azimuth of 30 with a selected turn of 10
    // gives a base of 20: an option without a turn reads 20 and the selected one reads 30.
    base -= item_->selectedConnection().rotation;
    if (owner && outer)
        base += owner->aimAngle() - outer->aimAngle();
    // One option other than zero is enough. Options of 0 and 5 degrees make the whole list show
    // angles, the zero entry included.
    const bool angled = std::any_of(options.begin(), options.end(),
                                    [](const zok::ConnectionItem& option) { return option.angle != 0.0; });
    const bool turned = std::any_of(options.begin(), options.end(),
                                    [](const zok::ConnectionItem& option) { return option.rotation != 0.0; });
    QStringList names;
    for (const zok::ConnectionItem& option : options) {
        const QString angle = formatAngle(float(option.angle), 1);
        const QString direction = formatAngle(float(base + option.rotation), 1);
        if (angled && turned)
            names << angle + QStringLiteral(" / ") + direction;
        else if (angled)
            names << angle;
        else if (turned)
            names << direction;
        else if (!option.rear_text.isEmpty())
            names << option.rear_text;
        else if (!option.front_text.isEmpty())
            names << option.front_text;
        else
            names << angle;
    }
    return names;
}

void LineArrayItemViewModelObject::setSplay(ComboOption index)
{
    if (index >= 0)
        item_->setSplayIndexKeepingNext(index);
}

double LineArrayItemViewModelObject::splayPhi() const
{
    return toDisplayAngle(float(item_->selectedConnection().phi));
}

void LineArrayItemViewModelObject::setSplayPhi(double degrees)
{
    if (!std::isfinite(degrees))
        return;
    // The offset is set as a pair, so the distance is passed back as it stands; setSplayRo does
    // the same with the angle. The change is announced after the new offset is in place.
    item_->setConnectionOffset(fromDisplayAngle(float(degrees)), item_->selectedConnection().ro);
    item_->notifyChanged(false, true);
}

double LineArrayItemViewModelObject::splayRo() const
{
    return item_->selectedConnection().ro / millimetresPerMetre;
}

void LineArrayItemViewModelObject::setSplayRo(double metres)
{
    if (!std::isfinite(metres))
        return;
    item_->setConnectionOffset(item_->selectedConnection().phi, float(metres) * float(millimetresPerMetre));
    item_->notifyChanged(false, true);
}

bool LineArrayItemViewModelObject::isGroupColumnTop() const
{
    const zok::LineArrayGroup* outer = group();
    return array() && outer && outer->columns().size() >= 2 && isFirstItem() && outer->allItemsSubwoofers();
}

bool LineArrayItemViewModelObject::isColumnAngleEditable() const
{
    return isGroupColumnTop() && !isNetworkBound();
}

// Rebuilds angles_ along with the texts. The map is cleared before the early return, so no angle
// of an earlier list survives when the row does not apply. Past that check both the group and the
// array are known to exist.
QStringList LineArrayItemViewModelObject::columnAngleNames() const
{
    angles_.clear();
    if (!isGroupColumnTop())
        return {};
    QStringList names;
    for (float angle : group()->columnConnectionAngles(array())) {
        // Stored before the text is appended, while the size of the list still equals the row
        // about to be added.
        angles_[names.size()] = angle;
        names << formatAngle(angle, 1);
    }
    return names;
}

AbstractViewModelObject::ComboOption LineArrayItemViewModelObject::columnAngle() const
{
    const QStringList names = columnAngleNames();
    if (names.isEmpty())
        return NoComboOption;
    // Compared as text at the one decimal the list shows, so small floating-point differences
    // still find their row. An aim that matches no entry gives -1 from indexOf.
    const QString current = formatAngle(normalizeAngle(array()->aimAngle() - group()->aimAngle()), 1);
    return ComboOption(names.indexOf(current));
}

void LineArrayItemViewModelObject::setColumnAngle(ComboOption index)
{
    zok::LineArray* owner = array();
    zok::LineArrayGroup* outer = group();
    if (index < 0 || !owner || !outer)
        return;
    const auto entry = angles_.find(index);
    const float angle = entry == angles_.end() ? 0.0f : entry->second;
    // The aim is kept from before the call because the group may change it. If it moved, the item
    // is given old minus new: from 10 to 15 degrees it gets -5 degrees.
    const float aim = owner->aimAngle();
    outer->setColumnConnectionAngle(owner, angle);
    if (owner->aimAngle() != aim)
        item_->followRotationChange(aim - owner->aimAngle());
}

// The index shared by stackRotationNames, stackRotation and setStackRotation refers to this list,
// so they must all go through it. Testing isFirstItem first also guarantees that array() is not
// null below.
QStringList LineArrayItemViewModelObject::stackModeNames() const
{
    const zok::HangStyle* style = item_->hangStyle();
    if (!isFirstItem() || !style)
        return {};
    const bool stacked = array()->isGroundStacked();
    QStringList names;
    for (const QString& name : style->modeNames())
        if (style->findHangMode(name).buildup == stacked)
            names << name;
    return names;
}

bool LineArrayItemViewModelObject::isStackRotationShown() const
{
    const zok::LineArray* owner = array();
    const zok::HangStyle* style = item_->hangStyle();
    if (!owner || dynamic_cast<const zok::LineArrayGroup*>(owner->parent()) || !owner->isGroundStacked()
        || !isFirstItem() || !style || !item_->isSubwoofer())
        return false;
    const QStringList names = style->modeNames();
    // The row needs a ground-stack mode turned by half a turn; a style whose stack modes all face
    // one way has nothing to turn.
    return std::any_of(names.begin(), names.end(), [style](const QString& name) {
        const zok::HangMode mode = style->findHangMode(name);
        return mode.buildup && isHalfTurn(mode.turnAngle);
    });
}

bool LineArrayItemViewModelObject::isStackRotationEditable() const
{
    return isStackRotationShown() && !isNetworkBound();
}

QStringList LineArrayItemViewModelObject::stackRotationNames() const
{
    QStringList names;
    for (const QString& name : stackModeNames())
        names << formatAngle(float(item_->hangStyle()->findHangMode(name).turnAngle), 1);
    return names;
}

AbstractViewModelObject::ComboOption LineArrayItemViewModelObject::stackRotation() const
{
    const zok::HangStyle* style = item_->hangStyle();
    // Without a style, or with a current mode the list leaves out, the search yields -1 and the
    // row falls back to the first entry.
    const int found = style ? stackModeNames().indexOf(style->currentMode().name) : -1;
    return ComboOption(std::max(found, 0));
}

void LineArrayItemViewModelObject::setStackRotation(ComboOption index)
{
    const QStringList names = stackModeNames();
    // Rebuilt on the spot rather than cached, the list is checked at both ends, so an index left
    // from a longer list is ignored. A valid index also implies a style, since the list is empty
    // without one.
    if (index >= 0 && index < names.size())
        item_->hangStyle()->setStyle(names.at(index));
}
