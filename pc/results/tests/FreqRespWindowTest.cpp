/*
 * Checks the frequency response window as a whole: which curves, buttons and labels it shows for a
 * given set of microphones, how it reacts to clicks, keys and settings, and how it places itself
 * on the screen. A typical test adds its microphones, opens the window, then runs a pass with
 * computeCurves(), and the order matters since results exist only after the pass. Expected levels
 * come from FieldThread::expected(), the same field the analyzer computes from, so curves can be
 * compared point by point. Geometry and button rows are checked after the event loop has had time
 * to lay the window out.
 */
#include "results/tests/FreqRespWindowFixture.h"

#include "results/PainterPathDisplayData.h"
#include "results/SpectrumGraphicsView.h"

#include "acoustics/SplCalcThreadManager.h"
#include "gui/SonoplexisStatusBar.h"

#include <QApplication>
#include <QBoxLayout>
#include <QStyle>
#include <QGraphicsItem>
#include <QLabel>
#include <QScreen>
#include <QTest>

namespace zok::testing {
namespace {

// Opens nothing by itself, so that each test can place its own microphones before the window
// appears.
class Window : public WindowFixture
{
};

TEST_F(Window, OneMicrophoneShowsNoAverage)
{
    SpotMeasure* only = addMicrophone(QStringLiteral("A"), Point3D(1000.0f, 0.0f, 1200.0f));
    openWindow();
    // Before the first result the progress shows, not the hint.
    EXPECT_TRUE(window->progressBar()->isVisible());
    EXPECT_FALSE(window->clickToDisableLabel()->isVisible());
    computeCurves();
    ASSERT_EQ(window->micCurves().size(), 1);
    // An average needs more than one curve; with a single microphone neither the button nor the
    // curve is made, and both getters return null.
    EXPECT_EQ(window->averageButton(), nullptr);
    EXPECT_EQ(window->averageCurve(), nullptr);
    EXPECT_TRUE(window->clickToDisableLabel()->isVisible());
    EXPECT_FALSE(window->progressBar()->isVisible());
    QPushButton* button = buttonOf(only);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->size(), QSize(12, 12));
    EXPECT_EQ(button->styleSheet(), QStringLiteral("QPushButton { background-color: %1 }").arg(only->color().name()));
    window->resize(900, 560);
    runEventLoopFor(50);
    saveShot(window.get(), QStringLiteral("freq-resp-one-microphone"));
}

TEST_F(Window, TheAverageIsTheMeanOfEveryCurveAndAvgTogglesIt)
{
    SpotMeasure* a = addMicrophone(QStringLiteral("A"), Point3D(1000.0f, 0.0f, 1200.0f));
    SpotMeasure* b = addMicrophone(QStringLiteral("B"), Point3D(9000.0f, 4000.0f, 1200.0f));
    // Disabled before the window opens, so the curve has to be hidden from its first plotting on.
    b->setEnabled(false);
    openWindow();
    computeCurves();
    ASSERT_NE(window->averageButton(), nullptr);
    EXPECT_EQ(window->averageButton()->text(), QStringLiteral("Avg"));
    PainterPathDisplayData* average = window->averageCurve();
    ASSERT_NE(average, nullptr);
    EXPECT_EQ(average->color, QColor(Qt::white));
    // The disabled microphone's curve is hidden, its levels count all the same.
    EXPECT_FALSE(window->micCurves().value(b)->visible);
    EXPECT_TRUE(buttonOf(b)->styleSheet().contains(QStringLiteral("lightGray")));
    const std::vector<float>& axis = SpectrumAnalyzer::axis();
    // The first point, one in between and the last of the 124 on the axis.
    for (int k : {0, 40, 123}) {
        // The plain mean of the two levels, not a sum of energies: 90 and 70 give 80.
        const float mean = (FieldThread::expected(a->position(), axis[size_t(k)])
                            + FieldThread::expected(b->position(), axis[size_t(k)]))
                           / 2.0f;
        // The path holds levels as heights from 1 for 0 down to 0 for 170, since y grows
        // downwards: a mean of 80 lies at 1 - 80 / 170, about 0.529. The path has one element per
        // axis point, so k serves as index for both.
        EXPECT_NEAR(average->path.elementAt(k).y, 1.0 - mean / 170.0, 1e-5) << k;
    }
    // The graphics item is made later than the path, so the event loop has to run before item can
    // be cast and examined.
    runEventLoopUntil([&] { return average->item != nullptr; }, 2000);
    auto* item = dynamic_cast<QGraphicsPathItem*>(average->item);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->pen().style(), Qt::DotLine);
    EXPECT_EQ(item->pen().width(), 2);
    EXPECT_TRUE(item->isVisible());
    // A click has to change both the flag and the item on the scene; the flag alone would leave
    // the line drawn.
    QTest::mouseClick(window->averageButton(), Qt::LeftButton);
    EXPECT_FALSE(average->visible);
    EXPECT_FALSE(item->isVisible());
    QTest::mouseClick(window->averageButton(), Qt::LeftButton);
    EXPECT_TRUE(item->isVisible());
    window->resize(900, 560);
    runEventLoopFor(50);
    saveShot(window.get(), QStringLiteral("freq-resp-two-microphones"));
}

// The states in turn: a click selects the microphone, a double click switches it off and clears
// the selection, a click then does nothing, and another double click switches it on and selects it
// again. Button colour and curve have to follow each time.
TEST_F(Window, DoubleClickSwitchesAMicrophoneOffAndOn)
{
    SpotMeasure* a = addMicrophone(QStringLiteral("A"), Point3D(1000.0f, 0.0f, 1200.0f));
    addMicrophone(QStringLiteral("B"), Point3D(5000.0f, 0.0f, 1200.0f));
    openWindow();
    computeCurves();
    QPushButton* button = buttonOf(a);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(SelectionManager::instance()->isSelected(a));
    // A press never toggles the button.
    EXPECT_TRUE(button->isChecked());

    // The microphone is still selected from the click before, so an empty selection afterwards
    // shows that switching off also deselects.
    QTest::mouseDClick(button, Qt::LeftButton);
    EXPECT_FALSE(a->isEnabled());
    EXPECT_EQ(button->styleSheet(), QStringLiteral("QPushButton { background-color: lightGray }"));
    EXPECT_FALSE(window->micCurves().value(a)->visible);
    EXPECT_TRUE(SelectionManager::instance()->selection().empty());
    // A press on a disabled microphone selects nothing.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(SelectionManager::instance()->selection().empty());

    QTest::mouseDClick(button, Qt::LeftButton);
    EXPECT_TRUE(a->isEnabled());
    EXPECT_EQ(button->styleSheet(), QStringLiteral("QPushButton { background-color: %1 }").arg(a->color().name()));
    EXPECT_TRUE(window->micCurves().value(a)->visible);
    EXPECT_TRUE(SelectionManager::instance()->isSelected(a));
    // The analyzer took the quiet notices for none of its business.
    EXPECT_TRUE(window->analyzer()->data()->valid);
}

TEST_F(Window, SwitchingTheSettingOffEmptiesThePlot)
{
    addMicrophone(QStringLiteral("A"), Point3D(1000.0f, 0.0f, 1200.0f));
    openWindow();
    computeCurves();
    ASSERT_EQ(window->micCurves().size(), 1);
    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("enableAM"), false);
    // Called directly in place of the settings' own notice, so the checks need no wait. The window
    // goes back to how it looks before a first result: no curves, progress shown, hint hidden.
    window->analyzer()->changeListenerCallback(WorkspaceSettings::instance());
    EXPECT_TRUE(window->micCurves().isEmpty());
    EXPECT_TRUE(window->progressBar()->isVisible());
    EXPECT_FALSE(window->clickToDisableLabel()->isVisible());
}

TEST_F(Window, GeometryDefaultsAndRestoredOnesFitTheScreen)
{
    // SetUp() removed the stored geometry and state, so this window comes up with the defaults.
    openWindow();
    EXPECT_EQ(window->geometry().topLeft(), QPoint(50, 50));
    EXPECT_EQ(window->size(), QSize(500, 500));

    struct Case
    {
        QRect stored;
        QRect fitted;
    };
    // A screen of 800 x 600 with a title bar of 20, which leaves 580 for the window's own height.
    const QRect available(0, 0, 800, 600);
    // Size is cut first, then position moved. A window at x = 700 with width 300 would end at 1000
    // and moves to 500; one at y = 500 with height 200 would end at 700 and moves to 400. A top of
    // 0 becomes 20 to keep the title bar on the screen, and the last case already fits and stays.
    const Case cases[] = {
        {QRect(0, 0, 2000, 2000), QRect(0, 20, 800, 580)},
        {QRect(700, 100, 300, 200), QRect(500, 100, 300, 200)},
        {QRect(-50, 0, 300, 200), QRect(0, 20, 300, 200)},
        {QRect(100, 500, 300, 200), QRect(100, 400, 300, 200)},
        {QRect(100, 100, 300, 200), QRect(100, 100, 300, 200)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FreqRespWindow::fitIntoScreen(c.stored, available, 20), c.fitted) << c.stored.x();

    // A stored window larger than the screen comes back inside it.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window->setGeometry(QRect(0, 0, screen.width() * 2, screen.height() * 2));
    // Closing is what has to store the geometry: in the next statement the new window is built
    // before the assignment destroys the old one, so storing at destruction would come too late.
    window->close();
    window = std::make_unique<FreqRespWindow>(&thread, nullptr);
    const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    EXPECT_LE(window->geometry().width(), screen.width());
    EXPECT_LE(window->geometry().height(), screen.height() - titleBar);
    EXPECT_GE(window->geometry().top(), screen.top() + titleBar);
}

TEST_F(Window, ANarrowWindowStillPlacesOneButtonPerRow)
{
    for (int i = 0; i < 3; ++i)
        addMicrophone(QStringLiteral("M%1").arg(i), Point3D(1000.0f * float(i + 1), 0.0f, 1200.0f));
    openWindow();
    computeCurves();
    // Without this the layout's minimum width could keep the window from becoming as narrow as
    // 100.
    window->setMinimumWidth(0);
    window->resize(100, 400);
    runEventLoopFor(20);
    ASSERT_GE(window->buttonRows()->count(), 1);
    // Counts over all rows, so that a button lost or placed twice while wrapping shows up as a
    // total other than 3.
    int placed = 0;
    for (int row = 0; row < window->buttonRows()->count(); ++row) {
        QLayout* layout = window->buttonRows()->itemAt(row)->layout();
        ASSERT_NE(layout, nullptr);
        EXPECT_GE(layout->count(), 1);
        placed += layout->count();
    }
    EXPECT_EQ(placed, 3);
    // Widening has to bring the buttons back into a single row, not keep the narrow arrangement.
    window->resize(1200, 400);
    runEventLoopFor(20);
    EXPECT_EQ(window->buttonRows()->count(), 1);
}

TEST_F(Window, TheButtonRowsTakeOnlyTheRoomBesideTheLabels)
{
    // Enough buttons that one row can't hold them at a width of 900.
    for (int i = 0; i < 24; ++i)
        addMicrophone(QStringLiteral("M%1").arg(i), Point3D(500.0f * float(i + 1), 0.0f, 1200.0f));
    openWindow();
    computeCurves();
    window->resize(900, 560);
    runEventLoopFor(50);
    saveShot(window.get(), QStringLiteral("freq-resp-many-microphones"));
    EXPECT_GT(window->buttonRows()->count(), 1);
    // The rows must wrap instead of pushing the window wider than it was set.
    EXPECT_EQ(window->width(), 900);
    for (QPushButton* button : window->micButtons().keys()) {
        // Mapped to the window, because a button's own position is relative to its parent. right()
        // is the last column inside, so 899 is the limit for a width of 900.
        const QRect place(button->mapTo(window.get(), QPoint(0, 0)), button->size());
        EXPECT_LE(place.right(), window->width() - 1);
    }
}

// The window is built on the manager's second thread, which is then removed. Giving the window a
// new model has to move the analyzer to the thread that is left, not reuse the pointer from
// construction.
TEST_F(Window, ANewDocumentGoesToTheManagersCurrentModel)
{
    SplCalcThreadManager manager;
    manager.setModel(&model);
    addMicrophone(QStringLiteral("A"), Point3D(1000.0f, 0.0f, 1200.0f));
    manager.addCalcThread({}, QStringLiteral("Second"));
    SplCalcThread* second = manager.calcThreads().back();
    manager.setCurrentCalcThread(second);
    window = std::make_unique<FreqRespWindow>(manager.currentCalcThread(), nullptr);
    window->setModel(&model);
    EXPECT_EQ(window->analyzer()->owner(), second);

    // The second SPL model goes while the window keeps the thread it was made with.
    manager.setCurrentCalcThread(nullptr);
    manager.keepFirstCalcThread();
    Model next;
    auto* microphone = new SpotMeasure(next.venue(), QStringLiteral("B"));
    next.venue()->addSpotMeasure(microphone);
    window->setModel(&next);
    ASSERT_NE(window->analyzer(), nullptr);
    EXPECT_EQ(window->analyzer()->owner(), manager.calcThreads().front());
    // The window goes first, while the threads and the model it works with still exist. TearDown()
    // would be too late, since manager and next are local to this test.
    window.reset();
    manager.deleteCalcThreads();
}

// No pass is run: zooming has to work on an empty plot too. Only the height of the visible part
// changes, the frequency axis keeps its width.
TEST_F(Window, PlusEqualsAndMinusZoomTheLevelAxis)
{
    addMicrophone(QStringLiteral("A"), Point3D(1000.0f, 0.0f, 1200.0f));
    openWindow();
    const QRectF start = window->view()->zoomRect();
    QTest::keyClick(window.get(), Qt::Key_Plus);
    EXPECT_LT(window->view()->zoomRect().height(), start.height());
    EXPECT_NEAR(window->view()->zoomRect().width(), start.width(), 1e-3);
    QTest::keyClick(window.get(), Qt::Key_Minus);
    // Minus is sent first to take back the step of Plus, so that a smaller height afterwards
    // speaks for Equal, which shares a key with the plus sign on many keyboards.
    QTest::keyClick(window.get(), Qt::Key_Equal);
    EXPECT_LT(window->view()->zoomRect().height(), start.height());
}

} // namespace
} // namespace zok::testing
