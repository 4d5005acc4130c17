/*
 * Tests the controls around the design view: the two boxes in the status bar, the actions that
 * hide surfaces, and those that end soloing or clear the microphones. Most tests change a control
 * and then look at the model, using a NoticeRecorder to check how many notices went out and of
 * which kind. Where a recorder starts, or is cleared, matters, since it should hear just the step
 * under test. The picture for the clipboard is compared with a plain frame to find out whether
 * text was written on it.
 */
#include "DesignViewFixture.h"

#include "model/LineArray.h"
#include "model/SplDisplayNode.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"
#include "model/tests/VenueTestSupport.h"
#include "testing/MessageCapture.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

using Notice = node::BaseNode::Notice;

class DesignViewControls : public DesignViewTest
{
protected:
    void SetUp() override
    {
        DesignViewTest::SetUp();
        openVenue();
    }

    // The status bar's band-type box lists the band types, the frequency box the bands.
    QComboBox* box(bool bandTypes) const
    {
        // Exactly one kind of box holds the entry "Broadband"; asking for the other kind returns
        // the first box without it. Null when there is none.
        for (QComboBox* candidate : window->bar->findChildren<QComboBox*>())
            if ((candidate->findText("Broadband") >= 0) == bandTypes)
                return candidate;
        return nullptr;
    }

    QAction* viewAction(const char* text) const
    {
        // Searches the view's child objects and not its action list, so an action that isn't on
        // the toolbar is found too.
        for (QAction* action : view->findChildren<QAction*>())
            if (action->text() == QLatin1String(text))
                return action;
        return nullptr;
    }

    // The receivers of the box's index signal, as the object's own dump lists them.
    static int indexConnections(QComboBox* box)
    {
        MessageCapture dump;
        box->dumpObjectInfo();
        // One captured message may hold several lines, so they are joined and split again.
        const QStringList lines = dump.lines.join('\n').split('\n');
        int count = 0;
        bool inSignal = false;
        for (const QString& line : lines) {
            const QString text = line.trimmed();
            // Each heading switches counting on or off, and the lines under the wanted signal are
            // its receivers. A heading followed by two lines and then "SIGNALS IN" gives 2.
            if (text.startsWith("signal:") || text == "SIGNALS IN")
                inSignal = text == "signal: currentIndexChanged(int)";
            else if (inSignal)
                ++count;
        }
        return count;
    }

    Surface* floor() const { return model->venue()->surfaces()[0]; }
    Surface* stage() const { return model->venue()->surfaces()[1]; }

    // Whether the picture differs from the plain frame where the second line of the
    // screenshot's text goes.
    bool frequencyLineWritten()
    {
        // Called by name through the meta-object, which needs no C++ access to the slot.
        QMetaObject::invokeMethod(view, "saveScreenShotToClipboard");
        // Both images get the same pixel format, so that equal colours compare equal.
        const QImage shot = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        const QImage plain = window->frame().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shot.size(), plain.size());
        QFont font;
        font.setWeight(50);
        font.setPointSize(12);
        const QFontMetrics metrics(font);
        const int margin = 10;
        // The rows start just below the descenders of the first line and end below the second.
        // With a height of 20 and a descent of 4 that is row 35 to row 64. The font above has to
        // match the one used for the picture's text, or the wrong rows are compared.
        const int firstRow = margin + metrics.height() + metrics.descent() + 1;
        const int lastRow = margin + 2 * (metrics.height() + 5) + metrics.descent();
        for (int y = firstRow; y <= lastRow; ++y)
            for (int x = 0; x < 400; ++x)
                if (shot.pixel(x, y) != plain.pixel(x, y))
                    return true;
        return false;
    }
};

TEST_F(DesignViewControls, BroadbandHidesTheFrequencyBoxAndTheScreenshotsFrequencyLine)
{
    window->showAndWait();
    QComboBox* bands = box(true);
    QComboBox* frequencies = box(false);
    ASSERT_NE(bands, nullptr);
    ASSERT_NE(frequencies, nullptr);
    EXPECT_EQ(bands->count(), 6) << "no raw band type outside the internal mode";
    bands->setCurrentIndex(0);
    EXPECT_EQ(model->venue()->displayNode()->bandType(), 0);
    EXPECT_TRUE(frequencies->isVisible());
    EXPECT_EQ(frequencies->count(), int(SplDisplayNode::bandFrequencies(0).size()));
    EXPECT_TRUE(frequencyLineWritten());

    // Starts after the first switch of band type, so it hears the change to broadband alone.
    NoticeRecorder heard(model->venue()->displayNode());
    bands->setCurrentIndex(3);
    EXPECT_EQ(model->venue()->displayNode()->bandType(), 3);
    // Without this the loop would pass on an empty list.
    ASSERT_FALSE(heard.notices.empty());
    for (const Notice& notice : heard.notices)
        EXPECT_EQ(notice.flags, Notice::UndoableEdit);
    EXPECT_FALSE(frequencies->isVisible());
    EXPECT_TRUE(bands->isVisible());
    EXPECT_FALSE(frequencyLineWritten());

    view->hide();
    EXPECT_FALSE(bands->isVisible());
}

TEST_F(DesignViewControls, OpeningADocumentKeepsItsBandAndLeavesOneConnectionPerBox)
{
    Model second;
    SplDisplayNode* display = second.venue()->displayNode();
    display->setBandType(0);
    display->setFrequencyIndex(5);
    // Starts after the band has been set, so whatever it hears comes from setModel.
    NoticeRecorder heard(display);
    view->setModel(&second);
    EXPECT_EQ(display->frequencyIndex(), 5);
    EXPECT_TRUE(heard.notices.empty()) << "filling the boxes changes nothing";
    QComboBox* frequencies = box(false);
    EXPECT_EQ(frequencies->currentIndex(), 5);

    frequencies->setCurrentIndex(7);
    EXPECT_EQ(display->frequencyIndex(), 7);
    // A second connection could set the same value again without a further notice, so the
    // connections are counted as well.
    EXPECT_EQ(heard.notices.size(), 1u);
    // Each box tells the view once of a change.
    EXPECT_EQ(indexConnections(frequencies), 1);
    EXPECT_EQ(indexConnections(box(true)), 1);
    // The second model is a local and ends before the fixture's view, which must no longer point
    // to it.
    view->setModel(nullptr);
}

TEST_F(DesignViewControls, TheHideActionsLeaveNonAudienceSurfacesHiddenWhileTheirActionIsChecked)
{
    QAction* hideAll = viewAction("Hide all surfaces");
    QAction* hideNonAudience = viewAction("Hide non-audience surfaces");
    ASSERT_NE(hideNonAudience, nullptr);
    NoticeRecorder heard(model->venue());
    hideAll->trigger();
    EXPECT_TRUE(floor()->isHidden());
    EXPECT_TRUE(stage()->isHidden());
    // Changes nothing to be seen, as the stage is already hidden, but it does set the flag that
    // keeps the stage hidden when the next line turns hideAll off.
    hideNonAudience->trigger();
    hideAll->trigger();
    EXPECT_FALSE(floor()->isHidden());
    EXPECT_TRUE(stage()->isHidden()) << "not for the audience";
    hideNonAudience->trigger();
    EXPECT_FALSE(stage()->isHidden());
    // Four triggers give four notices, the second included although no surface changed with it.
    EXPECT_EQ(heard.notices.size(), 4u) << "one for each change of a flag";
    for (const Notice& notice : heard.notices)
        EXPECT_EQ(notice.flags, Notice::PlainChange);

    // While everything is to be hidden, showing the others shows nothing.
    hideAll->trigger();
    hideNonAudience->trigger();
    hideNonAudience->trigger();
    // Turning the second flag on and off again leaves the first in force, so the stage stays
    // hidden.
    EXPECT_TRUE(stage()->isHidden());
}

TEST_F(DesignViewControls, UnsoloEmptiesTheSoloSetWithOneNoticeAndClearingRemovesEveryMicrophone)
{
    NoticeRecorder heard(model.get());
    // The slot empties the model's set of marked arrays; with the set already empty it must stay
    // silent.
    QMetaObject::invokeMethod(view, "unsoloAllMics");
    EXPECT_TRUE(heard.notices.empty()) << "nothing soloed, nothing to say";

    auto* left = new LineArray();
    auto* right = new LineArray();
    model->addArray(left);
    model->addArray(right);
    model->soloArray(left);
    // Adding and soloing send notices of their own, which aren't wanted in the count.
    heard.notices.clear();
    QMetaObject::invokeMethod(view, "unsoloAllMics");
    EXPECT_TRUE(model->markedArrays().empty());
    ASSERT_EQ(heard.notices.size(), 1u);
    // One of two arrays was soloed, which gives an undoable edit; with both soloed, further down,
    // the same slot sends a plain change.
    EXPECT_EQ(heard.notices[0].flags, Notice::UndoableEdit);

    model->soloArray(left);
    model->soloArray(right);
    heard.notices.clear();
    QMetaObject::invokeMethod(view, "unsoloAllMics");
    EXPECT_TRUE(model->markedArrays().empty());
    ASSERT_EQ(heard.notices.size(), 1u);
    EXPECT_EQ(heard.notices[0].flags, Notice::PlainChange) << "every array was soloed";

    for (const char* name : {"one", "two"})
        model->venue()->addSpotMeasure(new SpotMeasure(model->venue(), QString::fromLatin1(name)));
    viewAction("Clear all mics")->trigger();
    EXPECT_TRUE(model->venue()->spotMeasures().empty());
}

} // namespace
} // namespace zok::testing
