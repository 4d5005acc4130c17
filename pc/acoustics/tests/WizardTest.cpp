/*
 * Runs whole design jobs and checks what a caller can see of them: the array or null, the error
 * texts, the progress fractions and the report. Each test installs its products first, then starts
 * from the fixture's request and changes the fields under test. Tests that loop over cases build a
 * new wizard and callback for each one, so errors, fractions and removal counts cannot carry over.
 */
#include "acoustics/Wizard.h"
#include "acoustics/tests/WizardFixture.h"
#include "model/tests/VenueTestSupport.h"

#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"

#include <cmath>
#include <memory>

namespace zok::testing {
namespace {

using WizardTest = WizardFixture;

TEST_F(WizardTest, RequestsWithoutWhatTheDesignNeedsEndWithTheirText)
{
    installProducts();
    struct Case
    {
        const char* name;
        // Lambdas without captures convert to plain function pointers, so each case can hold its
        // own change to a fresh request.
        void (*change)(ArrayDesignRequest&);
        const char* text;
    };
    // The first five cases lack something the user must supply and get a text that says so. The
    // last three name things that do not fit together or cannot be computed, and share the general
    // error. "standard" fails because hang style names are matched by case: the request that works
    // uses "Standard".
    const Case cases[] = {
        {"no products", [](ArrayDesignRequest& r) { r.productA.clear(); },
         "Please indicate which speakers you have available."},
        {"no counts", [](ArrayDesignRequest& r) { r.quantityA = 0; },
         "Please indicate which speakers you have available."},
        {"no flybar", [](ArrayDesignRequest& r) { r.flybarA.clear(); }, "Please select a flybar."},
        {"no hang style", [](ArrayDesignRequest& r) { r.hangStyleA.clear(); }, "Please select a hang style."},
        {"only subs", [](ArrayDesignRequest& r) { r.productA = "SUB"; }, "An array cannot contain only subs."},
        {"flybar that cannot carry", [](ArrayDesignRequest& r) { r.productA = "OTHER"; },
         "Internal error generating array."},
        {"hang style the flybar lacks", [](ArrayDesignRequest& r) { r.hangStyleA = "standard"; },
         "Internal error generating array."},
        {"height that is no number", [](ArrayDesignRequest& r) { r.maxHang = std::nanf(""); },
         "Internal error generating array."},
    };
    for (const Case& c : cases) {
        ArrayDesignRequest r = request();
        c.change(r);
        CWizard job;
        RecordingCallback seen;
        job.setCallback(&seen);
        EXPECT_EQ(job.generate(r, document.venue()), nullptr) << c.name;
        // Comparing the whole list also proves that the job stops at its first error and reports
        // it once.
        EXPECT_EQ(seen.errors, QStringList{c.text}) << c.name;
    }
    // Without a callback the job ends just as quietly.
    ArrayDesignRequest r = request();
    r.flybarA.clear();
    CWizard silent;
    EXPECT_EQ(silent.generate(r, document.venue()), nullptr);
}

TEST_F(WizardTest, AnArrayNoRiggingCanCarryHasNoSafeDesign)
{
    // A rating of 1 allows a load of 0.9 kg at 90 %, less than a single 50 kg box, so removing
    // boxes can never reach a safe array.
    installProducts(1.0);
    EXPECT_EQ(generate(request()), nullptr);
    // Must be an ASSERT, since back() on an empty list is undefined.
    ASSERT_FALSE(callback.errors.isEmpty());
    EXPECT_EQ(callback.errors.back(),
              "Error designing array - there is no safe array design for the number of speakers specified.");
}

TEST_F(WizardTest, ADesignOfTheFloorHangsTheBoxesUnderTheFlybarAndLeavesTheDocumentAlone)
{
    installProducts();
    // Listens from before the job starts, so any change the design made to the document would show
    // up as a notice.
    NoticeRecorder notices(&document);
    ArrayDesignRequest r = request();
    r.hangPoint = {1000.0f, 2000.0f, 0.0f};
    r.aimAngle = 0.5f;
    // Above the limit on purpose: 60 must come back as 50, while the 7 below is within range and
    // stays 7.
    r.topSpeakerCount = 60;
    r.bottomSpeakerCount = 7;
    r.speakerTypeA = "Main type";
    r.spaceRestriction = {2, 3, 4};
    std::unique_ptr<LineArray> array = generate(r);
    ASSERT_TRUE(array) << callback.errors.join("; ").toStdString();
    EXPECT_TRUE(callback.errors.isEmpty()) << callback.errors.join("; ").toStdString();
    // Item 0 is the flybar, followed by the four requested boxes from the top down.
    EXPECT_EQ(productsOf(*array), (QStringList{"FB", "MAIN", "MAIN", "MAIN", "MAIN"}));
    // No parent means that the array is not part of the document; the caller holds it and decides
    // whether to add it.
    EXPECT_EQ(array->parent(), nullptr);
    EXPECT_TRUE(notices.notices.empty());
    EXPECT_TRUE(document.arrays().empty());
    EXPECT_EQ(array->name(), "Left");
    EXPECT_FLOAT_EQ(array->aimAngle(), 0.5f);
    EXPECT_FLOAT_EQ(array->hangPoint(true).x, 1000.0f);
    EXPECT_FLOAT_EQ(array->hangPoint(true).y, 2000.0f);
    // This is pi / 4, or 45 degrees; the request does not set it.
    EXPECT_FLOAT_EQ(array->horizontalCoveragePositive(), 0.7853982f);
    const LineArray::DesignerSettings settings = array->designerSettings();
    EXPECT_TRUE(settings.designed);
    EXPECT_EQ(settings.topSpeakerCount, 50);
    EXPECT_EQ(settings.bottomSpeakerCount, 7);
    EXPECT_EQ(settings.speakerTypeA, "Main type");
    EXPECT_EQ(array->spacing(), (LineArray::Spacing{2, 3, 4}));
    // Starting with the coverage line also shows that no boxes were removed, because a removal
    // notice would come first in the report.
    EXPECT_TRUE(wizard.report.startsWith("Upper Coverage: ")) << wizard.report.toStdString();
    EXPECT_TRUE(wizard.report.contains("\nLower Coverage: ")) << wizard.report.toStdString();
    EXPECT_EQ(callback.fractions.back(), 1.0);
    // The splays open downwards and shape the next pass.
    EXPECT_EQ(wizard.table[0].splay, 0.0);
    // Rows count boxes without the flybar, so row 3 is the fourth and lowest box. Only the order
    // of the angles is checked, not their exact values.
    EXPECT_GT(wizard.table[3].splay, wizard.table[1].splay);
    // Shaping starts at 4.0 and stays there when no splay is positive, so a different value shows
    // that the splays were fed back.
    EXPECT_NE(wizard.shaping, 4.0);
}

TEST_F(WizardTest, BoxesTheRiggingCannotCarryAreRemovedAndCounted)
{
    struct Case
    {
        double rating; // 10 kg flybar and 50 kg boxes, loads up to 90 % of the rating
        int boxes;
        const char* report;
    };
    // At 150 the limit is 135 kg: flybar and two boxes weigh 110, three would weigh 160. At 180
    // the limit is 162 kg: three boxes weigh 160 and just fit, four would weigh 210. The two cases
    // also cover the plural and singular wording.
    const Case cases[] = {
        {150.0, 2, "2 boxes had to be removed from the ideal array to meet safety requirements\n"},
        {180.0, 3, "1 box had to be removed from the ideal array to meet safety requirements\n"},
    };
    for (const Case& c : cases) {
        // The library is shared by the whole process, so the products with the previous rating
        // must go before the new ones are installed.
        DefinitionLibrary::deleteInstance();
        installProducts(c.rating);
        CWizard job;
        RecordingCallback seen;
        job.setCallback(&seen);
        std::unique_ptr<LineArray> array(job.generate(request(), document.venue()));
        ASSERT_TRUE(array) << seen.errors.join("; ").toStdString();
        // The item count includes the flybar, hence the extra one.
        EXPECT_EQ(array->itemCount(), 1 + c.boxes) << c.rating;
        EXPECT_EQ(job.removedBoxes, 4 - c.boxes);
        EXPECT_TRUE(job.report.startsWith(c.report)) << job.report.toStdString();
    }
}

TEST_F(WizardTest, AnEmptySectionIsReportedAndTheDesignGoesOnToItsOwnEnd)
{
    installProducts();
    ArrayDesignRequest r = request();
    // Half a turn points the array away from the floor, which lies wholly ahead of the hang point,
    // so the section is empty. The error for that does not stop the job, and the second one
    // follows from the solver.
    r.aimAngle = float(M_PI);
    EXPECT_EQ(generate(r), nullptr);
    // Nothing ahead gives the solver no throw to size for.
    EXPECT_EQ(callback.errors, (QStringList{"The array that you are designing is not aimed towards any venue surface.",
                                            "Internal error generating array."}));
}

TEST_F(WizardTest, ACancelEndsTheJobWithTheEndOfProgressAndNoArray)
{
    installProducts();
    // Wherever the cancel takes effect, progress must still finish at 1.0 so that a display
    // waiting for the end can close. A cancel is not an error, so no text may appear.
    for (int from : {0, 1, 2, 4}) {
        CWizard job;
        RecordingCallback seen;
        seen.cancelFrom = from;
        job.setCallback(&seen);
        EXPECT_EQ(job.generate(request(), document.venue()), nullptr) << from;
        ASSERT_FALSE(seen.fractions.empty());
        EXPECT_EQ(seen.fractions.back(), 1.0);
        EXPECT_TRUE(seen.errors.isEmpty());
    }
}

TEST_F(WizardTest, ProductsWithoutGeometryOrNumbersThatAreNoneEndWithAnArrayOrAKnownText)
{
    installProducts();
    // A flybar and a box without any geometry: no heights, no slopes, no loads.
    ZokDefinitionFile flat;
    flat.ident = "FLATBAR";
    flat.hangModes.append(hangMode("Standard", false, 1, {hole("a", 0, 0, 0, 1000.0)}));
    // The flybar accepts the box, and below the box accepts another of its own kind; without both
    // links no stack could be built and the missing geometry would not be reached.
    connect(flat, {below("FLATBOX")});
    install(flat);
    ZokDefinitionFile box;
    box.ident = "FLATBOX";
    speaker(box, false, true);
    connect(box, {below("FLATBOX")});
    install(box);

    const QStringList known = {"Internal error generating array.",
                               "Error designing array - there is no safe array design for the number of speakers "
                               "specified."};
    struct Case
    {
        const char* name;
        void (*change)(ArrayDesignRequest&);
    };
    // These inputs may or may not yield a design. What matters is that the job ends in a defined
    // way, even for a count of 1 << 30 (1073741824) or values that are infinite or no number.
    const Case cases[] = {
        {"no geometry", [](ArrayDesignRequest& r) { r.productA = "FLATBOX"; r.flybarA = "FLATBAR"; }},
        {"aim that is no number", [](ArrayDesignRequest& r) { r.aimAngle = std::nanf(""); }},
        {"infinite coverage end", [](ArrayDesignRequest& r) { r.coverageEnd = INFINITY; }},
        {"negative quantity", [](ArrayDesignRequest& r) { r.quantityA = -3; }},
        {"huge exact quantity", [](ArrayDesignRequest& r) { r.quantityA = 1 << 30; r.useExactQuantity = true; }},
        {"far out of range requirement", [](ArrayDesignRequest& r) { r.splRequirement = 1 << 20; }},
    };
    for (const Case& c : cases) {
        ArrayDesignRequest r = request();
        c.change(r);
        CWizard job;
        RecordingCallback seen;
        job.setCallback(&seen);
        std::unique_ptr<LineArray> array(job.generate(r, document.venue()));
        for (const QString& error : seen.errors)
            EXPECT_TRUE(known.contains(error)) << c.name << ": " << error.toStdString();
        // Either outcome is accepted, but not silence: an array must keep to the speaker limit,
        // with one more item for the flybar, and a null result must come with an error.
        if (array)
            EXPECT_LE(array->itemCount(), 1 + LineArray::maxSpeakerCount) << c.name;
        else
            EXPECT_FALSE(seen.errors.isEmpty()) << c.name;
    }
}

TEST_F(WizardTest, GeneratorProductsAreThoseWithArrayAssistantValues)
{
    installProducts();
    EXPECT_TRUE(isGeneratorProduct("MAIN"));
    EXPECT_FALSE(isGeneratorProduct("MAIN2"));
    // The lookup is by exact case, and an unknown name simply gives false.
    EXPECT_FALSE(isGeneratorProduct("main"));
    EXPECT_FALSE(isGeneratorProduct("NOSUCH"));
}

} // namespace
} // namespace zok::testing
