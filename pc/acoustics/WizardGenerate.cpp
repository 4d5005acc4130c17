// The array generation's entry: the checks of the request, the designs with the
// safety loop that takes boxes away until the rigging holds, and the report.

#include "acoustics/Wizard.h"

#include "acoustics/ArrayDesigner.h"
#include "acoustics/WizardUnits.h"
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/ArrayAim.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/Speaker.h"
#include "model/Venue.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

using namespace wizard;

// More modules of one kind than an array can hold are never designed with.
constexpr int mostModulesPerSlot = LineArray::maxSpeakerCount;

// An unknown product (null definition) or one without acoustic data counts as not a subwoofer, so
// generate then treats product A as the main product.
bool isSubwooferProduct(const ZokDefinitionFile* definition)
{
    return definition && definition->acousticData && definition->acousticData->type == AcousticType::Subwoofer;
}

// The front corners of an item's box (venue coordinates) at the top or the bottom;
// the item's position when it has no box.
Point3D frontCorner(const LineArray& array, const LineArrayItem& item, bool upper)
{
    const std::vector<Point3D> corners = item.boxCorners(true);
    if (corners.size() < 4)
        return array.itemPosition(&item, true);
    // Only the first four corners are compared, and the strict test keeps the earlier one when two
    // are equally high.
    Point3D chosen = corners[0];
    for (size_t i = 1; i < 4; ++i)
        if (upper ? corners[i].z > chosen.z : corners[i].z < chosen.z)
            chosen = corners[i];
    return chosen;
}

bool allFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

// The limits start from a default LineArray, so both share one set of defaults; runGeneration
// replaces the hang and trim values with those of the request.
CWizard::CWizard()
{
    const LineArray defaults;
    maxHangMm = defaults.hangMax();
    maxHangFeet = maxHangMm / millimetresPerFoot;
    minTrimMm = defaults.hangMin();
    minTrimFeet = minTrimMm / millimetresPerFoot;
    stageHeightMm = defaults.stageHeight();
}

// Defaulted here, where Model.h is included, because destroying the Model that scratch_ holds
// needs the complete type.
CWizard::~CWizard() = default;

void CWizard::reportProgress(double fraction) const
{
    if (callback)
        callback->progress(progressFraction(fraction));
}

bool CWizard::cancelled() const
{
    return callback && callback->isCancelled();
}

// Without a callback the message is dropped, and the caller learns of the failure only from the
// null result.
void CWizard::reportError(const QString& message) const
{
    if (callback)
        callback->error(message);
}

// Looks up the definitions that list the product and compares them with the chosen flybar,
// ignoring case. The safety loop and splitBoxCounts use it to decide whether the last box of the
// product above may go.
bool CWizard::flybarCarries(const QString& product) const
{
    const DefinitionLibrary::IdentSet carriers = DefinitionLibrary::instance()->definitionsListing(product, true, false);
    return std::any_of(carriers.begin(), carriers.end(),
                       [this](const QString& ident) { return ident.compare(flybar, Qt::CaseInsensitive) == 0; });
}

// Sorts the request into the main, second and sub slots, lets runGeneration design, then stores
// the request's settings on the result. The caller owns the returned array; null means failure or
// cancellation.
LineArray* CWizard::generate(const ArrayDesignRequest& request, Venue* documentVenue)
{
    const ZokDefinitionFile* a = DefinitionLibrary::instance()->findByIdent(request.productA);
    const bool aIsSub = isSubwooferProduct(a);
    // With a subwoofer as A, product B becomes the main product and the second slot stays empty: 4
    // subs as A and 8 boxes as B give availableSub 4, availableMain 8, availableSecond 0. The type
    // of B is not tested.
    if (aIsSub) {
        mainProduct = request.productB;
        mainMode = request.operatingModeB;
        secondProduct.clear();
        secondMode.clear();
        subProduct = request.productA;
        subMode = request.operatingModeA;
        availableMain = request.quantityB;
        availableSecond = 0;
        availableSub = request.quantityA;
    } else {
        mainProduct = request.productA;
        mainMode = request.operatingModeA;
        secondProduct = request.productB;
        secondMode = request.operatingModeB;
        subProduct.clear();
        subMode.clear();
        availableMain = request.quantityA;
        availableSecond = request.quantityB;
        availableSub = 0;
    }
    // One flag of the request sets all three, though the solver and the safety loop test them
    // separately.
    exactMain = exactSecond = exactSub = request.useExactQuantity;
    venue = documentVenue;

    LineArray* array = runGeneration(request);
    if (!array) {
        scratch_.reset();
        return nullptr;
    }
    // Placing the array refitted its coverage to the floors; the coverage asked for
    // by hand is put back.
    applyDesignedCoverage(*array, request.modifyCoverage, request.coverageStart, request.coverageEnd);
    // The horizontal angles come from the full-range product, so with a subwoofer as A they are
    // read from B.
    const ZokDefinitionFile* coverageProduct =
        DefinitionLibrary::instance()->findByIdent(aIsSub ? request.productB : request.productA);
    if (coverageProduct && coverageProduct->acousticData)
        array->setHorizontalCoverage(float(coverageProduct->acousticData->positive_horizontal),
                                     float(coverageProduct->acousticData->negative_horizontal));
    array->setName(request.arrayName.toStdString());
    LineArray::DesignerSettings settings;
    settings.speakerTypeA = request.speakerTypeA;
    settings.speakerTypeB = request.speakerTypeB;
    settings.speakerOpModeTypeA = request.speakerOpModeTypeA;
    settings.speakerOpModeTypeB = request.speakerOpModeTypeB;
    settings.topSpeakerCount = std::min(request.topSpeakerCount, LineArray::maxSpeakerCount);
    settings.bottomSpeakerCount = std::min(request.bottomSpeakerCount, LineArray::maxSpeakerCount);
    settings.allowNonIncrementalSplay = request.allowNonIncrementalSplay;
    settings.allowFrontSplay = request.allowFrontSplay;
    settings.allowHingeExt = request.allowHingeExt;
    settings.coverageGoal = request.coverageGoal;
    settings.splReq = request.splRequirement;
    settings.allowUpperOvershoot = request.allowUpperOvershoot;
    settings.designed = true;
    array->setDesignerSettings(settings);
    array->setSpacing(request.spaceRestriction);
    // The parent is cleared before the scratch model is destroyed, so the returned array keeps no
    // parent link into it.
    array->setParent(nullptr);
    scratch_.reset();
    return array;
}

// Checks the request, designs once, then repeats the design with fewer boxes until it is safe.
// Until the return this method owns the array, so an exit after a successful design has to delete
// it.
LineArray* CWizard::runGeneration(const ArrayDesignRequest& request)
{
    // A NaN must stop here, because comparisons with it are false: with a NaN maxHang, the test h
    // > maxHangFeet in sizeArray would never hold and the hang limit would drop out.
    if (!venue || !allFinite({request.hangPoint[0], request.hangPoint[1], request.minTrim, request.maxHang,
                              request.aimAngle, request.coverageStart, request.coverageEnd})) {
        reportError(internalError());
        return nullptr;
    }
    // The design works on a copy of the venue. The member is pointed at the copy before the
    // section is cut, so nothing after this line reads the document's venue.
    scratch_ = std::make_unique<Model>();
    scratch_->venue()->copyFrom(*venue);
    venue = scratch_->venue();

    section.clear();
    const ArrayAim aim(request.aimAngle, 0.0f, request.hangPoint[0], request.hangPoint[1], 0.0f);
    for (const SurfaceHit& hit : venue->sweepPlaneHits2D(aim))
        section.emplace_back(hit.start, hit.end);
    if (section.empty())
        reportError(QStringLiteral("The array that you are designing is not aimed towards any venue surface."));

    // The design starts at zero or beyond, while the raw value is kept beside it: a request of
    // -500 gives coverageStart 0 and coverageStartUnclamped -500.
    coverageStart = std::max(0.0f, request.coverageStart);
    coverageStartUnclamped = request.coverageStart;
    coverageEnd = request.coverageEnd;
    allowUpperOvershoot = request.allowUpperOvershoot;

    // The request's counts by slot, as generate placed them.
    const int mainCount = availableMain, secondCount = availableSecond, subCount = availableSub;
    if ((mainProduct.isEmpty() && secondProduct.isEmpty() && subProduct.isEmpty())
        || (mainCount == 0 && secondCount == 0 && subCount == 0)) {
        reportError(QStringLiteral("Please indicate which speakers you have available."));
        return nullptr;
    }
    flybar = request.flybarA;
    hangStyle = request.hangStyleA;
    if (flybar.isEmpty()) {
        reportError(QStringLiteral("Please select a flybar."));
        return nullptr;
    }
    if (hangStyle.isEmpty()) {
        reportError(QStringLiteral("Please select a hang style."));
        return nullptr;
    }

    // Negative quantities are none; the design table holds every slot in full.
    const auto slotCount = [](const QString& product, int count) {
        // A count without a product becomes 0, as does a negative one; a count above
        // mostModulesPerSlot is cut to that limit.
        return product.isEmpty() ? 0 : std::clamp(count, 0, mostModulesPerSlot);
    };
    availableMain = slotCount(mainProduct, mainCount);
    availableSecond = slotCount(secondProduct, secondCount);
    availableSub = slotCount(subProduct, subCount);
    // Tested after the clamping, so that a main count of -2, or one without a product name, also
    // counts as no main boxes.
    if (availableSub >= 1 && availableMain == 0) {
        reportError(QStringLiteral("An array cannot contain only subs."));
        return nullptr;
    }
    // The working counts are the allowances that the safety loop lowers. They are kept apart
    // because the solver overwrites the available counts with what it actually uses.
    workingMain = availableMain;
    workingSecond = availableSecond;
    workingSub = availableSub;
    allowNonIncrementalSplays = request.allowNonIncrementalSplay;
    frontSplaysForbidden = !request.allowFrontSplay;
    hingeExtensionForbidden = !request.allowHingeExt;
    coverageGoal = request.coverageGoal;
    splRequirement = request.splRequirement;

    // The product that hangs directly under the flybar, in the order in which designArray fills
    // the table: subs, main, second. The flybar must have a connection path to this one.
    QString topProduct;
    if (availableSub >= 1)
        topProduct = subProduct;
    else if (availableMain >= 1)
        topProduct = mainProduct;
    else if (availableSecond >= 1)
        topProduct = secondProduct;
    const DefinitionLibrary* library = DefinitionLibrary::instance();
    const ZokDefinitionFile* flybarDefinition = library->findByIdent(flybar);
    QStringList adapters;
    const bool flybarAccepted = !topProduct.isEmpty() && flybarDefinition
                                && library->findConnectionPath(flybar, topProduct, adapters, true, false);
    const bool styleAccepted =
        flybarDefinition && std::any_of(flybarDefinition->hangModes.begin(), flybarDefinition->hangModes.end(),
                                        [this](const HangMode& mode) { return mode.name == hangStyle; });
    if (!flybarAccepted || !styleAccepted) {
        reportError(internalError());
        return nullptr;
    }

    maxHangMm = request.maxHang;
    maxHangFeet = maxHangMm / millimetresPerFoot;
    minTrimMm = request.minTrim;
    minTrimFeet = minTrimMm / millimetresPerFoot;
    // The table, the report and the counter are members, so values of an earlier generation have
    // to be cleared before the first design.
    table.fill(DesignEntry());
    report.clear();
    removedBoxes = 0;

    // Cancelling ends with full progress and a null result but reports no error.
    if (cancelled()) {
        reportProgress(1.0);
        return nullptr;
    }
    bool safe = false;
    LineArray* array = designArray(&safe);

    // Takes one box at a time off the given allowance and redesigns, stopping early once the
    // design is safe or has failed. A count of zero or less does nothing.
    const auto lower = [&](int& working, int times) {
        for (int i = 0; i < times && array && !safe; ++i) {
            --working;
            array = redesign(array, safe);
        }
    };
    if (array && !safe) {
        const int startMain = workingMain, startSecond = workingSecond;
        // With both quantities exact no box may go, so an unsafe first design ends in the error
        // further down.
        if (exactMain) {
            if (!exactSecond)
                lower(workingSecond, startSecond);
        } else if (!exactSecond) {
            // The second product gives way first, then the subs, then the main product. With 3
            // second boxes, 2 subs and 6 main boxes, a main box goes only after the 3 and the subs
            // were not enough.
            lower(workingSecond, startSecond);
            // The last sub stays when the flybar cannot hold the main product directly. With no
            // subs the count is then -1, which lower treats as nothing to do.
            lower(workingSub, flybarCarries(mainProduct) ? workingSub : workingSub - 1);
            lower(workingMain, startMain);
        } else {
            for (int i = 0; i < startMain && array && !safe; ++i) {
                if (availableMain < 1 && !flybarCarries(secondProduct)) {
                    availableMain = 1;
                    break;
                }
                --workingMain;
                array = redesign(array, safe);
            }
        }
    }
    // Nothing is left to delete here, since redesign frees the previous array before it designs
    // again.
    if (!array)
        return nullptr;

    reportProgress(1.0);
    if (cancelled()) {
        delete array;
        return nullptr;
    }
    if (!safe) {
        reportError(QStringLiteral(
            "Error designing array - there is no safe array design for the number of speakers specified."));
        delete array;
        return nullptr;
    }
    // The number counts redesigns, one for each allowance lowered by one.
    if (removedBoxes == 1)
        report += QStringLiteral("1 box had to be removed from the ideal array to meet safety requirements\n");
    else if (removedBoxes >= 2)
        report += QStringLiteral("%1 boxes had to be removed from the ideal array to meet safety requirements\n")
                      .arg(removedBoxes);
    appendCoverageReport(*array);

    for (LineArrayItem* item : array->items()) {
        Speaker* speaker = item->speaker();
        if (!speaker)
            continue;
        const QString& product = item->productId();
        // If main and second are the same product, the main mode applies to both, because it is
        // tested first.
        if (product == mainProduct)
            speaker->setOperatingMode(mainMode, true);
        else if (product == secondProduct)
            speaker->setOperatingMode(secondMode, true);
        else if (product == subProduct)
            speaker->setOperatingMode(subMode, true);
    }
    // The request's aim and position are set after the coverage report, which compares box corners
    // with targets in section coordinates. The height found by the design is kept; only x and y
    // come from the request.
    array->setAimAngle(request.aimAngle);
    const float height = array->hangPoint(true).z;
    array->setHangPoint({request.hangPoint[0], request.hangPoint[1], height});
    return array;
}

// Deletes the previous array, so the caller must replace its pointer with the result, which may be
// null.
LineArray* CWizard::redesign(LineArray* previous, bool& safe)
{
    delete previous;
    ++removedBoxes;
    safe = false;
    return designArray(&safe);
}

// Measures how far the edge of the top box's coverage lies from the upper target, and that of the
// lowest box from the lower target, and adds both lines to the report.
void CWizard::appendCoverageReport(LineArray& array)
{
    LineArrayItem* top = topFullRangeItem(&array);
    const std::vector<LineArrayItem*> speakers = array.speakerItems(false);
    if (!top || speakers.empty())
        return;
    LineArrayItem* bottom = speakers.back();
    const auto verticalLimit = [](const LineArrayItem* item, bool upper) {
        // A box without acoustic data counts as having no vertical spread, so its tilt alone is
        // compared.
        const ZokDefinitionFile* definition = item->definition();
        if (!definition || !definition->acousticData)
            return 0.0;
        return toDegrees(upper ? definition->acousticData->positive_vertical
                               : definition->acousticData->negative_vertical);
    };
    const auto angleTo = [](const Point3D& from, const Point2& target) {
        // The targets are in feet and the box corners in millimetres, so the targets are converted
        // back first.
        const double x = target.x * millimetresPerFootBack, z = target.z * millimetresPerFootBack;
        return toDegrees(std::atan2(z - from.z, x - from.x));
    };

    // Example: a target at -2 degrees, a tilt of -5 and a limit of +6 put the edge at +1, so the
    // difference is -3 and the report says 3.0 degrees over.
    const double up = angleTo(frontCorner(array, *top, true), upperTarget())
                      - (toDegrees(array.itemTilt(top, true)) + verticalLimit(top, true));
    report += upperCoverageReport(up);
    // Example: a target at -40 degrees, a tilt of -30 and a limit of -5 put the edge at -35; the
    // difference of -5 is reported as 5.0 degrees under.
    const double down = angleTo(frontCorner(array, *bottom, false), lowerTarget())
                        - (toDegrees(array.itemTilt(bottom, true)) + verticalLimit(bottom, false));
    report += lowerCoverageReport(down);
}

namespace {

// Only an exact zero is reported as ok. Otherwise the sign picks the word and the size is printed
// with one decimal.
QString coverageLine(const char* side, double d, const char* below, const char* above)
{
    if (d == 0.0)
        return QStringLiteral("%1 Coverage: ok\n").arg(QLatin1String(side));
    const QString unit = d == 1.0 ? QStringLiteral(" degree ") : QStringLiteral(" degrees ");
    return QStringLiteral("%1 Coverage: %2 %3 %4.\n")
        .arg(QLatin1String(side), QString::number(std::fabs(d), 'f', 1), unit,
             QLatin1String(d < 0.0 ? below : above));
}

} // namespace

QString upperCoverageReport(double d)
{
    QString text = coverageLine("Upper", d, "over", "under");
    // The strict test leaves a difference of exactly -2.0 without the hint.
    if (d < -2.0)
        text += QStringLiteral("Better results may be obtained by using a pullback.\n");
    return text;
}

// The words are swapped against the upper line: a negative difference means the target lies below
// the coverage edge, which is too much at the top but too little at the bottom.
QString lowerCoverageReport(double d)
{
    return coverageLine("Lower", d, "under", "over");
}

// Needs the assistant limits as well as acoustic data; designArray falls back to neutral values
// for a main product without them.
bool isGeneratorProduct(const QString& product)
{
    const DefinitionLibrary::DefinitionMap& definitions = DefinitionLibrary::instance()->definitions();
    const auto found = definitions.find(product);
    return found != definitions.end() && found->second->acousticData
           && found->second->acousticData->arrayAssistantLimits;
}

} // namespace zok
