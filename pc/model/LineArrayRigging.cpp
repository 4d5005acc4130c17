// How a line array is rigged: the questions asked of its first item's hang mode
// and the pullback option.

#include "model/LineArray.h"

#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/ProductLineRules.h"
#include "model/HangStyle.h"
#include "model/LineArrayItem.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

// Answers from the first item's current hang mode whether the array can tilt, hangs by its centre
// of gravity or can be pulled back, and holds the pullback's state. Without a first item or hang
// style the mode queries answer false. The pullback angle is measured against the free hang angle,
// which comes from the placement, and the placement in turn calls pullupActive and snapPullupAngle
// while choosing its tilt. That loop ends because the hang angles are already filled in by then.
// Setters send a notice only after a real change.
const char* const cgHangMode = "CG HANG";
constexpr int cgHangHoles = 2;
constexpr float cgHangSpread = 0.06f;
constexpr double oneDegree = 0.017453293005625408;
constexpr float degreesPerRadian = 57.295776f;
constexpr float tenths = 10.0f;
// Millimetres between the two chain motors of a pullback, at the least.
constexpr float leastChainSpan = 1.0f;

const HangStyle* topStyle(const LineArray& array)
{
    const LineArrayItem* first = array.firstItem();
    return first ? first->hangStyle() : nullptr;
}

float firstHangAngle(const LineArray& array)
{
    const std::vector<float> angles = array.hangAngles();
    return angles.empty() ? 0.0f : angles.front();
}

} // namespace

// Rounds towards minus infinity, not towards zero: 2.37 gives 2.3 and -2.37 gives -2.4.
float floorToTenth(float value)
{
    return std::floor(tenths * value) / tenths;
}

bool LineArray::hangModeHasTiltRange() const
{
    const HangStyle* style = topStyle(*this);
    // The limits are in radians and the span must exceed one degree, so a mode from 0 to 0.01
    // counts as fixed.
    return style && style->currentMode().tilt_max - style->currentMode().tilt_min > oneDegree;
}

bool LineArray::isTiltBeyondVertical() const
{
    return isBeyondVertical(tiltAngle());
}

bool LineArray::isBeyondVertical(float tilt)
{
    // Exactly a quarter turn still counts as not beyond.
    return tilt < -quarterTurn || tilt > quarterTurn;
}

bool LineArray::isCgHang() const
{
    const HangStyle* style = topStyle(*this);
    if (!style || style->currentMode().name.compare(QLatin1String(cgHangMode), Qt::CaseInsensitive) != 0
        || style->positions().size() != 1)
        return false;
    const QVector<HangMode::Hole> holes = style->currentHoles();
    if (holes.size() != cgHangHoles)
        return false;
    // The name alone is not enough: the two holes must lie on the y axis, mirrored about zero and
    // at most 0.06 apart, as at 0.03 and -0.03.
    const Point3D& a = holes[0].location;
    const Point3D& b = holes[1].location;
    return a.x == 0.0f && a.z == 0.0f && b.x == 0.0f && b.z == 0.0f && a.y == -b.y
           && std::fabs(a.y - b.y) <= cgHangSpread;
}

bool LineArray::usesGroundStackPlate() const
{
    bool subwoofer = false, module = false;
    for (const LineArrayItem* item : items_) {
        if (!item->speaker()) {
            if (item->productName() == QLatin1String(groundStackPlate))
                return true;
            continue;
        }
        const ZokDefinitionFile* product = item->definition();
        // The subwoofer test comes first, so one item cannot satisfy both halves of the condition
        // below.
        if (item->isSubwoofer())
            subwoofer = true;
        else if (product && isQk5Module(*product))
            module = true;
    }
    return subwoofer && module;
}

bool LineArray::hasLoskOrMirtItem() const
{
    if (!isGroundStacked())
        return false;
    return std::any_of(items_.begin(), items_.end(), [](const LineArrayItem* item) {
        const QString name = item->productName();
        return item->speaker()
               && (name.compare(QLatin1String("Losk"), Qt::CaseInsensitive) == 0
                   || name.compare(QLatin1String("Mirt"), Qt::CaseInsensitive) == 0);
    });
}

namespace {

// The products that may hang below the array's last item and that the user owns,
// in the library's order.
QStringList ownedPullbackProducts(const LineArray& array)
{
    QStringList owned;
    if (array.items().empty())
        return owned;
    const QStringList inventory = WorkspaceSettings::instance()->value(QStringLiteral("inventory")).toStringList();
    const DefinitionLibrary* library = DefinitionLibrary::instance();
    for (const QString& ident :
         library->connectionIdents(array.items().back()->productName(), array.isFlown(), array.hangInvertsSpeakers())) {
        const ZokDefinitionFile* product = library->findByIdent(ident);
        if (product && product->pullbackData && inventory.contains(product->ident))
            owned << ident;
    }
    return owned;
}

} // namespace

bool LineArray::canUsePullup() const
{
    const HangStyle* style = topStyle(*this);
    if (!style || !style->currentMode().pullback)
        return false;
    return pullbackItem() || !ownedPullbackProducts(*this).isEmpty();
}

// Returns false if the pullback is unavailable, already in the wanted state or cannot be given an
// item; switching off needs canUsePullup as well.
bool LineArray::setUsePullup(bool on)
{
    if (!canUsePullup() || on == usePullup_)
        return false;
    if (!pullbackItem())
        for (const QString& ident : ownedPullbackProducts(*this))
            if (addItemForProduct(ident, -1, false, false))
                break;
    updateGeometry(true);
    LineArrayItem* pullback = pullbackItem();
    if (!pullback)
        return false;
    // The states differed on entry, so equality here means the calls in between already made the
    // switch.
    if (on == usePullup_)
        return true;
    usePullup_ = on;
    if (on) {
        // Back from the hang point, the array's origin, in the array's own plane
        // whichever way it is aimed.
        const float span = std::max(leastChainSpan, -pullback->pullbackPoint(false).x);
        if (span != chainMotorSpan_) {
            chainMotorSpan_ = span;
            notifyChanged(false, true);
        }
        // Starts at the free hang angle, where the pullback does not yet change the tilt.
        setPullupAngle(firstHangAngle(*this));
    } else if (pullback == items_.back()) {
        removeItems(itemCount() - 1, itemCount() - 1, false);
    }
    notifyChanged(false, true);
    return true;
}

void LineArray::setChainMotorSpan(float span)
{
    // The max below would let infinity through and turn NaN into the least span.
    if (!std::isfinite(span))
        return;
    const float limited = std::max(leastChainSpan, span);
    if (limited == chainMotorSpan_)
        return;
    chainMotorSpan_ = limited;
    notifyChanged(false, true);
}

bool LineArray::pullupActive() const
{
    return usePullup_ && canUsePullup() && pullbackItem();
}

void LineArray::setPullupAngle(float angle)
{
    // Pulling back can only lower the front from its free hang: with a free angle of -0.1, a
    // request of 0.2 becomes -0.1. The lower end is a quarter turn down.
    const float value = angle < -quarterTurn ? -quarterTurn : std::min(firstHangAngle(*this), angle);
    if (value == pullupAngle_)
        return;
    pullupAngle_ = value;
    notifyChanged(false, true);
}

// Adjusts the stored angle from a const method and sends no notice, unlike setPullupAngle.
float LineArray::snapPullupAngle() const
{
    if (pullupAngle_ < -quarterTurn) {
        pullupAngle_ = -quarterTurn;
        return pullupAngle_;
    }
    const float free = firstHangAngle(*this);
    // The free angle is floored to a tenth of a degree before it serves as upper limit: 0.05
    // radians is 2.86 degrees, so the pullback angle may reach 2.8 degrees, about 0.0489. Flooring
    // keeps the limit from rising above the free angle for negative values too.
    pullupAngle_ = std::min(floorToTenth(free * degreesPerRadian) / degreesPerRadian, pullupAngle_);
    return pullupAngle_;
}

bool LineArray::cgAheadOfPullback() const
{
    const LineArrayItem* pullback = pullbackItem();
    return pullback && centreOfGravityOf(items_, false).x > pullback->pullbackPoint(false).x;
}

} // namespace zok
