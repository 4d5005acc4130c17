/*
 * Checks the rigging of the model's line arrays and reports the result as status bar problems and
 * one summary in the notification area. Each run withdraws the entries of the previous one by
 * their stored keys, collects findings array by array, and then turns them into new entries. The
 * checking functions only gather text and never post it themselves. The summary's text and message
 * id are remembered between runs, so an unchanged single summary stays up untouched.
 */
#include "designview/DesignView.h"

#include "designview/AbstractDesignView.h"

#include "acoustics/ModelQueries.h"
#include "definitions/SafetyData.h"
#include "definitions/ZokDefinitionFile.h"
#include "gui/SonoplexisStatusBar.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/RiggingLoad.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>
#include <set>
#include <vector>

namespace zok {

namespace {

// Above this share of its limit a hole is near it.
constexpr double nearShare = 0.9;

// Gives the free functions here the same translation context as the DesignView class.
QString text(const char* source)
{
    return QCoreApplication::translate("DesignView", source);
}

enum class HoleVerdict
{
    NoData,
    Within,
    Near,
    Over
};

// Compares a hole's force with its allowed load. With a limit of 1000, 800 is Within, 950 is Near
// and 1001 is Over; exactly 1000 is still Near. The finite check is needed because comparisons
// with NaN are false, which would otherwise let such a load pass as Within.
HoleVerdict judgeHole(const RiggingLoadPoint& hole, int designFactor)
{
    // Both ratings must be zero to count as missing; a single one is enough for a judgement.
    if (hole.ratedLoad == 0.0f && hole.minimumLoad == 0.0f)
        return HoleVerdict::NoData;
    const double limit = allowedRiggingLoad(hole, designFactor);
    const double load = hole.force;
    // A load that is no number is no safe load.
    if (!std::isfinite(load) || load > limit)
        return HoleVerdict::Over;
    return load > nearShare * limit ? HoleVerdict::Near : HoleVerdict::Within;
}

// What one array's check found.
struct ArrayFindings
{
    // Posted as soon as found; also the first of the errors when there is one.
    QString balance;
    QString belowTrim;
    QStringList errors;
    QStringList warnings;
    // Products with unrated holes. One entry is enough to replace the array's separate stress
    // messages with a single warning.
    QStringList withoutData;
    // A set, so an item that fails for two reasons is counted once.
    std::set<const LineArrayItem*> failing;
};

ArrayFindings checkArray(const LineArray& array, int designFactor)
{
    ArrayFindings found;
    const QString name = QString::fromStdString(array.fullName());
    const std::vector<LineArrayItem*> items = array.getItems(false);
    if (array.hasRiggingWarning()) {
        found.balance = (array.isFlown() ? text("<b>%1:</b> One chain motor has little or no load.")
                                         : text("<b>%1:</b> Array is in an unstable position."))
                            .arg(name);
        found.errors << found.balance;
        // The balance error concerns the whole array and is charged to its first item, so that it
        // too enters the count of failing items.
        if (!items.empty())
            found.failing.insert(items.front());
    }
    // The trim and load checks below apply to flown arrays only.
    if (!array.isFlown())
        return found;

    if (array.hangMin() > array.viewBounds(AbstractDesignView::sidePlane, true).y())
        found.belowTrim = text("<b>%1:</b> Array is below minimum trim.").arg(name);

    for (int index = 0; index < int(items.size()); ++index) {
        const LineArrayItem* item = items[size_t(index)];
        const QString label = array.itemLabelAt(index);
        const QString product = item->productDisplayName();
        std::vector<RiggingLoadPoint> holes;
        array.holeForces(item, holes);
        bool over = false;
        bool near = false;
        // The flags gather the verdicts of all holes, so an item gets at most one stress message
        // however many of its holes are loaded too heavily.
        for (const RiggingLoadPoint& hole : holes) {
            switch (judgeHole(hole, designFactor)) {
            case HoleVerdict::NoData:
                found.withoutData << product;
                break;
            case HoleVerdict::Over:
                over = true;
                break;
            case HoleVerdict::Near:
                near = true;
                break;
            case HoleVerdict::Within:
                break;
            }
        }
        if (item->tooManyItemsBelow()) {
            // Only a product with a definition can limit what hangs below it.
            const ZokDefinitionFile* definition = item->definition();
            // Falls back to 0 when the product has no definition or no safety data.
            const int maxHang = definition && definition->safetyData ? definition->safetyData->max_hang : 0;
            found.errors << text("<b>%1:</b>  %2: %3 is exceeding its maximum hang of %4.")
                                .arg(name, label, product, QString::number(maxHang));
            found.failing.insert(item);
        }
        // Over takes precedence: an item with one hole over and another near is reported as an
        // error only.
        if (over) {
            found.errors << text("<b>%1:</b>  %2: %3 is over stress limit.").arg(name, label, product);
            found.failing.insert(item);
        } else if (near) {
            found.warnings << text("<b>%1:</b>  %2: %3 is near stress limit.").arg(name, label, product);
        }
    }
    return found;
}

} // namespace

// Takes down the entries posted by the last run. The status bar is used unchecked, so it must
// exist whenever keys are stored; updateWarnings tests it before adding any. Clearing both lists
// keeps a key from being removed twice.
void DesignView::withdrawWarnings()
{
    SonoplexisStatusBar* bar = statusBar_;
    for (int key : qAsConst(warningKeys_))
        bar->removeProblem(SonoplexisStatusBar::WarningProblem, key);
    warningKeys_.clear();
    for (int key : qAsConst(errorKeys_))
        bar->removeProblem(SonoplexisStatusBar::ErrorProblem, key);
    errorKeys_.clear();
}

void DesignView::updateWarnings()
{
    SonoplexisStatusBar* bar = statusBar_;
    if (!bar || !model_)
        return;
    withdrawWarnings();
    const int designFactor = designFactorSetting();
    QStringList summaries;
    for (const LineArray* array : findLineArrays(model_)) {
        const ArrayFindings found = checkArray(*array, designFactor);
        // Balance and trim findings do not depend on load ratings, so they are posted even when
        // the stress messages are withheld.
        if (!found.balance.isEmpty())
            errorKeys_ << bar->addError(found.balance);
        if (!found.belowTrim.isEmpty())
            warningKeys_ << bar->addWarning(found.belowTrim);
        if (found.withoutData.isEmpty()) {
            // The balance error stands in the list once.
            for (const QString& error : found.errors)
                if (error != found.balance)
                    errorKeys_ << bar->addError(error);
            for (const QString& warning : found.warnings)
                warningKeys_ << bar->addWarning(warning);
        } else {
            warningKeys_ << bar->addWarning(
                text("<b>%1:</b> Warning: Stress calculations are disabled due to the following item(s): ")
                    .arg(QString::fromStdString(array->fullName()))
                + found.withoutData.join(QStringLiteral(", ")));
        }
        // A single error speaks for itself. Several are summed up by distinct items, not by
        // messages: four errors on three items are reported as three.
        if (found.errors.size() == 1)
            summaries << found.errors.front();
        else if (found.errors.size() > 1)
            summaries << text("<b>%1:</b> Array contains %2 items exceeding stress limits.")
                             .arg(QString::fromStdString(array->fullName()), QString::number(found.failing.size()));
    }
    postSummary(summaries);
}

// Shows at most one summary: a general message for several arrays, the array's own text for one,
// none for an empty list.
void DesignView::postSummary(const QStringList& summaries)
{
    SonoplexisNotificationArea* area = notificationArea_;
    if (!area)
        return;
    // Kept aside because the member is overwritten before the old message is removed at the end.
    const int previous = warningsMessageId_;
    // The new message goes up before the old one comes down, so that the strip does
    // not close and open again in between.
    if (summaries.size() > 1) {
        warningsMessageId_ =
            area->addErrorMessage(text("<b>Multiple arrays have errors.</b>"), text("Details"), QString(), QString());
        // No single text is on show now; clearing it makes sure that a later single summary is
        // posted even if it equals an earlier one.
        shownSummary_.clear();
    } else if (summaries.size() == 1) {
        const QString& summary = summaries.front();
        // The same text is already showing, so its message and id stay as they are.
        if (summary == shownSummary_)
            return;
        // Only the summary that counts items gets a button, since a single error already shows its
        // full text.
        const bool several = summary.contains(text("items exceeding stress limits"));
        warningsMessageId_ = area->addErrorMessage(summary, several ? QStringLiteral("Details") : QString(),
                                                   QString(), QString());
        shownSummary_ = summary;
    } else {
        // A negative id means that no message is up, so there is nothing to take down.
        if (previous < 0)
            return;
        warningsMessageId_ = -1;
        shownSummary_.clear();
    }
    if (previous >= 0)
        area->removeMessage(previous);
}

// Opens the problem list when the button belongs to the current summary. The check for id >= 0
// keeps the idle value -1 from matching. The result is false in either case.
bool DesignView::notificationButtonClicked(int id, int)
{
    SonoplexisStatusBar* bar = statusBar_;
    if (bar && id >= 0 && id == warningsMessageId_)
        bar->showDetailsPopup();
    return false;
}

} // namespace zok
