/*
 * Calls the main window's slots as its menus would and checks what they leave behind: stored
 * settings, ear heights, the detection method, undoable notices, refresh requests, message boxes
 * and CSV files. One test reads the meta-object instead, to pin the numbering of the slots and the
 * casts to the base classes. Results are read back from the settings, the current model and the
 * managers rather than from the window's widgets. Settings and managers are shared instances, so a
 * test whose result depends on their starting state sets or reads that state first.
 */
#include "shell/tests/DocumentWindowFixture.h"
#include "testing/ShotFolder.h"

#include "devices/dante/DanteManager.h"
#include "devices/tarix/TarixManager.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/Venue.h"
#include "win/ShellExecute.h"

#include <QAction>
#include <QMetaMethod>
#include <QTemporaryDir>
#include <QTest>

namespace zok::testing {
namespace {

class MenuSlots : public DocumentWindow
{
protected:
    static QVariant stored(const char* key) { return WorkspaceSettings::instance()->value(QLatin1String(key)); }
    // Collects the quads anew at each call, as bare pointers to surfaces of the current venue. It
    // needs an open document, so it must not be called after closeDocument().
    std::vector<QuadSurface*> quads() const
    {
        std::vector<QuadSurface*> found;
        for (Surface* surface : window->currentModel()->venue()->surfaces())
            if (auto* quad = dynamic_cast<QuadSurface*>(surface))
                found.push_back(quad);
        return found;
    }
};

// Counts the undoable notices a node sends.
class UndoableNotices : public node::BaseNode::Listener
{
public:
    // The node must outlive this counter, because the destructor goes back to it to unsubscribe.
    explicit UndoableNotices(node::BaseNode* node) : node(node) { node->addListener(this); }
    ~UndoableNotices() override { node->removeListener(this); }
    void nodeChanged(const node::BaseNode::Notice& notice) override
    {
        // Tests the one bit, so a notice that carries other flags as well still counts.
        if (notice.flags & node::BaseNode::Notice::Undoable)
            ++count;
    }
    int count = 0;

private:
    node::BaseNode* node;
};

// Pins the method numbers that code addressing slots by index depends on. A method inserted or
// moved in the class shifts those after it and fails here.
TEST_F(MenuSlots, TheMetaObjectKeepsTheTableOrderAndAnswersTheListenerCasts)
{
    const QMetaObject& meta = Sonoplexis::staticMetaObject;
    const std::pair<const char*, int> table[] = {
        {"modelSet(zok::Model*)", 0},
        {"documentClosed()", 1},
        {"fileNew()", 2},
        {"editUndo()", 19},
        {"viewSPLDistribution()", 33},
        {"networkRefresh()", 37},
        {"optionsThemeChanged(bool)", 72},
        {"optionsThemeChanged(QAction*)", 73},
        {"deviceFirmwareOutOfDate()", 97},
        {"setUndoRedoDocument(zok::Model*)", 104},
        {"insertArray()", 107},
        {"removeLineArray(zok::AbstractLineArray*,bool)", 137},
        {"editZoneControl()", 151},
        {"checkFileOpenExtension(QWidget*,QString)", 152},
        {"setRedoEnabled(bool,QString)", 157},
    };
    // The offset takes out the methods inherited from the Qt base classes, so the table holds the
    // window's own numbers. A signature that is not found gives -1, which ends up negative and
    // matches no row.
    for (const auto& [signature, index] : table)
        EXPECT_EQ(meta.indexOfMethod(signature) - meta.methodOffset(), index) << signature;
    // Indexes 0 to 157 make 158 methods, so one added after the last row of the table is noticed
    // too.
    EXPECT_EQ(meta.methodCount() - meta.methodOffset(), 158);
    EXPECT_EQ(meta.method(meta.methodOffset()).methodType(), QMetaMethod::Signal);

    Sonoplexis* main = window.get();
    // With several base classes, each base part may lie at its own address inside the window. The
    // static_cast gives the right address for each, and the cast by name has to return the same
    // one.
    EXPECT_EQ(main->qt_metacast("Sonoplexis"), static_cast<void*>(main));
    EXPECT_EQ(main->qt_metacast("BaseNode::Listener"), static_cast<node::BaseNode::Listener*>(main));
    EXPECT_EQ(main->qt_metacast("SonoplexisNotificationArea::SonoplexisNotificationAreaListener"),
              static_cast<SonoplexisNotificationArea::SonoplexisNotificationAreaListener*>(main));
    EXPECT_EQ(main->qt_metacast("ChangeListener"), static_cast<juce::ChangeListener*>(main));
    EXPECT_EQ(main->qt_metacast("SelectionListener"), static_cast<SelectionListener*>(main));
    EXPECT_EQ(main->qt_metacast("QMainWindow"), static_cast<QMainWindow*>(main));
    EXPECT_EQ(main->qt_metacast("QWidget"), static_cast<QWidget*>(main));
    EXPECT_EQ(main->qt_metacast("NoSuchBase"), nullptr);
}

TEST_F(MenuSlots, TheTogglesWriteTheirSettings)
{
    // Switched on first, so that the next call has something to switch off: the two SPL displays
    // exclude each other.
    window->viewSPLmiconly(true);
    window->viewSPL(true);
    EXPECT_FALSE(stored("showSPLmiconly").toBool());
    EXPECT_TRUE(stored("showSPL").toBool());
    window->viewSPLmiconly(true);
    EXPECT_FALSE(stored("showSPL").toBool());
    EXPECT_TRUE(stored("showSPLmiconly").toBool());
    // Switching one off leaves the other as it was.
    window->viewSPLmiconly(false);
    EXPECT_FALSE(stored("showSPL").toBool());

    // The setting may start either way, so the test compares with the value it found. The second
    // call puts that value back.
    const bool first = stored("nearestn").toBool();
    window->optionsNearestN();
    EXPECT_NE(stored("nearestn").toBool(), first);
    window->optionsNearestN();
    EXPECT_EQ(stored("nearestn").toBool(), first);

    // The slot decides the result here and not the argument: optionsMaxSpl(false) stores true and
    // optionsFlatSpl(true) stores false.
    window->optionsMaxSpl(false);
    EXPECT_TRUE(stored("modeMaxSPL").toBool());
    window->optionsFlatSpl(true);
    EXPECT_FALSE(stored("modeMaxSPL").toBool());

    // The order 2, 0, 1 makes each later step change the stored number, so a slot that writes
    // nothing cannot pass on its predecessor's value.
    const std::pair<void (Sonoplexis::*)(), std::pair<const char*, int>> contours[] = {
        {&Sonoplexis::optionsSideViewContour012, {"sideviewcontour", 2}},
        {&Sonoplexis::optionsSideViewContour036, {"sideviewcontour", 0}},
        {&Sonoplexis::optionsSideViewContour024, {"sideviewcontour", 1}},
        {&Sonoplexis::optionsTopViewContour369, {"topviewcontour", 2}},
        {&Sonoplexis::optionsTopViewContour123, {"topviewcontour", 0}},
        {&Sonoplexis::optionsTopViewContour246, {"topviewcontour", 1}},
    };
    for (const auto& [slot, expected] : contours) {
        (window.get()->*slot)();
        EXPECT_EQ(stored(expected.first).toInt(), expected.second) << expected.first;
    }
}

TEST_F(MenuSlots, TheEarHeightsReachEveryUnlockedQuadAndNeedADocument)
{
    ASSERT_TRUE(open(write("venue.zoksonoplexis", projectBytes("version=\"1\""))));
    // Without this check the loops below would pass on a venue that has no quads.
    ASSERT_FALSE(quads().empty());
    const std::pair<void (Sonoplexis::*)(), double> heights[] = {
        {&Sonoplexis::optionsGlobalEarHeightSeated, 1066.0},
        {&Sonoplexis::optionsGlobalEarHeightStanding, 1524.0},
        {&Sonoplexis::optionsGlobalEarHeightFloor, 0.0},
    };
    for (const auto& [slot, height] : heights) {
        (window.get()->*slot)();
        for (QuadSurface* quad : quads())
            EXPECT_DOUBLE_EQ(quad->earHeight(), height);
    }
    window->closeDocument();
    ASSERT_EQ(window->currentModel(), nullptr);
    // Nothing is compared after the document has closed. The three calls pass by returning
    // although currentModel() is null.
    window->optionsGlobalEarHeightStanding();
    window->toolsRecalculate();
    window->optionsVenueDetectionWide();
}

TEST_F(MenuSlots, VenueDetectionSendsOneUndoableNoticeOnlyWhenItChanges)
{
    Venue* venue = window->currentModel()->venue();
    // Set before the listener is attached, so the start is known and this change is not counted.
    // The count then goes 0, 1, 1, 2: choosing the method already in force adds nothing.
    venue->setVenueDetection(Narrow);
    UndoableNotices notices(venue);
    window->optionsVenueDetectionNarrow();
    EXPECT_EQ(notices.count, 0);
    window->optionsVenueDetectionWide();
    EXPECT_EQ(venue->venueDetection(), Wide);
    EXPECT_EQ(notices.count, 1);
    window->optionsVenueDetectionWide();
    EXPECT_EQ(notices.count, 1);
    window->optionsVenueDetectionNarrow();
    EXPECT_EQ(venue->venueDetection(), Narrow);
    EXPECT_EQ(notices.count, 2);

    // A second counter listens to the whole model, since recalculating is announced there.
    UndoableNotices whole(window->currentModel());
    window->toolsRecalculate();
    EXPECT_EQ(whole.count, 1);
}

TEST_F(MenuSlots, ASecondNetworkRefreshWithinTwoSecondsIsIgnored)
{
    const QTimer& pause = window->networkRefreshPause();
    EXPECT_FALSE(pause.isActive());
    // Cleared first, so that a flag found set below can only come from the refresh.
    DanteManager::instance()->setRefreshRequested(false);
    TarixManager::instance()->setRefreshRequested(false);
    window->networkRefresh();
    ASSERT_TRUE(pause.isActive());
    EXPECT_TRUE(DanteManager::instance()->refreshRequested());
    EXPECT_TRUE(TarixManager::instance()->refreshRequested());
    EXPECT_TRUE(pause.isSingleShot());
    EXPECT_EQ(pause.interval(), 2000);
    // The wait lets the remaining time fall to about 1950 ms. A pause started over would read
    // close to 2000 and so exceed the value kept here.
    QTest::qWait(50);
    const int left = pause.remainingTime();
    window->networkRefresh();
    // A refresh that ran would have started the pause over.
    EXPECT_LE(pause.remainingTime(), left);
    window->networkDisconnect();
}

TEST_F(MenuSlots, TheOldFirmwareWarningIsShownOnceARun)
{
    // Invoked by name, this goes through the manager's own notice and its connection to the
    // window. With the direct call below that makes three warnings for one box.
    QMetaObject::invokeMethod(DanteManager::instance(), "deviceFirmwareOutOfDate");
    QMetaObject::invokeMethod(DanteManager::instance(), "deviceFirmwareOutOfDate");
    window->deviceFirmwareOutOfDate();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].title, "Old Firmware Version Detected");
    EXPECT_EQ(boxes.shown[0].text, "At least one product on the network is using old firmware!");
    // The one button is the box's own "Ok", not a standard button.
    EXPECT_EQ(boxes.shown[0].buttons, QMessageBox::NoButton);
}

TEST_F(MenuSlots, TheCsvOfAnUntitledDocumentGetsAFreeNameInTheTemporaryFolder)
{
    QTemporaryDir temporary;
    const QByteArray previous = qgetenv("TMPDIR");
    // On Unix, Qt takes its temporary folder from TMPDIR, so the CSV files land in a folder of
    // this test and the free names are predictable.
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    win::ShellOpenRecorder recorder;
    window->fileCreateCSV();
    // The first call has left Untitled.csv in the folder, so this one must move on to
    // Untitled(2).csv instead of overwriting it.
    window->fileCreateCSV();
    const QString first = QDir(temporary.path()).filePath("Untitled.csv");
    const QString second = QDir(temporary.path()).filePath("Untitled(2).csv");
    EXPECT_EQ(recorder.paths(), QStringList({first, second}));
    // The three bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise the
    // encoding.
    EXPECT_TRUE(bytesOf(first).startsWith("\xEF\xBB\xBF"));
    // A saved project names its CSV.
    ASSERT_TRUE(open(write("Hall A.zoksonoplexis", projectBytes("version=\"1\""))));
    window->fileCreateCSV();
    EXPECT_EQ(recorder.paths().value(2), QDir(temporary.path()).filePath("Hall A.csv"));
    qputenv("TMPDIR", previous);
    EXPECT_TRUE(boxes.shown.isEmpty());
}

} // namespace
} // namespace zok::testing
