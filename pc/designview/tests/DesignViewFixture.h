#pragma once

#include "designview/DesignView.h"

#include "acoustics/calc/SplCalcThread.h"
#include "gui/SonoplexisNotificationArea.h"
#include "gui/SonoplexisStatusBar.h"
#include "session/SessionResults.h"
#include "model/Model.h"
#include "model/tests/ArrayFixtures.h"

#include <QImage>
#include <QMainWindow>

#include <memory>

class QFrame;
class QToolBar;

namespace zok::testing {

// A main window of the test's own: the actions the design view finds by name, a
// status bar, a notification strip, a tool bar and the view between them.
class TestMainWindow : public QMainWindow
{
public:
    explicit TestMainWindow(SplCalcThread* thread);

    QAction* action(const char* name) const;
    // The document of the view and of the results.
    void setModel(Model* model);
    // Shows the window and waits until the view has drawn a frame.
    void showAndWait();
    // Draws the view's frame now and returns it.
    QImage frame();

    SonoplexisStatusBar* bar = nullptr;
    QFrame* strip = nullptr;
    SonoplexisNotificationArea* area = nullptr;
    QToolBar* toolBar = nullptr;
    DesignView* view = nullptr;
    // The design's results, following the view's thread.
    SessionResults results;
};

// A passive SPL model's thread for the view to follow, the settings in the test's
// own folder and the small product catalogue of the array tests.
class DesignViewTest : public ArrayFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    void makeWindow();
    // The window with a venue in its view: a 20 m by 10 m floor from the origin and
    // a stage behind it, not for the audience.
    void openVenue();

    std::unique_ptr<Model> model;
    std::unique_ptr<SplCalcThread> thread;
    std::unique_ptr<TestMainWindow> window;
    DesignView* view = nullptr;
};

} // namespace zok::testing
