#pragma once

#include "assistant/services/ArrayDesignRequest.h"
#include "assistant/services/WizardCallback.h"
#include "core/Line3D.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace zok {

class LineArray;
class LineArrayItem;
class Model;
class Venue;

// Generates one line array (flybar, adapters, boxes and their splays, hang height
// and pick point) for the array assistant from the products at hand, the venue and
// the coverage goals. Works in feet, inches and degrees inside; one object per job.
// The venue is copied into a scratch document, so the user's document is never
// touched; the array handed back belongs to nothing.
class CWizard
{
public:
    struct DesignEntry
    {
        double splay = 0.0; // degrees, to the box above
        QString product;
    };
    static constexpr int designTableSize = 1024;
    static constexpr int aimListSize = 999;
    // In feet.
    struct Point2
    {
        double x = 0.0;
        double z = 0.0;
    };
    // In millimetres.
    struct Rect
    {
        double x = 0.0;
        double z = 0.0;
        double width = 0.0;
        double height = 0.0;
    };
    struct Sizing
    {
        int boxes = 0;
        int subs = 0;
        double arrayHeight = 0.0; // feet
        double trimHeight = 0.0;  // feet
    };

    CWizard();
    virtual ~CWizard();

    // The array, or null after an error reported through the callback or a cancel.
    LineArray* generate(const ArrayDesignRequest& request, Venue* venue);
    void setCallback(WizardCallback* c) { callback = c; }

    // One complete design from the members; null after an error or a cancel.
    LineArray* designArray(bool* safe);
    // False when the venue gives no box count (the error is reported).
    bool sizeArray(double p0, double p1, double p2, int splOffset, double subH, double mainH, double startHeight,
                   Sizing& out);
    bool estimateBoxCount(int o, const Point2& top, const Point2& bottom, double p0, double p1, double p2, double h,
                          int& count) const;
    double distanceToAudience(double x, double z, double angle) const;
    void countSmallSplays(int n, const std::vector<double>& aims, int j, int& u, int& v) const;
    void splitBoxCounts(int u, int v);
    void sortSplays(int count);
    double nearestConnectionAngle(const QString& above, const QString& product, double target) const;
    Rect coverageBox() const;
    Point2 upperTarget() const;
    Point2 lowerTarget() const;
    bool sectionPieceAt(double x, Line3D& piece) const;
    Rect floorSegmentAtStart() const;

    LineArray* buildArray(int count, const QString& flybar, const QString& hangStyle, double hangHeight);
    void choosePickPosition(double target, LineArray* array, bool* safe);

    // Members of the job, public for the steps above and their tests.
    std::vector<Line3D> section;
    Venue* venue = nullptr;
    WizardCallback* callback = nullptr;
    std::array<DesignEntry, designTableSize> table;
    QString report;
    QString mainProduct, secondProduct, subProduct;
    QString mainMode, secondMode, subMode;
    QString flybar;
    QString hangStyle;
    int availableMain = 0, availableSecond = 0, availableSub = 0;
    int workingMain = 0, workingSecond = 0, workingSub = 0;
    bool exactMain = false, exactSecond = false, exactSub = false;
    bool allowNonIncrementalSplays = false;
    bool frontSplaysForbidden = true;
    bool hingeExtensionForbidden = true;
    int coverageGoal = 6;
    int splRequirement = 3;
    double maxHangFeet = 0.0, maxHangMm = 0.0;
    double minTrimFeet = 0.0, minTrimMm = 0.0;
    double stageHeightMm = 0.0;
    float coverageStart = 0.0f;
    float coverageStartUnclamped = 0.0f;
    float coverageEnd = 0.0f;
    bool allowUpperOvershoot = false;
    int removedBoxes = 0;
    double distanceToTopTarget = 0.0, angleToTopTarget = 0.0;
    double distanceToBottomTarget = 0.0, angleToBottomTarget = 0.0;
    // The shaping exponent base of the design.
    double shaping = 4.0;

private:
    LineArray* runGeneration(const ArrayDesignRequest& request);
    LineArray* redesign(LineArray* previous, bool& safe);
    void reportProgress(double fraction) const;
    bool cancelled() const;
    void reportError(const QString& message) const;
    void appendCoverageReport(LineArray& array);
    bool flybarCarries(const QString& product) const;

    std::unique_ptr<Model> scratch_;
};

// Whether the product's definition carries "array_assistant" values, so that the
// generation can design arrays of it.
bool isGeneratorProduct(const QString& product);
// The rigging check of a generated array: no balance problem, no hole loaded beyond
// its rating under the "designFactor" setting (a value of 0 or below counts as 10),
// no item with too many below it. An
// array without items is never safe.
bool isSafeDesign(LineArray* array);
// Whether a hole's load passes what the design factor allows (ratedAsIs: the rating
// holds without it); a load that is no number counts as overloaded.
bool holeOverloaded(float load, float rated, bool ratedAsIs, int designFactor);
// The report's lines on how far the top box's coverage (angle d in degrees, negative
// above the upper target) and the bottom box's miss their targets.
QString upperCoverageReport(double d);
QString lowerCoverageReport(double d);
// The first speaker item that is no subwoofer (a missing product counts as full
// range); null without one.
LineArrayItem* topFullRangeItem(LineArray* array);

} // namespace zok
