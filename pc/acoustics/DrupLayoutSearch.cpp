// Block layouts of subwoofers for the array assistant's subwoofer page.

#include "acoustics/DrupLayoutSearch.h"

#include "acoustics/DesignCounts.h"

#include "definitions/AcousticData.h"
#include "definitions/ConnectionData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/GeometricData.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/Speaker.h"
#include "model/Venue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace zok {

namespace {

constexpr int tallestStack = 12;
// Added to the available length before it is divided by a box size, so that a row short of room by
// no more than this still counts.
constexpr double spaceSlack = 10.0;
constexpr double metresPerSubwooferOfThrow = 8.3333;
constexpr double stackQuarterTurn = M_PI / 2.0;
constexpr double stackHalfTurn = M_PI;

// One fixed proposal of findLayouts. Its place in the table there also picks the switch case that
// sizes it, so the table and the switch must keep the same order.
struct Candidate
{
    const char* label;
    bool ground;
    int first, second;
};

// Whether a comes before b in the list; candidates that compare either way
// equal keep their places.
bool emphasisBefore(const DrupLayout& a, const DrupLayout& b, bool groundStack, int first, int second)
{
    if (a.groundKind != b.groundKind)
        return a.groundKind == groundStack;
    int va = a.firstEmphasis, vb = b.firstEmphasis;
    // When both put the same thing first, their second emphases are compared instead, against the
    // same two wishes: with Rejection wished first and Coverage second, Coverage/Rejection comes
    // before Coverage/Spl.
    if (va == vb) {
        va = a.secondEmphasis;
        vb = b.secondEmphasis;
        if (va == vb)
            return false;
    }
    if (va == first && vb != first)
        return true;
    if (vb == first)
        return false;
    return va == second && vb != second;
}

} // namespace

void DrupLayout::normalizeCounts()
{
    std::vector<int*> large;
    for (int* count : {&depthCount, &widthCount, &heightCount})
        if (*count > 2)
            large.push_back(count);
    // Sorted smallest first, the counts are cut to 2 until one large one is left: 3, 1, 4 ends as
    // 2, 1, 4. The stable sort settles ties by the order depth, width, height, so of 3, 1, 3 the
    // height keeps its 3.
    std::stable_sort(large.begin(), large.end(), [](const int* a, const int* b) { return *a < *b; });
    while (large.size() > 1) {
        *large.front() = 2;
        large.erase(large.begin());
    }
    for (int* count : {&depthCount, &widthCount, &heightCount})
        if (*count == 0)
            *count = 1;
}

// Each step scales the rounded result of the one before, so the rounding carries along. For a
// coverage end of 50000, splRequirement 5, coverageGoal 5 and rejection 0.5: a = 6, c = 0.9825 * 6
// = 6, f = 1.15 * 6 = 7, j = 1.15 * 7 = 8, and n = 8 when the stock allows it.
DrupCounts DrupLayoutSearch::subwooferCounts() const
{
    DrupCounts k;
    const double u = request_.splRequirement;
    const double m = 10.0 - request_.coverageGoal;
    const double v = design::halfUpCount(request_.rejection * 10.0);
    k.a = design::halfUpCount(request_.coverageEnd / 1000.0 / metresPerSubwooferOfThrow);
    k.c = design::halfUpCount((u * u * 0.0083 + u * 0.075 + 0.4) * k.a);
    k.f = design::halfUpCount((m * m * 0.006 + 1.0) * k.c);
    k.j = design::halfUpCount((v * v * 0.006 + 1.0) * k.f);
    // c can come out below a, as the SPL factor is just 0.4 at a requirement of 0, so the maximum
    // is taken over all four steps and 1. The stock limit applies after that floor: with quantityA
    // at 0, n is 0 and findLayouts proposes nothing.
    k.n = std::min({std::max({k.a, k.c, k.f, k.j, 1}), request_.quantityA, mostSubwoofers});
    return k;
}

QList<DrupLayout> DrupLayoutSearch::findLayouts() const
{
    const ZokDefinitionFile* product = DefinitionLibrary::instance()->findByIdent(request_.productA);
    if (!product || !product->acousticData || product->acousticData->type != AcousticType::Subwoofer
        || !product->geometricData || product->geometricData->corners.isEmpty())
        return {};
    Point3D low = product->geometricData->corners.front(), high = low;
    for (const Point3D& p : product->geometricData->corners) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    const double dx = double(high.x) - low.x, dy = double(high.y) - low.y, dz = double(high.z) - low.z;
    const auto& space = request_.spaceRestriction;
    // A box without extent or a negative room divides by zero or counts backwards.
    if (!(dx > 0.0) || !(dy > 0.0) || !(dz > 0.0) || space[0] < 0 || space[1] < 0 || space[2] < 0)
        return {};
    const int nD = design::flooredCount((space[0] * dy + spaceSlack) / dx);
    const int nW = design::flooredCount((space[1] * dx + spaceSlack) / dy);
    const int nH = design::flooredCount((space[2] * dz + spaceSlack) / dz);

    const int n = subwooferCounts().n;
    if (n <= 0)
        return {};

    const double m = 10.0 - request_.coverageGoal;
    const int u = request_.splRequirement;
    const int v = design::halfUpCount(request_.rejection * 10.0);
    int first = DrupLayout::Coverage, second = DrupLayout::Spl;
    // The three wishes are weighed on one scale, coverage as 10 minus its goal and rejection times
    // 10. Ties favour coverage, then SPL over rejection: coverage 5, SPL 5 and rejection 3 give
    // Coverage first and Spl second.
    if (m >= std::max(u, v))
        first = DrupLayout::Coverage;
    else
        first = v > u ? DrupLayout::Rejection : DrupLayout::Spl;
    if (first == DrupLayout::Coverage)
        second = v > u ? DrupLayout::Rejection : DrupLayout::Spl;
    else if (first == DrupLayout::Rejection)
        second = u > m ? DrupLayout::Spl : DrupLayout::Coverage;
    else
        second = v > m ? DrupLayout::Rejection : DrupLayout::Coverage;

    const double N = n;
    // A quotient over a count of 0 has no bound: the other limits of its min() hold.
    const auto down = [](double x) {
        // A zero count in the divisor makes the quotient infinite, since N is at least 1 here.
        // flooredCount would turn that into 0 and pull the min() down with it; the largest int
        // lets the room limit decide.
        return x == HUGE_VAL ? std::numeric_limits<int>::max() : design::flooredCount(x);
    };
    const Candidate candidates[] = {
        {"1: HDW FCR", false, DrupLayout::Coverage, DrupLayout::Rejection},
        {"2: WHD GCS", true, DrupLayout::Coverage, DrupLayout::Spl},
        {"3: DHW FRC", false, DrupLayout::Rejection, DrupLayout::Coverage},
        {"4: HWD FCS", false, DrupLayout::Coverage, DrupLayout::Spl},
        {"5: WDH: GCR", true, DrupLayout::Coverage, DrupLayout::Rejection},
        {"6: DWH GRC", true, DrupLayout::Rejection, DrupLayout::Coverage},
    };
    QList<DrupLayout> layouts;
    for (int index = 0; index < 6; ++index) {
        int d = 0, w = 0, h = 0;
        // Each case sizes the axes in its own order of priority, a later axis taking what the
        // earlier ones leave of n. In case 0 with n = 8 and room for 4 deep, 2 wide and 3 high: h
        // = 3, d = floor(8 / 3) = 2, w = floor(8 / 2 / 3) = 1. That makes 6 boxes, as the other 2
        // fill no whole column.
        switch (index) {
        case 0:
            h = std::min({nH, n, tallestStack});
            d = std::min(down(N / h), nD);
            w = std::min(down(N / d / h), nW);
            // The flown cases give up one direction rather than hang a block that is both deep and
            // wide. The axis sized last goes: width here and in case 2, depth in case 3.
            if (d > 1 && w > 1)
                w = 1;
            break;
        case 1:
            w = std::min(n, nW);
            h = std::min({nH, down(N / w), tallestStack});
            d = std::min(down(N / w / h), nD);
            break;
        case 2:
            d = std::min(n, nD);
            h = std::min({nH, down(N / d), tallestStack});
            w = std::min(down(N / h / d), nW);
            if (d > 1 && w > 1)
                w = 1;
            break;
        case 3:
            h = std::min({nH, n, tallestStack});
            w = std::min(down(N / h), nW);
            d = std::min(down(N / w / h), nD);
            if (d > 1 && w > 1)
                d = 1;
            break;
        case 4:
            w = std::min(n, nW);
            d = std::min(down(N / w), nD);
            h = std::min({nH, down(N / w / d), tallestStack});
            break;
        default:
            d = std::min(n, nD);
            w = std::min(down(N / d), nW);
            h = std::min({nH, down(N / w / d), tallestStack});
            break;
        }
        DrupLayout layout;
        layout.label = QString::fromLatin1(candidates[index].label);
        layout.depthCount = d;
        layout.widthCount = w;
        layout.heightCount = h;
        layout.groundKind = candidates[index].ground;
        layout.firstEmphasis = candidates[index].first;
        layout.secondEmphasis = candidates[index].second;
        // This can shrink a layout below n: 3 deep, 1 wide and 4 high, 12 boxes, becomes 2 by 1 by
        // 4, 8 boxes.
        layout.normalizeCounts();
        if (layout.depthCount > 0 && layout.widthCount > 0 && layout.heightCount > 0
            && layout.groundKind == request_.groundStack)
            layouts.append(layout);
    }
    // An insertion sort: the ordering test need not be a strict order.
    for (int i = 1; i < layouts.size(); ++i)
        for (int k = i; k > 0 && emphasisBefore(layouts[k], layouts[k - 1], request_.groundStack, first, second);
             --k)
            layouts.swapItemsAt(k, k - 1);
    // For ground stacks with Rejection wished first and Coverage second, the table order 2, 5, 6
    // has become 6, 5, 2 by now.
    return layouts;
}

// Builds the group inside a throwaway model, column by column from the first row, then detaches
// it. Failures shorten the result instead of aborting it: a column stops growing at its rigging
// limits, and one that finds no place is left out, so the group can hold fewer boxes than the
// layout's counts say.
void DrupLayoutSearch::buildLayout(DrupLayout& layout) const
{
    Model scratch;
    if (venue_)
        scratch.venue()->copyFrom(*venue_);
    auto* group = new LineArrayGroup(&scratch);
    group->setName(request_.arrayName.toStdString());
    group->setAimAngle(request_.aimAngle + request_.aimOffset);
    group->settings().overshootMode = request_.overshoot;
    group->settings().horizontalCoverage = request_.coverageWidth;
    group->setHangMin(request_.minTrim);
    group->setHangMax(request_.maxHang);
    group->setHangPoint({request_.hangPoint[0], request_.hangPoint[1], request_.hangPoint[2]});
    group->setSpacing(request_.spaceRestriction);
    group->setCoverageFollowsFloors(!request_.modifyCoverage);
    if (request_.modifyCoverage) {
        group->setCoverageStart(request_.coverageStart, false);
        group->setCoverageEnd(request_.coverageEnd, false);
        group->setHorizontalCoverage(request_.horizontalCoveragePositive, request_.horizontalCoverageNegative);
        group->settings().horizontalCoveragePositiveWiz = request_.horizontalCoveragePositive;
        group->settings().horizontalCoverageNegativeWiz = request_.horizontalCoverageNegative;
    }

    // Width is bounded by what depth leaves, so depth times width stays within 1000 columns: a
    // depth of 3 allows a width of 333. max(depth, 1) keeps a depth of 0 from dividing by zero.
    const int depth = std::clamp(layout.depthCount, 0, mostSubwoofers);
    const int width = std::clamp(layout.widthCount, 0, mostSubwoofers / std::max(depth, 1));
    const int height = std::clamp(layout.heightCount, 0, tallestStack);
    std::map<std::pair<int, int>, LineArray*> placed;
    for (int x = 0; x < depth; ++x)
        for (int y = 0; y < width; ++y) {
            auto* column = new LineArray(group);
            column->setName(QStringLiteral("%1 [col %2:%3]").arg(request_.arrayName).arg(x + 1).arg(y + 1).toStdString());
            // A flybar the library does not know is not added, and then turns nothing.
            const bool withFlybar =
                !request_.flybarA.isEmpty() && column->addItemForProduct(request_.flybarA, -1, false, false);
            if (withFlybar && column->firstItem()->hangStyle())
                column->firstItem()->hangStyle()->setStyle(request_.hangStyleA);
            for (int i = 0; i < height; ++i) {
                if (!column->addItemForProduct(request_.productA, -1, false, false))
                    break;
                // Without a frame the bottom module's own hang mode decides whether the
                // column stands on the ground, and so which columns may stand beside it.
                if (i == 0 && !withFlybar && column->firstItem()->hangStyle())
                    column->firstItem()->hangStyle()->setStyle(request_.hangStyleA);
                // The limits are checked with the new module in place. One that breaks them is the
                // last item, so it is taken off again and the column keeps the height reached so
                // far.
                if (column->exceedsRiggingLimits() || column->hasRiggingWarning()) {
                    column->removeItems(column->itemCount() - 1, column->itemCount() - 1, false);
                    break;
                }
                const std::vector<LineArrayItem*> modules = column->speakerItems(false);
                if (size_t(i) >= modules.size())
                    break;
                // With more than one column in depth, the module under the flybar gets minus a
                // quarter turn here, and the first column is inserted below with plus a quarter
                // turn. The two belong together and must be changed together.
                if (i > 0)
                    modules[size_t(i)]->selectNearestConnection(0.0, 0.0);
                else if (withFlybar)
                    modules[0]->selectNearestConnection(0.0, depth > 1 ? -stackQuarterTurn : 0.0);
            }
            for (LineArrayItem* item : column->items())
                if (item->productName() == request_.productA && item->speaker())
                    item->speaker()->setOperatingMode(request_.operatingModeA, true);
            column->setHangMin(request_.minTrim);
            column->setHangMax(request_.maxHang);
            column->setStageHeight(request_.surfaceHeight);

            bool inserted = false;
            if (x == 0 && y == 0) {
                column->setHangPoint({request_.hangPoint[0], request_.hangPoint[1], request_.hangPoint[2]});
                inserted = group->insertArray(column, nullptr, withFlybar && depth > 1 ? float(stackQuarterTurn) : 0.0f,
                                              0.0f, true);
            } else {
                // Depth runs behind the first row, width to the right of each column.
                const auto neighbour = placed.find(y == 0 ? std::make_pair(x - 1, 0) : std::make_pair(x, y - 1));
                // The neighbour is a place the loops have already visited: (2, 0) attaches to (1,
                // 0), and (2, 3) to (2, 2).
                if (neighbour != placed.end() && neighbour->second)
                    inserted = group->insertArray(column, neighbour->second, 0.0f,
                                                  float(y == 0 ? stackHalfTurn : stackQuarterTurn), true);
            }
            if (!inserted) {
                delete column;
                // The null entry passes the failure on: without (1, 0), neither (1, 1) nor (2, 0)
                // has a neighbour to attach to, and they are dropped as well.
                placed[{x, y}] = nullptr;
                continue;
            }
            placed[{x, y}] = column;
            column->setCoverageFollowsFloors(!request_.modifyCoverage);
            LineArray::DesignerSettings settings = column->designerSettings();
            settings.coverageGoal = request_.coverageGoal;
            settings.splReq = request_.splRequirement;
            column->setDesignerSettings(settings);
        }
    // Detached while scratch still exists: scratch is destroyed when this method returns, and the
    // group must outlive it in the caller's hands.
    group->setParent(nullptr);
    layout.group = group;
}

} // namespace zok
