/*
 * Checks the venue's property rows against a venue with two surfaces, writing partly through the
 * editor's widgets and partly through the view model's setters. The setters also take values that
 * the widgets do not offer, which is how clamping and unknown entries are reached. NoticeRecorder
 * counts the notices of one node from the moment it is made, split into undoable and quiet ones,
 * so where a test creates it decides what is counted. Changes made on the model itself reach the
 * rows only at a later refresh, hence the waits.
 */
#include "shell/properties/tests/PropertyEditorFixture.h"

#include "model/QuadSurface.h"
#include "model/SplDisplayNode.h"
#include "model/Venue.h"
#include "shell/properties/VenueViewModelObject.h"

#include <QComboBox>
#include <QDoubleSpinBox>

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

// The venue of the document with a floor and a balcony, the balcony carrying the
// front of house.
class VenueRows : public PropertyEditorFixture
{
protected:
    void SetUp() override
    {
        PropertyEditorFixture::SetUp();
        venue = model.venue();
        floor = addSurface("Floor", 0.0f);
        balcony = addSurface("Balcony", 20000.0f);
        floor->setFoh(false);
        balcony->setFoh(true);
        show({venue});
    }

    // Makes a flat square of 10 m by 10 m that starts at x, adds it to the venue and returns it.
    // The floor spans 0 to 10 m and the balcony 20 to 30 m, so the two do not touch.
    QuadSurface* addSurface(const char* name, float x)
    {
        auto* surface = new QuadSurface();
        surface->setCorners(Plane3D({x, -5000, 0}, {x, 5000, 0}, {x + 10000, 5000, 0}, {x + 10000, -5000, 0}));
        surface->setName(QLatin1String(name));
        venue->addSurface(surface);
        return surface;
    }

    VenueViewModelObject* rows() const { return qobject_cast<VenueViewModelObject*>(viewModel()); }

    // Chooses the entry of a combo row as a user does.
    void choose(const QString& label, const QString& entry)
    {
        auto* combo = clickValue<QComboBox>(label);
        ASSERT_NE(combo, nullptr) << label.toStdString();
        picture(QStringLiteral("property-editor-choosing"));
        // findText gives -1 for a missing entry, which the next check turns into a failure naming
        // the entry.
        const int index = combo->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        combo->setCurrentIndex(index);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex,
        // so the signal is sent by hand.
        emit combo->activated(index);
        QTest::keyClick(combo, Qt::Key_Return);
        QApplication::processEvents();
    }

    Venue* venue = nullptr;
    QuadSurface* floor = nullptr;
    QuadSurface* balcony = nullptr;
};

TEST_F(VenueRows, TheFrontOfHouseStandsOnOneSurfaceAtMost)
{
    EXPECT_EQ(topLevelLabels(),
              (QStringList{"Front of House", "Temperature", "Humidity", "Venue Detection", "SPL Options"}));
    EXPECT_EQ(childLabels(row("Front of House")), (QStringList{"Location", "x", "y"}));
    // An entry is the surface's number in the venue and its name. Entry 0 is "<None>", so entry
    // numbers and surface numbers agree.
    EXPECT_EQ(value("Location"), "2. Balcony");
    EXPECT_EQ(rows()->fohSurfaceChoices(), (QStringList{"<None>", "1. Floor", "2. Balcony"}));
    picture("property-editor-venue");

    NoticeRecorder balconyNotices(*balcony);
    NoticeRecorder venueNotices(*venue);
    choose("Location", "<None>");
    EXPECT_FALSE(balcony->isFoh());
    EXPECT_FALSE(floor->isFoh());
    EXPECT_EQ(balconyNotices.quiet(), 1);
    EXPECT_GE(venueNotices.quiet(), 2) << "the balcony's and the venue's own";
    EXPECT_EQ(venueNotices.undoable(), 0);

    // Starts the count afresh. Setting the entry that is already chosen still clears the flag and
    // sets it again, so two calls give three notices.
    balconyNotices.notices.clear();
    rows()->setFohSurface(AbstractViewModelObject::ComboOption(2));
    rows()->setFohSurface(AbstractViewModelObject::ComboOption(2));
    EXPECT_TRUE(balcony->isFoh());
    EXPECT_EQ(balconyNotices.quiet(), 3) << "set, cleared and set again";

    // Puts the flag on both surfaces, past the view model. The row then shows the lower entry, and
    // the next choice brings the flags back to one at most.
    floor->setFoh(true);
    EXPECT_EQ(rows()->fohSurface(), 1) << "the first of two";
    // Entry 7 has no surface behind it, as the choices end at 2.
    for (int entry : {0, 1, 2, 7}) {
        rows()->setFohSurface(AbstractViewModelObject::ComboOption(entry));
        EXPECT_LE(int(floor->isFoh()) + int(balcony->isFoh()), 1) << entry;
    }
}

TEST_F(VenueRows, TemperaturesAreShownInTheUnitsAndStoredClamped)
{
    // The stored temperature is in degrees Celsius whatever the units: 77.0°F is 25 * 9 / 5 + 32.
    settings->setValue("metric", false);
    ASSERT_TRUE(runEventLoopUntil([this] { return value("Temperature") == "77.0°F"; }, 2000))
        << value("Temperature").toStdString();
    auto* box = clickValue<QDoubleSpinBox>("Temperature");
    ASSERT_NE(box, nullptr);
    // The editor's limits are 12 and 50 degrees Celsius, converted: 12 * 1.8 + 32 = 53.6 and 50 *
    // 1.8 + 32 = 122.
    EXPECT_NEAR(box->minimum(), 53.6, 1e-6);
    EXPECT_EQ(box->maximum(), 122.0);
    picture("property-editor-temperature-editing");
    typeInto(box, "59");
    EXPECT_EQ(venue->temperature(), 15.0f);
    // Below what the editor offers, as another writer may give it.
    rows()->setTemperature(32.0);
    // 32°F is 0 degrees Celsius and is stored as such, so the setter reaches lower than the 12
    // degrees where the editor stops.
    EXPECT_EQ(venue->temperature(), 0.0f);

    settings->setValue("metric", true);
    EXPECT_TRUE(runEventLoopUntil([this] { return value("Temperature").endsWith("°C"); }, 2000));
    venue->setTemperature(50.0f);
    NoticeRecorder notices(*venue);
    // 60 is compared with the stored 50 before it is clamped, so it counts as an edit and gives an
    // undo step although the result is 50 again.
    rows()->setTemperature(60.0);
    EXPECT_EQ(venue->temperature(), 50.0f);
    EXPECT_EQ(notices.undoable(), 1) << "differs before clamping";
    rows()->setTemperature(50.0);
    rows()->setTemperature(qQNaN());
    // Gives the second and last undo step, with 150 held at 100. The equal temperature, the NaN
    // and the infinity add none.
    rows()->setHumidity(150.0);
    EXPECT_EQ(venue->humidity(), 100.0f);
    rows()->setHumidity(qInf());
    EXPECT_EQ(venue->temperature(), 50.0f);
    EXPECT_EQ(venue->humidity(), 100.0f);
    EXPECT_EQ(notices.undoable(), 2);
}

TEST_F(VenueRows, TheSplRangeKeepsItsEndsApartWithoutUndoSteps)
{
    struct Case
    {
        // The property's name with an underscore, as setProperty needs it, not the label "Min SPL"
        // that the row shows.
        const char* row;
        // The range before the write, the value written to the row, and the range expected after
        // it.
        float storedMin, storedMax, written, min, max;
    };
    // A minimum written above the maximum pushes the maximum along: 150 gives 150 to 151. A
    // maximum written too low stops above the minimum, which stays: 10 gives 51 over a minimum of
    // 50. Over a minimum of 15 it gives 20 and not 16, since the maximum has a lowest value of its
    // own. -5 is held at 0 and 300 at 194.
    const Case cases[] = {
        {"Min_SPL", 80, 120, 150, 150, 151},
        {"Max_SPL", 15, 120, 10, 15, 20},
        {"Max_SPL", 50, 120, 10, 50, 51},
        {"Min_SPL", 80, 120, -5, 0, 120},
        {"Max_SPL", 80, 120, 300, 80, 194},
    };
    for (const Case& c : cases) {
        // The starting range is set before the recorder exists, so that only the write through the
        // row is counted.
        venue->setMinSpl(c.storedMin);
        venue->setMaxSpl(c.storedMax);
        NoticeRecorder notices(*venue);
        rows()->setProperty(c.row, double(c.written));
        EXPECT_EQ(venue->minSpl(), c.min) << c.row << " " << c.written;
        EXPECT_EQ(venue->maxSpl(), c.max) << c.row << " " << c.written;
        EXPECT_EQ(notices.undoable(), 0);
        EXPECT_EQ(notices.quiet(), 1);
    }
    NoticeRecorder notices(*venue);
    auto* box = clickValue<QDoubleSpinBox>("x");
    ASSERT_NE(box, nullptr);
    // 25 m is stored as 25000. Moving the front of house gives quiet notices only, as the SPL
    // range does.
    typeInto(box, "25");
    EXPECT_FLOAT_EQ(venue->fohPlacement().position().x, 25000.0f);
    rows()->setFrontOfHouseY(2.0);
    EXPECT_FLOAT_EQ(venue->fohPlacement().position().y, 2000.0f);
    EXPECT_EQ(notices.undoable(), 0);
    EXPECT_GE(notices.quiet(), 2);
}

TEST_F(VenueRows, DetectionIsNarrowOrWide)
{
    // The three modes that are neither narrow nor wide show as entry 0, the same as Narrow.
    for (int mode : {Sweep, Avg, MinMax}) {
        venue->setVenueDetection(mode);
        EXPECT_EQ(rows()->detection(), 0) << mode;
    }
    NoticeRecorder notices(*venue);
    // The loop left the venue at MinMax, so entry 0 is a real change to Narrow although the row
    // showed it already. With the choice of Wide that makes two undo steps, and the repeated Wide
    // adds none.
    rows()->setDetection(AbstractViewModelObject::ComboOption(0));
    EXPECT_EQ(venue->venueDetection(), Narrow);
    choose("Venue Detection", "Wide");
    EXPECT_EQ(venue->venueDetection(), Wide);
    rows()->setDetection(AbstractViewModelObject::ComboOption(1));
    EXPECT_EQ(notices.undoable(), 2);
}

TEST_F(VenueRows, TheDisplayModeKeepsTheNearestFrequency)
{
    SplDisplayNode* display = venue->displayNode();
    rows()->setDisplayMode(AbstractViewModelObject::ComboOption(0));
    display->setFrequency(1250.0f);
    settle();
    // Long enough for the refresh that follows a change in the document.
    runEventLoopFor(250);
    EXPECT_EQ(value("Display Mode"), "1/3 Octave");
    EXPECT_EQ(value("Frequency"), formatFrequency(1250.0f));

    NoticeRecorder notices(*display);
    choose("Display Mode", "1 Octave");
    EXPECT_EQ(display->bandType(), 1);
    EXPECT_EQ(display->frequency(), 1250.0f) << "the octave list holds it";
    EXPECT_GE(notices.undoable(), 1);
    rows()->setDisplayMode(AbstractViewModelObject::ComboOption(0));
    // Entry 2 does not offer 16000, so the change of mode moves the frequency to 6300. The octave
    // list above held 1250 and left it alone.
    display->setFrequency(16000.0f);
    rows()->setDisplayMode(AbstractViewModelObject::ComboOption(2));
    EXPECT_EQ(display->frequency(), 6300.0f) << "the nearest of the three-octave list";

    // Entries beyond either end of the list are ignored, for the frequency here and for the mode
    // below, where entry 9 leaves the band type at 2.
    rows()->setFrequency(AbstractViewModelObject::ComboOption(99));
    rows()->setFrequency(AbstractViewModelObject::ComboOption(-1));
    EXPECT_EQ(display->frequency(), 6300.0f);
    rows()->setDisplayMode(AbstractViewModelObject::ComboOption(9));
    EXPECT_EQ(display->bandType(), 2);

    EXPECT_TRUE(rows()->isFrequencyShown());
    rows()->setDisplayMode(AbstractViewModelObject::ComboOption(3));
    runEventLoopFor(250);
    EXPECT_TRUE(row("Frequency")->isHidden());
    EXPECT_FALSE(rows()->displayModeNames().contains("Raw"));
    // "Raw" is offered as the last mode only while this setting is on, and the names are read
    // afresh at the call.
    settings->setValue("internal", true);
    EXPECT_EQ(rows()->displayModeNames().last(), "Raw");
}

TEST_F(VenueRows, ALockedVenueIsReadOnly)
{
    EXPECT_TRUE(enabled("Temperature"));
    venue->setMovementLocked(true);
    venue->notifyChanged(true, false);
    // The rows take up the lock at the refresh, so their state is checked only after the wait.
    runEventLoopFor(250);
    for (const char* label : {"Front of House", "x", "Temperature", "Humidity", "Venue Detection", "Min SPL"})
        EXPECT_FALSE(enabled(label)) << label;
}

} // namespace
} // namespace zok::testing
