/*
 * Exercises the controls around the plot: the microphone buttons' context menu, the zoom buttons,
 * dragging, the mode title and the check box that shows the snapshot pane. The fixture opens the
 * window on two microphones and completes a pass, so both have a button and a curve at the start.
 * Menu entries come from a builder installed through a global factory, and several tests write to
 * the shared WorkspaceSettings, so state of both kinds outlives the window and has to be put back.
 */
#include "results/tests/FreqRespWindowFixture.h"

#include "results/FreqRespSnaps.h"
#include "results/SpectrumGraphicsView.h"

#include "gui/ContextMenuBuilder.h"
#include "gui/Theme.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QMenu>

namespace zok::testing {
namespace {

// Stands in for the application's entries: one entry per node, whose carrying out
// is recorded.
class RecordingBuilder : public ContextMenuBuilder
{
public:
    // The builder is handed over as a unique_ptr and out of the test's reach, so it records into a
    // vector owned by the test, which has to outlive it.
    explicit RecordingBuilder(std::vector<node::BaseNode*>& done) : done_(done) {}

    // Remembers the node and the entry, because executeAction() is given only the action and has
    // to work out the node from it.
    void buildContextMenu(QMenu* menu, node::BaseNode* node) override
    {
        node_ = node;
        entry_ = menu->addAction(QStringLiteral("Remove"));
    }
    void buildSelectionMenu(QMenu*, std::vector<node::BaseNode*>) override {}
    QAction* anchor(Anchor) const override { return nullptr; }
    // Answers true for its own entry only and records nothing for another action.
    bool executeAction(QAction* action) override
    {
        if (action != entry_)
            return false;
        done_.push_back(node_);
        return true;
    }

private:
    std::vector<node::BaseNode*>& done_;
    node::BaseNode* node_ = nullptr;
    QAction* entry_ = nullptr;
};

class Controls : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        first = addMicrophone(QStringLiteral("A"), Point3D(1000.0f, 0.0f, 1200.0f));
        second = addMicrophone(QStringLiteral("B"), Point3D(6000.0f, 0.0f, 1200.0f));
        openWindow();
        window->resize(900, 560);
        computeCurves();
    }
    void TearDown() override
    {
        // The installed factory holds a reference to a vector local to the test, which is gone by
        // now, so it must not stay for a later window.
        setContextMenuBuilderFactory({});
        WindowFixture::TearDown();
    }

    SpotMeasure* first = nullptr;
    SpotMeasure* second = nullptr;
};

TEST_F(Controls, AMicrophoneButtonsContextMenuCarriesOutTheApplicationsEntries)
{
    std::vector<node::BaseNode*> done;
    setContextMenuBuilderFactory([&](QWidget*) { return std::make_unique<RecordingBuilder>(done); });
    // Has to exist before the menu is asked for. The entry is made active first, since Return
    // triggers the active action of a menu.
    PopupAnswer choose([](QMenu* menu) {
        menu->setActiveAction(menu->actions().front());
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // The signal is emitted directly, which avoids depending on how a platform turns a right click
    // into a menu request.
    emit buttonOf(second)->customContextMenuRequested(QPoint(2, 2));
    // Exactly one record, and for the microphone whose button was used, not for the first one.
    EXPECT_EQ(done, std::vector<node::BaseNode*>{second});
}

TEST_F(Controls, AMicrophoneWithoutACompleteCurveHasNoButtonButKeepsItsPlace)
{
    // Moving the microphone after the pass takes its curve away. No new pass is run, so its button
    // has to go at once, and the average with it, as a single curve is left.
    first->setPosition(Point3D(2000.0f, 0.0f, 1200.0f));
    ASSERT_EQ(window->micButtons().size(), 1);
    EXPECT_EQ(window->micButtons().first(), second);
    EXPECT_EQ(window->averageButton(), nullptr);
    ASSERT_EQ(window->buttonRows()->count(), 1);
    EXPECT_EQ(window->buttonRows()->itemAt(0)->layout()->count(), 1);
}

TEST_F(Controls, TheZoomButtonsStayAtThePlotsTopRight)
{
    window->resize(700, 450);
    runEventLoopFor(30);
    const QRect plot = window->view()->geometry();
    QPushButton* zoomOut = nullptr;
    QPushButton* zoomIn = nullptr;
    // Looks at direct children only, which leaves out buttons nested in other widgets. Whatever
    // isn't recognised as zoom-in is taken for zoom-out, so this counts on the two zoom buttons
    // being the only direct ones.
    for (QPushButton* button : window->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The null check matters because two null images compare equal, and a button without an
        // icon would then pass for zoom-in if the theme had none either.
        const QImage face = button->icon().pixmap(16).toImage();
        if (button->text() == QStringLiteral("+") || (!face.isNull() && face == theme::icon("zoom-in").pixmap(16).toImage()))
            zoomIn = button;
        else
            zoomOut = button;
    }
    ASSERT_NE(zoomIn, nullptr);
    ASSERT_NE(zoomOut, nullptr);
    EXPECT_EQ(zoomOut->geometry().topRight(), QPoint(plot.right() - 20, plot.top() + 30));
    // QRect::right() is the last column inside the rectangle, so a difference of 1 means the
    // buttons touch: with zoomOut starting at 660, zoomIn ends at 659.
    EXPECT_EQ(zoomIn->geometry().right(), zoomOut->geometry().left() - 1);
    EXPECT_EQ(zoomIn->geometry().top(), zoomOut->geometry().top());
    const QRectF before = window->view()->zoomRect();
    QTest::mouseClick(zoomIn, Qt::LeftButton);
    EXPECT_LT(window->view()->zoomRect().height(), before.height());
}

TEST_F(Controls, ADragPansAndAClickLeavesThePlotAlone)
{
    SpectrumGraphicsView& view = *window->view();
    QWidget* viewport = view.viewport();
    const QRectF start = view.zoomRect();
    // Press and release at the same point: without a move in between the visible part must stay
    // exactly as it was.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(200, 200));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(view.zoomRect(), start);

    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(200, 200));
    // Built by hand so that it carries the left button as held down, which marks it as a drag.
    QMouseEvent move(QEvent::MouseMove, QPoint(100, 150), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(100, 150));
    // Dragged left and up: the plot shows what lay to its right and below.
    EXPECT_GT(view.zoomRect().left(), start.left());
    EXPECT_GT(view.zoomRect().top(), start.top());
    // The same width before and after tells a pan from a zoom.
    EXPECT_NEAR(view.zoomRect().width(), start.width(), 1e-6);
}

TEST_F(Controls, TheTitleNamesTheCalculationMode)
{
    EXPECT_EQ(window->view()->modeTitle(), QStringLiteral("Max SPL"));
    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("modeMaxSPL"), false);
    // The notice is delivered by a direct call, so the title can be checked without running the
    // event loop.
    window->view()->changeListenerCallback(WorkspaceSettings::instance());
    EXPECT_EQ(window->view()->modeTitle(), QStringLiteral("Flat SPL"));
    // Put back by hand, because the settings are shared between tests and WindowFixture::SetUp()
    // doesn't reset this key.
    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("modeMaxSPL"), true);
    window->view()->changeListenerCallback(WorkspaceSettings::instance());
}

TEST_F(Controls, ShowSnapshotsShowsThePaneAndIsRemembered)
{
    auto* box = window->findChild<QCheckBox*>(QStringLiteral("showSnaps"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(window->snapshotPane()->isVisible());
    box->click();
    EXPECT_FALSE(window->snapshotPane()->isVisible());
    EXPECT_FALSE(WorkspaceSettings::instance()->value(QStringLiteral("freqShowSnaps")).toBool());
    // A second window reads the stored value when it is built, while the first one still exists.
    FreqRespWindow later(&thread, nullptr);
    EXPECT_FALSE(later.findChild<QCheckBox*>(QStringLiteral("showSnaps"))->isChecked());
}

} // namespace
} // namespace zok::testing
