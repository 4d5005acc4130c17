/*
 * Tests the air loss dialog: its presets, distance boxes, draggable markers, colours, and what it
 * writes to the array on closing. Box, marker and array hold the same two distances, in metres, in
 * millimetres and as fractions of the coverage depth, and the tests check that a change in one
 * reaches the others once and with the front never beyond the rear. The dialog deletes itself
 * after closing, so the fixture holds it by a QPointer and closed() runs the pending deletion.
 * Reopening starts from what the array then holds.
 */
#include "assistant/tests/AirLossTestSupport.h"

#include "acoustics/undo/UndoRedoManager.h"
#include "assistant/AirLossDialog.h"
#include "gui/Theme.h"
#include "model/Model.h"
#include "testing/TestSupport.h"
#include "testing/TypedNumber.h"

#include <QAbstractButton>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <limits>

namespace zok::testing {
namespace {

// Every fraction pair the array held, notice by notice.
class FractionRecorder : public node::BaseNode::Listener
{
public:
    // Listens from construction to destruction, so the array must outlive the recorder.
    explicit FractionRecorder(AbstractLineArray& array)
        : array_(array)
    {
        array_.addListener(this);
    }
    ~FractionRecorder() override { array_.removeListener(this); }
    void nodeChanged(const node::BaseNode::Notice&) override
    {
        // The notice itself is ignored; both fractions are read at each one. That catches the
        // states between two writes, which the final values would not show.
        seen.push_back({array_.airlossFrontFraction(), array_.airlossBackFraction()});
    }

    std::vector<std::pair<float, float>> seen;

private:
    AbstractLineArray& array_;
};

class AirLossCompensationDialog : public AirLossFixture
{
protected:
    void TearDown() override
    {
        // Deleting null is harmless, so this also fits a test whose dialog has already closed.
        delete dialog.data();
        AirLossFixture::TearDown();
    }

    AirLossDialog& open(AbstractLineArray& edited)
    {
        // Only one dialog lives at a time. The pointer clears itself on deletion, so widgets must
        // be fetched anew after each call.
        delete dialog.data();
        dialog = new AirLossDialog(&edited, nullptr, Qt::Dialog, 20.0, 50.0);
        dialog->resize(940, 560);
        dialog->show();
        QApplication::processEvents();
        return *dialog;
    }

    template <typename Widget = QWidget>
    Widget* find(const char* name) const
    {
        auto* widget = dialog->findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    void click(const char* button) const { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }

    bool closed()
    {
        // Closing only schedules the deletion, and a plain processEvents() may leave it pending.
        // Sending these events by hand makes the pointer a reliable answer: a dialog kept open by
        // "Cancel" is still there afterwards.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dialog.isNull();
    }

    // Answers the next question with the button of that text and keeps its texts.
    void answerNextBox(const QString& answer)
    {
        // Must be called before the step that raises the question, because that step blocks until
        // the box is answered.
        QTimer::singleShot(0, [this, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // Each question adds three strings: text, informative text and the list of buttons
            // with their roles. A test that counts them has to start from an empty list.
            asked << box->text() << box->informativeText();
            QStringList buttons;
            QAbstractButton* chosen = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                buttons << button->text() + ":" + QString::number(box->buttonRole(button));
                if (button->text() == answer)
                    chosen = button;
            }
            // The order of the buttons depends on the platform style, so they are sorted before
            // the comparison.
            buttons.sort();
            asked << buttons.join(",");
            ASSERT_NE(chosen, nullptr);
            chosen->click();
        });
    }

    QPointer<AirLossDialog> dialog;
    QStringList asked;
};

TEST_F(AirLossCompensationDialog, PresetsSpinBoxLimitsAndOneEchoEachWay)
{
    AirLossDialog& shown = open(array);
    EXPECT_EQ(shown.windowTitle(), "Air Loss Compensation - Main");
    EXPECT_FALSE(shown.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    AirLossLimitsView& plot = *shown.view();
    auto* front = find<QDoubleSpinBox>("dsbRefFront");
    auto* rear = find<QDoubleSpinBox>("dsbRefRear");
    EXPECT_EQ(front->suffix(), "m");
    EXPECT_EQ(front->decimals(), 1);
    // The coverage runs from 10 to 40 m, a depth of 30 m, so 20 m is the fraction 1/3 and 30 m is
    // 2/3.
    EXPECT_NEAR(front->value(), 20.0, 1e-9);
    EXPECT_NEAR(rear->value(), 30.0, 1e-9);
    // Each box is limited by the other one's value on one side and by the coverage on the other,
    // so a change to one must also move a limit of the other.
    EXPECT_DOUBLE_EQ(front->maximum(), 30.0);
    EXPECT_DOUBLE_EQ(rear->minimum(), 20.0);
    EXPECT_DOUBLE_EQ(front->minimum(), 10.0);
    EXPECT_DOUBLE_EQ(rear->maximum(), 40.0);
    EXPECT_TRUE(find<QLabel>("lblHeadroom")->text().endsWith("  dB"));
    EXPECT_TRUE(find<QLabel>("lblExplanation")->text().startsWith("Target frequencies up to "));

    // Each preset after "Max Headroom", whose rear at the start would hold the front
    // back unless the rear goes to the end first.
    struct Preset
    {
        const char* button;
        double front;
        double rear;
    };
    const Preset presets[] = {{"btnPresetB", 20000.0, 30000.0},
                              {"btnPresetC", 25000.0, 40000.0},
                              {"btnPresetD", 10000.0, 40000.0}};
    for (const Preset& preset : presets) {
        // Going back to the first preset puts both markers at 10 m, so each case begins from the
        // same, tightest position.
        click("btnPresetA");
        EXPECT_DOUBLE_EQ(plot.frontDistance(), 10000.0);
        EXPECT_DOUBLE_EQ(plot.rearDistance(), 10000.0);
        EXPECT_TRUE(plot.frontMarker()->together() && plot.rearMarker()->together());
        click(preset.button);
        EXPECT_NEAR(plot.frontDistance(), preset.front, 0.01) << preset.button;
        EXPECT_NEAR(plot.rearDistance(), preset.rear, 0.01) << preset.button;
        EXPECT_NEAR(front->value(), preset.front / 1000.0, 0.05) << preset.button;
        EXPECT_NEAR(rear->value(), preset.rear / 1000.0, 0.05) << preset.button;
        EXPECT_DOUBLE_EQ(front->maximum(), rear->value()) << preset.button;
        EXPECT_DOUBLE_EQ(rear->minimum(), front->value()) << preset.button;
    }
    EXPECT_EQ(find<QSlider>("sliderLevel")->value(), 5) << "presets leave the intensity";

    // A typed distance moves the marker once and comes back to no box.
    QSignalSpy frontBox(front, qOverload<double>(&QDoubleSpinBox::valueChanged));
    QSignalSpy frontMarker(&plot, &AirLossLimitsView::refFrontChanged);
    front->setValue(15.0);
    // Box and marker signal each other. One signal from each shows that the loop ends after the
    // first pass.
    EXPECT_EQ(frontBox.count(), 1);
    EXPECT_EQ(frontMarker.count(), 1);
    EXPECT_NEAR(plot.frontDistance(), 15000.0, 1e-6);
    EXPECT_DOUBLE_EQ(rear->minimum(), 15.0);
    // A marker moved on the plot sets its box once and is not pulled to the box's
    // rounding.
    frontBox.clear();
    frontMarker.clear();
    plot.frontMarker()->setXPosition(200.0);
    EXPECT_EQ(frontMarker.count(), 1);
    EXPECT_EQ(frontBox.count(), 1);
    // The box rounds to 0.1 m. If it wrote that back, the marker would jump away from exactly 200.
    EXPECT_DOUBLE_EQ(plot.frontMarker()->x(), 200.0);
    EXPECT_NEAR(front->value(), plot.frontDistance() / 1000.0, 0.05);
    EXPECT_DOUBLE_EQ(front->maximum(), rear->value());
}

TEST_F(AirLossCompensationDialog, TypedDistancesSettleOnTheNearestLimitAndAcceptStoresThem)
{
    open(array);
    auto* front = find<QDoubleSpinBox>("dsbRefFront");
    auto* rear = find<QDoubleSpinBox>("dsbRefRear");
    struct Case
    {
        QDoubleSpinBox* box;
        const char* keys;
        bool otherSign;
        double front;
        double rear;
    };
    // Each limit as the boxes hold each other: the front no further than the rear.
    // Qt's own boxes read "35" as 3 (dropped, being below the range) and "-5" as 5.
    const Case cases[] = {
        {front, "35", false, 30.0, 30.0}, {rear, "-5", false, 30.0, 30.0},  {rear, "45", false, 30.0, 40.0},
        {front, "12.5", false, 12.5, 40.0}, {front, "", false, 12.5, 40.0}, {front, "m", false, 12.5, 40.0},
        {front, "14.5", true, 14.5, 40.0},
    };
    for (const Case& c : cases) {
        typeInto(c.box, typedNumber(c.keys, c.otherSign));
        EXPECT_DOUBLE_EQ(front->value(), c.front) << c.keys;
        EXPECT_DOUBLE_EQ(rear->value(), c.rear) << c.keys;
        // Whatever was typed, the box ends up showing its value with one decimal and the unit, so
        // no rejected text is left standing.
        EXPECT_EQ(c.box->text(), shownNumber(c.box->value(), 1, QStringLiteral("m"))) << c.keys;
    }
    EXPECT_NEAR(dialog->view()->frontDistance(), 14500.0, 0.01);
    EXPECT_NEAR(dialog->view()->rearDistance(), 40000.0, 0.01);
    click("pushButtonAccept");
    EXPECT_TRUE(closed());
    // 14.5 m lies 4.5 m into a depth of 30 m, which makes the fraction 0.15.
    EXPECT_NEAR(array.airlossFrontFraction(), 4.5f / 30.0f, 1e-6);
    EXPECT_FLOAT_EQ(array.airlossBackFraction(), 1.0f);
}

TEST_F(AirLossCompensationDialog, MarkersDraggedWithThePointer)
{
    AirLossDialog& shown = open(array);
    AirLossLimitsView& plot = *shown.view();
    click("btnPresetA");
    ASSERT_TRUE(plot.frontMarker()->together() && plot.rearMarker()->together());
    EXPECT_TRUE(plot.frontLabel()->isVisible());
    // Only one label shows while the markers are together, since both would stand at the same
    // place.
    EXPECT_FALSE(plot.rearLabel()->isVisible());

    // Together at the start, the marker under the pointer dragged right is the rear one.
    const QPointF grip(20.0, 200.0);
    AirLossDraggerItem* dragged = markerAt(plot, grip);
    ASSERT_NE(dragged, nullptr);
    // Which of the two lies on top is not assumed; the other one is worked out from it.
    AirLossDraggerItem* other = dragged == plot.frontMarker() ? plot.rearMarker() : plot.frontMarker();
    drag(plot, grip, {200.0, 200.0});
    // The direction of the drag decides the roles: the marker moved right becomes the rear one,
    // whatever it was before. A pointer taken from frontMarker() earlier may therefore be the rear
    // marker after a drag.
    EXPECT_EQ(plot.rearMarker(), dragged);
    EXPECT_EQ(plot.frontMarker(), other);
    EXPECT_NEAR(dragged->x(), 200.0, 3.0) << "it follows the pointer";
    EXPECT_DOUBLE_EQ(other->x(), 20.0);
    EXPECT_TRUE(plot.rearLabel()->isVisible());
    EXPECT_NEAR(find<QDoubleSpinBox>("dsbRefRear")->value(), plot.rearDistance() / 1000.0, 0.05);

    // The front dragged past the rear stops at it; released there, they are together.
    const double rearX = plot.rearMarker()->x();
    // The pointer goes on to 400 while the rear stands near 200, so the front has to stop there
    // rather than push the rear along or swap with it.
    drag(plot, {20.0, 200.0}, {400.0, 200.0});
    EXPECT_DOUBLE_EQ(plot.frontMarker()->x(), rearX);
    EXPECT_DOUBLE_EQ(plot.rearMarker()->x(), rearX);
    EXPECT_TRUE(plot.frontMarker()->together() && plot.rearMarker()->together());
    EXPECT_FALSE(plot.rearLabel()->isVisible());

    // Together in the middle, the one under the pointer dragged left is the front.
    dragged = markerAt(plot, {rearX, 200.0});
    ASSERT_NE(dragged, nullptr);
    drag(plot, {rearX, 200.0}, {100.0, 200.0});
    EXPECT_EQ(plot.frontMarker(), dragged);
    EXPECT_NEAR(dragged->x(), 100.0, 3.0);
    EXPECT_DOUBLE_EQ(plot.rearMarker()->x(), rearX);
    EXPECT_FALSE(plot.rearMarker()->together());
    EXPECT_LE(plot.frontDistance(), plot.rearDistance());
}

TEST_F(AirLossCompensationDialog, PlotColoursAndPictures)
{
    const QString folder = qEnvironmentVariable("SONOPLEXIS_SCREENSHOTS");
    // Loading a theme changes the whole application, so palette and style are kept here and put
    // back at the end for the tests that follow.
    const QPalette palette = QApplication::palette();
    const QString style = QApplication::style()->objectName();
    for (const char* look : {"light", "dark"}) {
        if (QLatin1String(look) == QLatin1String("dark")) {
            // The light pass has to come first, since it uses the application as it stands before
            // any theme is loaded.
            ASSERT_TRUE(theme::loadTheme("ZokDark"));
        }
        AirLossDialog& shown = open(array);
        AirLossLimitsView& plot = *shown.view();
        click("btnPresetC");
        QApplication::processEvents();
        const double targetY = plot.yOfFrequency(plot.targetFrequency());
        // Between the two lowest grid lines, clear of every line and text.
        const float bottom = plot.frequencyAxisBottom();
        // Works out the next grid line from the decade: 500 leads to 600, 2000 to 3000 and 10000
        // to 12000. The midpoint is then taken in pixels, so it does not matter how the axis is
        // scaled.
        const float nextLine = bottom + (bottom < 1000.0f ? 100.0f : bottom < 10000.0f ? 1000.0f : 2000.0f);
        const double gapY = (plot.yOfFrequency(bottom) + plot.yOfFrequency(nextLine)) / 2.0;
        const QPointF handle(plot.frontMarker()->x(), targetY);
        QWidget* port = plot.viewport();
        const QPoint over = plot.mapFromScene(handle);
        // A move without a button, sent before the picture is taken, so the handle is drawn with
        // the pointer over it.
        QMouseEvent hover(QEvent::MouseMove, over, port->mapToGlobal(over), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(port, &hover);
        QApplication::processEvents();

        const QImage frame = port->grab().toImage();
        auto pixel = [&](const QPointF& at) { return frame.pixelColor(plot.mapFromScene(at)); };
        EXPECT_EQ(pixel({400.0, gapY}), QColor(Qt::black)) << look;
        // The 2 wide coverage line shares its edge pixels with the background.
        QColor yellow;
        const QPoint onLine = plot.mapFromScene(QPointF(AirLossLimitsView::plotLeft, gapY));
        // Looks through five pixels across the line and keeps the one with the most red and green,
        // so a blended edge pixel does not decide the test. The default colour counts as black, so
        // the first brighter pixel replaces it.
        for (int dx = -2; dx <= 2; ++dx) {
            const QColor near = frame.pixelColor(onLine + QPoint(dx, 0));
            if (near.red() + near.green() > yellow.red() + yellow.green())
                yellow = near;
        }
        EXPECT_GT(yellow.red(), 200) << look;
        EXPECT_GT(yellow.green(), 200) << look;
        EXPECT_LT(yellow.blue(), 80) << look;
        EXPECT_EQ(pixel({175.0, targetY}), QColor(255, 112, 64)) << look;
        EXPECT_EQ(pixel(handle), QColor(158, 0, 0)) << look;

        // Pictures are written only when the environment variable names a folder; the colour
        // checks run either way.
        if (!folder.isEmpty()) {
            shown.grab().save(QDir(folder).filePath(QString("air-loss-%1.png").arg(look)));
            click("btnPresetA");
            shown.grab().save(QDir(folder).filePath(QString("air-loss-together-%1.png").arg(look)));
        }
        // Gone before the next theme is loaded, so each look gets a dialog built under it.
        delete dialog.data();
    }
    QApplication::setStyle(style);
    QApplication::setPalette(palette);
    theme::darkTitleBar = theme::darkIconSet = theme::isDark = false;
}

TEST_F(AirLossCompensationDialog, AcceptWritesOneUndoStepWithTheFrontNeverBeyondTheRear)
{
    Model model;
    auto* placed = new LineArray();
    for (const char* product : {"STEER", "STEER"})
        ASSERT_TRUE(placed->addItemForProduct(QLatin1String(product), -1, false, false));
    model.addArray(placed);
    placed->setCoverageFollowsFloors(false);
    placed->setCoverageEnd(40000.0f, false);
    placed->setCoverageStart(10000.0f, false);
    UndoRedoManager undo;
    // Attached after the array is set up, so the count taken next already covers that work and
    // only the dialog's changes can add to it.
    undo.setDocument(&model, nullptr);
    const std::size_t before = undo.snapshots().size();

    {
        FractionRecorder recorder(*placed);
        open(*placed);
        click("pushButtonAccept");
        EXPECT_TRUE(closed());
        // Accept compares before it writes. An unchanged dialog sends no notice and so leaves no
        // empty undo step.
        EXPECT_TRUE(recorder.seen.empty()) << "nothing changed, nothing written";
    }
    // Snapshots are taken after a quiet time, so the test has to wait longer than that before it
    // can say that none came.
    runEventLoopFor(UndoRedoManager::quietTimeMs + 300);
    EXPECT_EQ(undo.snapshots().size(), before);

    const float oldFront = placed->airlossFrontFraction();
    const float oldRear = placed->airlossBackFraction();
    {
        // The block ends before the undo below, which replaces the array this recorder refers to.
        FractionRecorder recorder(*placed);
        open(*placed);
        click("btnPresetD");
        find<QDoubleSpinBox>("dsbRefFront")->setValue(35.0);
        find<QSlider>("sliderLevel")->setValue(8);
        // The case that makes the order of writing matter: the new front lies beyond the old rear.
        // Were the front stored first, listeners would briefly see it past the rear.
        ASSERT_GT(dialog->view()->frontDistance(), placed->airlossBackDistance());
        click("pushButtonAccept");
        EXPECT_TRUE(closed());
        // 35 m lies 25 m into the depth of 30 m, so about 0.833.
        EXPECT_NEAR(placed->airlossFrontFraction(), 25.0f / 30.0f, 1e-6);
        EXPECT_FLOAT_EQ(placed->airlossBackFraction(), 1.0f);
        EXPECT_FLOAT_EQ(placed->airlossIntensity(), 8.0f);
        // One notice each for the rear, the front and the intensity, and the pair must be in order
        // at every one of them.
        ASSERT_EQ(recorder.seen.size(), 3u);
        for (const auto& [front, rear] : recorder.seen)
            EXPECT_LE(front, rear);
    }

    ASSERT_TRUE(runEventLoopUntil([&] { return undo.snapshots().size() == before + 1; }, 20000));
    // Another full quiet time, to show that the three writes did not leave a second step behind
    // the first.
    runEventLoopFor(UndoRedoManager::quietTimeMs + 300);
    EXPECT_EQ(undo.snapshots().size(), before + 1) << "one step";
    undo.undo();
    // A restore replaces the arrays.
    const AbstractLineArray* restored = model.arrays().front();
    EXPECT_FLOAT_EQ(restored->airlossFrontFraction(), oldFront);
    EXPECT_FLOAT_EQ(restored->airlossBackFraction(), oldRear);
    EXPECT_FLOAT_EQ(restored->airlossIntensity(), 5.0f);
    // Detaches the manager while the model still exists.
    undo.setDocument(nullptr, nullptr);
}

TEST_F(AirLossCompensationDialog, ClosingAfterAChangeAsksAndOnlyCancelKeepsTheDialog)
{
    const float front = array.airlossFrontFraction();
    // Looked up at each call, since each open() makes a new slider.
    auto slider = [this] { return find<QSlider>("sliderLevel"); };

    // Changed and restored exactly: no question.
    open(array);
    slider()->setValue(7);
    // Back at the starting value counts as unchanged: the dialog compares values and does not just
    // remember that something moved. No answer is queued, so a question here would leave the test
    // waiting.
    slider()->setValue(5);
    dialog->close();
    EXPECT_TRUE(closed());

    open(array);
    click("btnPresetD");
    answerNextBox("Cancel");
    dialog->close();
    ASSERT_FALSE(closed());
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0], "Changes have been made.");
    EXPECT_EQ(asked[1], "Do you want to Accept your changes,\nor Discard them?");
    EXPECT_EQ(asked[2], QString("Accept:%1,Cancel:%2,Discard:%3")
                            .arg(QMessageBox::AcceptRole)
                            .arg(QMessageBox::RejectRole)
                            .arg(QMessageBox::DestructiveRole));
    answerNextBox("Discard");
    // Escape must take the same path as closing the window, with the question asked again.
    QTest::keyClick(dialog.data(), Qt::Key_Escape);
    EXPECT_TRUE(closed());
    EXPECT_FLOAT_EQ(array.airlossFrontFraction(), front);

    open(array);
    click("btnPresetD");
    answerNextBox("Accept");
    dialog->close();
    EXPECT_TRUE(closed());
    // This preset spans the whole coverage: 10 m is its start, fraction 0, and 40 m its end,
    // fraction 1.
    EXPECT_FLOAT_EQ(array.airlossFrontFraction(), 0.0f);
    EXPECT_FLOAT_EQ(array.airlossBackFraction(), 1.0f);

    // Cancel writes nothing and asks nothing.
    asked.clear();
    open(array);
    click("btnPresetC");
    click("pushButtonCancel");
    EXPECT_TRUE(closed());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FLOAT_EQ(array.airlossFrontFraction(), 0.0f);
}

TEST_F(AirLossCompensationDialog, ACoverageWithoutDepthOpensWithAcceptOffAndWritesNothing)
{
    // Start and end are equal, so the depth is zero. Fractions and plot positions that divide by
    // it would come out infinite or not a number, which the loop over the scene's items looks for.
    setCoverage(20000.0f, 20000.0f);
    const float front = array.airlossFrontFraction();
    const float rear = array.airlossBackFraction();
    FractionRecorder recorder(array);
    AirLossDialog& shown = open(array);
    EXPECT_FALSE(find<QPushButton>("pushButtonAccept")->isEnabled());
    for (QGraphicsItem* item : shown.view()->scene()->items()) {
        const QRectF box = item->sceneBoundingRect();
        EXPECT_TRUE(std::isfinite(box.x()) && std::isfinite(box.y()) && std::isfinite(box.width())
                    && std::isfinite(box.height()));
    }
    EXPECT_FALSE(find<QLabel>("lblExplanation")->text().contains("nan", Qt::CaseInsensitive));
    click("btnPresetD");
    find<QSlider>("sliderLevel")->setValue(9);
    // Called directly, because the disabled button would not let a click through. The function has
    // to refuse on its own.
    shown.apply();
    shown.close();
    EXPECT_TRUE(closed()) << "nothing can be kept, so nothing is asked";
    EXPECT_TRUE(recorder.seen.empty());
    EXPECT_FLOAT_EQ(array.airlossFrontFraction(), front);
    EXPECT_FLOAT_EQ(array.airlossBackFraction(), rear);
    EXPECT_FLOAT_EQ(array.airlossIntensity(), 5.0f);
}

TEST_F(AirLossCompensationDialog, FractionsThatAreNoNumbersLeaveTheDocumentOnAccept)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN fails every comparison, even with itself, so a plain range check can let it pass. Accept
    // is pressed without any edit and must still replace both values with finite ones in the right
    // order.
    array.setAirlossBackFraction(nan);
    array.setAirlossFrontFraction(nan);
    open(array);
    click("pushButtonAccept");
    EXPECT_TRUE(closed());
    EXPECT_TRUE(std::isfinite(array.airlossFrontFraction()));
    EXPECT_TRUE(std::isfinite(array.airlossBackFraction()));
    EXPECT_LE(array.airlossFrontFraction(), array.airlossBackFraction());
}

} // namespace
} // namespace zok::testing
