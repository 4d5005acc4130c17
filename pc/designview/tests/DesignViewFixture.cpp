#include "DesignViewFixture.h"

#include "model/QuadSurface.h"
#include "model/Venue.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

namespace zok::testing {

namespace {

// What the program's main window offers the view, by object name.
const char* const windowActions[] = {"actionFreeView",   "actionSideView", "actionSliceView",
                                     "actionFrontView",  "actionTopView",  "actionSPL",
                                     "actionSPLmiconly", "actionAddFloor", "actionExport_GLO_File",
                                     "actionExport_EASE_xglc_File", "actionRemoveLineArray"};

} // namespace

TestMainWindow::TestMainWindow(SplCalcThread* thread)
{
    for (const char* name : windowActions) {
        auto* action = new QAction(QLatin1String(name), this);
        action->setObjectName(QLatin1String(name));
    }
    bar = new SonoplexisStatusBar(this);
    setStatusBar(bar);
    toolBar = addToolBar(QStringLiteral("Main"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    strip = new QFrame(central);
    new QHBoxLayout(strip);
    area = new SonoplexisNotificationArea(strip);
    layout->addWidget(strip);
    view = new DesignView(thread, central);
    layout->addWidget(view, 1);
    setCentralWidget(central);
    view->setStatusBar(bar);
    view->setNotificationArea(area);
    view->setToolBar(toolBar);
    results.setCalcThread(thread);
    view->setResults(&results);
    resize(900, 700);
}

void TestMainWindow::setModel(Model* model)
{
    results.setModel(model);
    view->setModel(model);
}

QAction* TestMainWindow::action(const char* name) const
{
    return findChild<QAction*>(QLatin1String(name));
}

void TestMainWindow::showAndWait()
{
    show();
    // On a loaded machine the X server may take seconds to map the windows. The view
    // draws into a native window of its own, exposed apart from this one; a frame drawn
    // before then may keep the size the view had before the layout placed it.
    constexpr int patience = 60000;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(this, patience));
    ASSERT_TRUE(runEventLoopUntil([this] {
        return view->isValid() && view->windowHandle() && view->windowHandle()->isExposed() && !frame().isNull();
    }, patience));
}

QImage TestMainWindow::frame()
{
    // The strip above the view comes and goes with the notices, and a loaded X server
    // may resize the view's window some time after the layout did: until then the GL
    // picture holds rows of the old size. A frame is taken once two drawn in a row agree.
    constexpr int attempts = 50;
    QImage last;
    for (int i = 0; i < attempts; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        view->repaint();
        QImage drawn = view->grabFrameBuffer(false);
        if (!last.isNull() && drawn == last)
            break;
        last = std::move(drawn);
        QTest::qWait(20);
    }
    return last;
}

void DesignViewTest::SetUp()
{
    ArrayFixture::SetUp();
    model = std::make_unique<Model>();
    thread = std::make_unique<SplCalcThread>(nullptr, true, nullptr);
}

void DesignViewTest::TearDown()
{
    window.reset();
    thread.reset();
    model.reset();
    ArrayFixture::TearDown();
}

void DesignViewTest::makeWindow()
{
    window = std::make_unique<TestMainWindow>(thread.get());
    view = window->view;
}

void DesignViewTest::openVenue()
{
    auto* floor = new QuadSurface();
    floor->setCorners(Plane3D({0, -5000, 0}, {0, 5000, 0}, {20000, 5000, 0}, {20000, -5000, 0}));
    model->venue()->addSurface(floor);
    auto* stage = new QuadSurface();
    stage->setCorners(Plane3D({-6000, -4000, 1200}, {-6000, 4000, 1200}, {0, 4000, 1200}, {0, -4000, 1200}));
    stage->setAudience(false);
    model->venue()->addSurface(stage);
    makeWindow();
    window->setModel(model.get());
}

} // namespace zok::testing
