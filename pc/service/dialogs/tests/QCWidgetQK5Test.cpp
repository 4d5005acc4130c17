// The QK5 QC station driven as an operator would, against the device layer's
// product fixture: its settings in the tests' own settings folder, its files
// in a temporary folder, and what its uploads send read back from the Dante
// manager's queue.
#include "service/dialogs/QCWidgetQK5.h"
#include "service/dialogs/QCFilesDialog.h"
#include "service/dialogs/tests/QcStationFixture.h"

#include "core/WorkspaceSettings.h"
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/ZokDefinitionFile.h"
#include "definitions/LoudspeakerParameterFile.h"
#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteVersions.h"
#include "devices/dante/tests/products/ProductFixture.h"
#include "devices/dante/tests/yub/YubRequestFixture.h"
#include "gui/FileDialogs.h"
#include "resources/Resources.h"
#include "service/dialogs/DiagnosticViewDialog.h"
#include "testing/MessageCapture.h"
#include "testing/ModalWindows.h"
#include "testing/ShotFolder.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <numeric>
#include <set>

namespace zok {
namespace {

// The names in both tables are object names, by which the tests find the widgets; renaming one in
// the widget breaks the lookups here, while the texts are what the operator reads.
TEST_F(QcStation, WithNothingStoredTheDefaultsShowAndTheButtonsCarryTheirNames)
{
    open();
    EXPECT_EQ(child<QLineEdit>("workDirEdit")->text(),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_EQ(child<QLineEdit>("clioExeEdit")->text(),
              QStringLiteral("C:\\Program Files (x86)\\Audiomatica\\CLIO12\\clio.exe"));
    EXPECT_EQ(child<QLineEdit>("serialEdit")->text(), QStringLiteral("12345"));

    const struct
    {
        const char* name;
        const char* text;
    } buttons[] = {{"version", "Get Version Info"},
                   {"test_Dante_ports", "Test Dante Ports"},
                   {"set_snapshots", "Set Snapshot"},
                   {"solo", "SoloChan"},
                   {"unmute_all", "Unmute All"},
                   {"clio_single_test", "CLIO Single Test"},
                   {"set_factory_defaults", "Set Msmt Defaults"},
                   {"test_Irda", "Test IRDA"},
                   {"test_LED", "Test LED"},
                   {"test_UI", "Test UI"},
                   {"test_Amp", "Test Amp Status"},
                   {"clio_sub_assembly", "CLIO Sub-Assembly Test"},
                   {"clio_sub_rub", "CLIO Sub-Assembly Buzz and Rub Test"},
                   {"clio_full_test", "CLIO Full Test"},
                   {"clio_buzz_rub", "CLIO Full Buzz and Rub Test"},
                   {"set_user_defaults", "Set User Defaults"},
                   {"clear_logs", "Clear Logs"},
                   {"clio_stop", "STOP CLIO"}};
    for (const auto& b : buttons) {
        // Stops the test at a missing button, since the next line would go through a null pointer.
        ASSERT_TRUE(button(b.name)) << b.name;
        EXPECT_EQ(button(b.name)->text(), QLatin1String(b.text));
    }
    const struct
    {
        const char* name;
        const char* text;
    } boxes[] = {{"versionsText", "Please press \"Get Version Info\""},
                 {"dantePortsText", "Please press \"Test Dante Ports\""},
                 {"snapshotText", "Please press \"Set Snapshot\""},
                 {"irdaText", "Press \"Test IRDA\""},
                 {"ledText", "Press \"Test LED\""},
                 {"uiTestText", "Press \"Test UI\" and follow instructions on the LCD screen"},
                 {"ampStatusText", "Press \"Test Amp Status\""},
                 {"clioSubAssemblyText", "Press \"CLIO Sub-Assembly Test\""},
                 {"clioSubRubText", "Press \"CLIO Sub-Assembly Buzz and Rub Test\""},
                 {"clioFullText", "Press \"CLIO Full Test\""},
                 {"clioFullRubText", "Press \"CLIO Full Buzz and Rub Test\""},
                 {"clioConsoleText", ""},
                 {"factoryDefaultsText", "Press \"Factory Defaults\"\n** Invalid File **"},
                 {"userDefaultsText", "Press \"Set User Defaults\"\n** Invalid File **"}};
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const auto& b : boxes) {
        ASSERT_TRUE(child<QTextEdit>(b.name)) << b.name;
        EXPECT_EQ(box(b.name), QLatin1String(b.text)) << b.name;
        // The family alone is compared; size and weight of the font are left open.
        EXPECT_EQ(child<QTextEdit>(b.name)->font().family(), fixed.family()) << b.name;
    }
    EXPECT_EQ(child<QLineEdit>("serialEdit")->font().family(), fixed.family());
    EXPECT_EQ(child<QSpinBox>("soloChannelSpin")->minimum(), 1);
    EXPECT_EQ(child<QSpinBox>("soloChannelSpin")->maximum(), 36);
    EXPECT_EQ(child<QLabel>("muteStateLabel")->text(), QStringLiteral("All Unmuted"));
    // Showing a default must not store it: opening the station leaves the settings as they were.
    EXPECT_FALSE(settings().contains(QStringLiteral("QK5_QC/factoryDefaults")));

    station->resize(1400, 900);
    station->show();
    testing::runEventLoopFor(100);
    saveShot(station, QStringLiteral("qc-station"));

    // Destroying the station ends its worker thread.
    auto* thread = station->findChild<QThread*>(QStringLiteral("workerThread"));
    ASSERT_TRUE(thread);
    EXPECT_TRUE(thread->isRunning());
    bool finished = false;
    // With no receiver object given, the lambda runs directly where the thread emits finished and
    // needs no event loop. The flag is thus set right after the delete, provided that the
    // destructor waits for the thread; one that returned earlier would fail here.
    QObject::connect(thread, &QThread::finished, [&] { finished = true; });
    delete station.data();
    EXPECT_TRUE(finished);
}

// The box shows an existing file as ~/ and its bare name, without the folder. A stored path whose
// file is gone reads as invalid, just like no path at all.
TEST_F(QcStation, ExistingDefaultsFilesAreShownByNameAndStored)
{
    const QString factory = file(QStringLiteral("factory.txt"), "x 1\n");
    settings().setValue(QStringLiteral("QK5_QC/factoryDefaults"), factory);
    settings().setValue(QStringLiteral("QK5_QC/userDefaults"), folder.filePath(QStringLiteral("gone.txt")));
    open();
    EXPECT_EQ(box("factoryDefaultsText"), QStringLiteral("Press \"Factory Defaults\"\n~/factory.txt"));
    EXPECT_EQ(box("userDefaultsText"), QStringLiteral("Press \"Set User Defaults\"\n** Invalid File **"));

    const QString user = file(QStringLiteral("user.txt"), "x 1\n");
    station->setUserDefaultsFile(user);
    EXPECT_EQ(settings().value(QStringLiteral("QK5_QC/userDefaults")).toString(), user);
    // A path without a file is ignored, so the earlier good one stays in the settings.
    station->setUserDefaultsFile(folder.filePath(QStringLiteral("missing.txt")));
    EXPECT_EQ(settings().value(QStringLiteral("QK5_QC/userDefaults")).toString(), user);
}

// Callers can append a file name directly to the result. Either kind of slash counts as a
// separator: "C:\qc\" comes back unchanged, "/tmp/qc" gains a slash, and an empty field becomes
// "/".
TEST_F(QcStation, TheWorkingDirectoryEndsInASeparator)
{
    open();
    auto* workDir = child<QLineEdit>("workDirEdit");
    const struct
    {
        const char* text;
        const char* directory;
    } cases[] = {{"/tmp/qc", "/tmp/qc/"}, {"/tmp/qc/", "/tmp/qc/"}, {"C:\\qc\\", "C:\\qc\\"}, {"", "/"}};
    for (const auto& c : cases) {
        workDir->setText(QLatin1String(c.text));
        EXPECT_EQ(station->workingDirectory(), QLatin1String(c.directory)) << c.text;
    }
}

TEST_F(QcStation, PresetFilesThatExistAreStoredAndAllAreUsed)
{
    open();
    QStringList paths;
    // The third path is deliberately left without a file; the other three files hold their own
    // number as the gain, so that an upload can be traced to its preset.
    for (int i = 1; i <= 4; ++i)
        paths << (i == 3 ? folder.filePath(QStringLiteral("p3-missing.txt"))
                         : file(QStringLiteral("p%1.txt").arg(i), "ePID_SNAPSHOT_GAIN " + QByteArray::number(i)));
    // Has to be arranged before the click, because the dialog is modal and the click comes back
    // only after it has been closed.
    testing::whenModal<QCFilesDialog>([&](QCFilesDialog* dialog) {
        const QList<QLineEdit*> rows = dialog->findChildren<QLineEdit*>();
        ASSERT_EQ(rows.size(), 4);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("QC Preset Files"));
        for (int i = 0; i < 4; ++i)
            rows[i]->setText(paths[i]);
        dialog->accept();
    });
    auto* browse = child<QToolButton>("snapshotsBrowse");
    ASSERT_TRUE(browse);
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(settings().value(QStringLiteral("QK5_QC/preset1")).toString(), paths[0]);
    EXPECT_EQ(settings().value(QStringLiteral("QK5_QC/preset2")).toString(), paths[1]);
    // The missing file is judged on its own: its key stays absent, while the presets before and
    // after it are stored.
    EXPECT_FALSE(settings().contains(QStringLiteral("QK5_QC/preset3")));
    EXPECT_EQ(settings().value(QStringLiteral("QK5_QC/preset4")).toString(), paths[3]);

    // The third path is still the one uploaded.
    testing::AnsweredBoxes boxes;
    // The message about a file not found shows that the path was kept by the station although the
    // settings do not have it.
    station->uploadSnapshotFile(3);
    testing::runEventLoopUntil([&] { return !boxes.texts.isEmpty(); }, 5000);
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Default setting file not found. Unable to open.")});
    station->uploadSnapshotFile(2);
    const auto pairs = yubtest::setPairs(nextSet());
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(int(pairs[0].first), idOf(QStringLiteral("ePID_SNAPSHOT_GAIN")));
    // A float travels as its bit pattern in a 32-bit word, so preset 2 with its gain of 2.0
    // arrives as 0x40000000 and not as 2.
    EXPECT_EQ(pairs[0].second, yubtest::floatBits(2.0f));
    // Presets run from 1 to 4; for a number beyond them the call just has to return.
    station->uploadSnapshotFile(5);
}

TEST_F(QcStation, BrowseButtonsStoreWhatIsChosenAndACancelChangesNothing)
{
    open();
    QStringList answers;
    QList<FileDialogRequest> asked;
    // Stands in for the file dialogs: it notes each request and hands out the prepared answers in
    // turn. Once they run out it returns an empty string, which is how a cancelled prompt looks to
    // the station.
    setFileDialogChooser([&](const FileDialogRequest& request) {
        asked << request;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    });
    const QString exe = file(QStringLiteral("clio.exe"), "");
    // In the order of the two clicks that follow, first the executable, then the folder.
    answers << exe << folder.path();
    QTest::mouseClick(child<QToolButton>("clioExeBrowse"), Qt::LeftButton);
    QTest::mouseClick(child<QToolButton>("workDirBrowse"), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].caption, QStringLiteral("CLIO Executable"));
    EXPECT_EQ(asked[0].filter, QStringLiteral("exe (*.exe)"));
    EXPECT_EQ(asked[1].kind, FileDialogRequest::Folder);
    EXPECT_EQ(child<QLineEdit>("clioExeEdit")->text(), exe);
    EXPECT_EQ(child<QLineEdit>("workDirEdit")->text(), folder.path());
    EXPECT_EQ(settings().value(QStringLiteral("QK5_QC/clioExePath")).toString(), exe);
    EXPECT_EQ(settings().value(QStringLiteral("QK5_QC/workingDir")).toString(), folder.path());

    // Cancelled prompts.
    QTest::mouseClick(child<QToolButton>("clioExeBrowse"), Qt::LeftButton);
    QTest::mouseClick(child<QToolButton>("workDirBrowse"), Qt::LeftButton);
    EXPECT_EQ(child<QLineEdit>("clioExeEdit")->text(), exe);
    EXPECT_EQ(settings().value(QStringLiteral("QK5_QC/workingDir")).toString(), folder.path());

    // A row's browse button of the files dialog, which starts in the working directory.
    const QString factory = file(QStringLiteral("factory.txt"), "x 1\n");
    answers << factory;
    // Two dialogs are nested here: the click on the row's button inside the files dialog asks the
    // chooser, which answers with the factory file, and accept() then hands it to the station.
    testing::whenModal<QCFilesDialog>([&](QCFilesDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Factory Defaults Filename"));
        QTest::mouseClick(dialog->findChild<QToolButton*>(), Qt::LeftButton);
        dialog->accept();
    });
    QTest::mouseClick(child<QToolButton>("factoryDefaultsBrowse"), Qt::LeftButton);
    // The chooser holds references to answers and asked, which end with this test, so it must be
    // removed before then.
    setFileDialogChooser(nullptr);
    // Two prompts answered, two cancelled and one from the row's button, which is therefore
    // asked[4].
    ASSERT_EQ(asked.size(), 5);
    EXPECT_EQ(asked[4].caption, QStringLiteral("Preset File"));
    // The line edit holds the folder without a slash, but the dialog gets the working directory
    // with the separator added.
    EXPECT_EQ(asked[4].folder, folder.path() + QLatin1Char('/'));
    EXPECT_EQ(box("factoryDefaultsText"), QStringLiteral("Press \"Factory Defaults\"\n~/factory.txt"));
    EXPECT_EQ(settings().value(QStringLiteral("QK5_QC/factoryDefaults")).toString(), factory);

    // A cancelled files dialog keeps the file.
    testing::whenModal<QCFilesDialog>([](QCFilesDialog* dialog) { dialog->reject(); });
    QTest::mouseClick(child<QToolButton>("userDefaultsBrowse"), Qt::LeftButton);
    EXPECT_EQ(box("userDefaultsText"), QStringLiteral("Press \"Set User Defaults\"\n** Invalid File **"));
}

TEST_F(QcStation, TheResultWritersLetPendingEventsThrough)
{
    open();
    const struct
    {
        void (QCWidgetQK5::*writer)(const QString&, bool);
        const char* box;
    } writers[] = {{&QCWidgetQK5::logSubAssembly, "clioSubAssemblyText"},
                   {&QCWidgetQK5::logSubRub, "clioSubRubText"},
                   {&QCWidgetQK5::logFull, "clioFullText"},
                   {&QCWidgetQK5::logFullRub, "clioFullRubText"},
                   {&QCWidgetQK5::logConsole, "clioConsoleText"}};
    // The flag chooses between replacing and appending: "first" with false, then "second" with
    // true, gives two lines, and "again" with false clears both.
    for (const auto& w : writers) {
        SCOPED_TRACE(w.box);
        bool delivered = false;
        // A zero timer fires only when events are processed. No event loop runs in this test
        // between here and the check, so the flag can be set only if the writer processes events
        // before it returns, which keeps the window alive during a long run.
        QTimer::singleShot(0, station, [&] { delivered = true; });
        (station->*w.writer)(QStringLiteral("first"), false);
        EXPECT_TRUE(delivered);
        (station->*w.writer)(QStringLiteral("second"), true);
        EXPECT_EQ(box(w.box), QStringLiteral("first\nsecond"));
        (station->*w.writer)(QStringLiteral("again"), false);
        EXPECT_EQ(box(w.box), QStringLiteral("again"));
    }
}

// Opens the whole diagnostics window for a device of the given kind, to see whether the station is
// among its tabs. The kind is a template parameter, so the same steps run for a module with the
// station and for one without.
template <typename Specifics>
class QcTabWindow : public producttest::ProductFixture<Specifics>
{
protected:
    void SetUp() override
    {
        producttest::ProductFixture<Specifics>::SetUp();
        initSonoplexisResources();
        // The library is shared by the whole program, so the steerable QK5 definition is entered
        // before a test opens its first window.
        ZokDefinitionFile qk5;
        qk5.ident = QStringLiteral("QK5");
        qk5.acousticData = std::make_unique<AcousticData>();
        qk5.acousticData->steerable = true;
        DefinitionLibrary::instance()->addDefinition(qk5);
    }
    void TearDown() override
    {
        // The window goes before the base takes down the device it was opened for.
        delete window.data();
        // The settings object is shared, so a mode left behind would carry over into later tests.
        WorkspaceSettings::instance()->settings->remove(QStringLiteral("internal"));
        producttest::ProductFixture<Specifics>::TearDown();
    }

    // The titles of the window's tabs, opened in the mode given.
    QStringList tabsIn(bool internal)
    {
        // The tabs depend on the mode at the time of opening, so an earlier window is removed and
        // a new one opened. On the first call the pointer is null and the delete does nothing.
        delete window.data();
        // Must be written before the window is opened, as that is when the mode takes effect.
        WorkspaceSettings::instance()->settings->setValue(QStringLiteral("internal"), internal);
        // The cast gives null if no window of this type comes back; the lines below then return an
        // empty list instead of failing on the pointer. The device is reached through this->
        // because the base class depends on the template parameter.
        window = qobject_cast<DiagnosticViewDialog*>(
            DiagnosticViewDialog::openForDanteDevice(this->device, nullptr, nullptr));
        QStringList titles;
        auto* tabs = window ? window->findChild<QTabWidget*>(QStringLiteral("tabWidget")) : nullptr;
        for (int i = 0; tabs && i < tabs->count(); ++i)
            titles << tabs->tabText(i);
        return titles;
    }

    // Turns null by itself when the window is destroyed, so both tabsIn() and TearDown() can
    // delete it without the risk of doing so twice. It also lets a test search the window last
    // opened.
    QPointer<DiagnosticViewDialog> window;
};

using QcTabDornet = QcTabWindow<DanteDeviceSpecificsDornetHP>;
using QcTabLosk = QcTabWindow<DanteDeviceSpecificsLosk>;

// Checks the tab titles and the widget itself, so a station built but not shown as a tab would be
// noticed too. In internal mode it must appear once and as the last tab.
TEST_F(QcTabDornet, OnlyInternalModeAddsTheStation)
{
    EXPECT_FALSE(tabsIn(false).contains(QStringLiteral("QC")));
    EXPECT_FALSE(window->findChild<QCWidgetQK5*>());
    const QStringList titles = tabsIn(true);
    EXPECT_EQ(titles.count(QStringLiteral("QC")), 1);
    EXPECT_EQ(titles.last(), QStringLiteral("QC"));
    EXPECT_TRUE(window->findChild<QCWidgetQK5*>());
}

// Runs in internal mode, where the other module does have the tab, so it is the kind of module
// that makes the difference.
TEST_F(QcTabLosk, OtherModulesHaveNoStation)
{
    EXPECT_FALSE(tabsIn(true).contains(QStringLiteral("QC")));
}

TEST(QcFilesDialogTest, ABrowseButtonOutsideTheRowsDoesNothing)
{
    initSonoplexisResources();
    QCFilesDialog dialog(QStringLiteral("Files"), QDir::tempPath(), {QStringLiteral("a"), QStringLiteral("b")},
                         nullptr);
    const QList<QToolButton*> browse = dialog.findChildren<QToolButton*>();
    ASSERT_EQ(browse.size(), 2);
    // Each browse button carries the number of its row, counted from 0, in this property; the
    // dialog uses it to tell which path to change.
    EXPECT_EQ(browse[1]->property("FileIndex").toInt(), 1);
    // Past the end, below zero, not a number, and no property at all. The last two are the subtle
    // ones: QVariant turns both into 0, so a handler that does not check the conversion would take
    // them for the first row.
    for (const QVariant& index : {QVariant(2), QVariant(-1), QVariant(QStringLiteral("x")), QVariant()}) {
        browse[1]->setProperty("FileIndex", index);
        QTest::mouseClick(browse[1], Qt::LeftButton);
        // No file prompt may have been opened by the click.
        EXPECT_FALSE(QApplication::activeModalWidget());
    }
    EXPECT_EQ(dialog.paths(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_GE(dialog.minimumWidth(), 600);
}

// A line is a name and a value parted by blanks or a tab; leading blanks and further words are
// ignored. The value is converted by the type of the parameter and then held within its range.
TEST_F(QcStation, ParameterFilesConvertByTypeAndClamp)
{
    open();
    // Any non-zero number makes a bool 1, and text makes it 0. Gains stay within -60 to 12, so 100
    // becomes 12 and -1e30 becomes -60; "0,5" and "nan" give 0. Integers stay within 0 to 100, so
    // 4000 becomes 100, but twenty digits do not fit the type and give 0, not the upper limit. In
    // the last case the unknown name and the lone word are dropped, and the second count, 9,
    // replaces the first.
    const struct
    {
        const char* what;
        QByteArray text;
        std::vector<std::pair<const char*, quint32>> expected;
    } cases[] = {
        {"bool five", "ePID_SNAPSHOT_ENABLE 5\n", {{"ePID_SNAPSHOT_ENABLE", 1}}},
        {"bool text", "  ePID_SNAPSHOT_ENABLE\tabc trailing words\n", {{"ePID_SNAPSHOT_ENABLE", 0}}},
        {"half", "ePID_SNAPSHOT_GAIN 0.5", {{"ePID_SNAPSHOT_GAIN", yubtest::floatBits(0.5f)}}},
        {"clamped", "ePID_SNAPSHOT_GAIN 100\n", {{"ePID_SNAPSHOT_GAIN", yubtest::floatBits(12.0f)}}},
        {"clamped low", "ePID_SNAPSHOT_GAIN -1e30\n", {{"ePID_SNAPSHOT_GAIN", yubtest::floatBits(-60.0f)}}},
        {"comma", "ePID_SNAPSHOT_GAIN 0,5\n", {{"ePID_SNAPSHOT_GAIN", yubtest::floatBits(0.0f)}}},
        {"nan", "ePID_SNAPSHOT_GAIN nan\n", {{"ePID_SNAPSHOT_GAIN", yubtest::floatBits(0.0f)}}},
        {"fixed range", "ePID_SNAPSHOT_TRIM 7.25\n", {{"ePID_SNAPSHOT_TRIM", yubtest::floatBits(7.25f)}}},
        {"int", "ePID_SNAPSHOT_COUNT 42\n", {{"ePID_SNAPSHOT_COUNT", 42}}},
        {"int clamped", "ePID_SNAPSHOT_COUNT 4000\n", {{"ePID_SNAPSHOT_COUNT", 100}}},
        {"negative int", "ePID_SNAPSHOT_COUNT -5\n", {{"ePID_SNAPSHOT_COUNT", 0}}},
        {"huge int", "ePID_SNAPSHOT_COUNT 99999999999999999999\n", {{"ePID_SNAPSHOT_COUNT", 0}}},
        {"unknown and later lines",
         "ePID_UNKNOWN 3\nlonely\nePID_SNAPSHOT_COUNT 1\n\nePID_SNAPSHOT_COUNT 9\n",
         {{"ePID_SNAPSHOT_COUNT", 9}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = file(QStringLiteral("params.txt"), c.text);
        // A new map for each case, so an entry left from an earlier one cannot make a check pass.
        ZOKDeviceParameterInterface::TargetParameterMap map;
        station->loadParameterFile(path, map);
        const int group = specifics->groupIdOfKind(DanteDeviceSpecificsYub::SnapshotKind);
        // The outer key is the parameter group and the inner key the parameter's id. All the names
        // used here belong to the snapshot group, so there must be exactly one outer key.
        ASSERT_EQ(map.keys(), QList<int>{group});
        // Catches entries too many, such as one made for the unknown name, which the loop over the
        // expected names would not see.
        ASSERT_EQ(size_t(map[group].size()), c.expected.size());
        for (const auto& [name, payload] : c.expected)
            EXPECT_EQ(map[group].value(idOf(QLatin1String(name))).value().payload, payload) << name;
    }

    testing::AnsweredBoxes boxes;
    ZOKDeviceParameterInterface::TargetParameterMap map;
    // Two different failures: a file that can be read but holds no name with a value, and a file
    // that is not there. Each has its own message, and neither adds anything to the map.
    station->loadParameterFile(file(QStringLiteral("one.txt"), "lonely\n \n"), map);
    station->loadParameterFile(folder.filePath(QStringLiteral("absent.txt")), map);
    EXPECT_TRUE(map.isEmpty());
    EXPECT_EQ(boxes.texts, (QStringList{QStringLiteral("Nothing read from file\n"),
                                        QStringLiteral("Default setting file not found. Unable to open.")}));
    EXPECT_EQ(boxes.titles, (QStringList{QStringLiteral("QK5 QC"), QStringLiteral("QK5 QC")}));
}

TEST_F(QcStation, MutePatternsGoOutOneAfterAnother)
{
    open();
    // Starts before the first upload, so that the progress lines of all four are caught.
    testing::MessageCapture debug;
    // Four uploads are started without waiting for any answer. They must queue up and not
    // overwrite one another, which the four nextSet() calls below check by their order.
    station->soloOutput(7);
    station->soloOutputGroup(34);
    station->soloLfOutputs();
    station->unmuteAllOutputs();
    const std::vector<int> lf{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(unmutedOf(nextSet()), std::vector<int>{7});
    // For 34 the group is that output and the two after it, the last three of the 36.
    EXPECT_EQ(unmutedOf(nextSet()), (std::vector<int>{34, 35, 36}));
    EXPECT_EQ(unmutedOf(nextSet()), lf);
    std::vector<int> all(36);
    // Fills in 1 to 36, as outputs are counted from 1.
    std::iota(all.begin(), all.end(), 1);
    EXPECT_EQ(unmutedOf(nextSet()), all);
    // Each upload reports its end at least once.
    EXPECT_TRUE(testing::runEventLoopUntil(
        [&] { return debug.lines.count(QStringLiteral("Upload Parameters Progress: 100%")) >= 4; }, 5000));

    // The buttons: solo with the spin box's output, then all on again.
    auto* spin = child<QSpinBox>("soloChannelSpin");
    auto* state = child<QLabel>("muteStateLabel");
    ASSERT_TRUE(spin && state);
    // Outputs 1 to 6 are LF and the rest HF, with the HF count starting again at 1: output 9 is
    // HF3, since 9 - 6 = 3.
    spin->setValue(9);
    QTest::mouseClick(button("solo"), Qt::LeftButton);
    EXPECT_EQ(state->text(), QStringLiteral("solo HF3"));
    EXPECT_EQ(unmutedOf(nextSet()), std::vector<int>{9});
    QTest::mouseClick(button("unmute_all"), Qt::LeftButton);
    EXPECT_EQ(state->text(), QStringLiteral("All Unmuted"));
    EXPECT_EQ(unmutedOf(nextSet()), all);

    // Both sides of the border between LF and HF, 6 and 7, and both ends, 1 and 36, which is HF30.
    // The value -1 stands for no solo.
    const struct
    {
        int channel;
        const char* text;
    } states[] = {{7, "solo HF1"}, {6, "solo LF6"}, {1, "solo LF1"}, {36, "solo HF30"}, {-1, "All Unmuted"}};
    for (const auto& s : states) {
        station->showMuteState(s.channel);
        EXPECT_EQ(state->text(), QLatin1String(s.text));
    }
}

TEST_F(QcStation, DefaultsUploadsShowTheirOutcomeAndTheFileUploaded)
{
    const QString factory = file(QStringLiteral("factory.txt"), "ePID_SNAPSHOT_COUNT 3\n");
    // Both settings name the same file with a count of 3, while the listening file in the working
    // directory holds 8. The number in the set request thus tells which file was really used.
    settings().setValue(QStringLiteral("QK5_QC/factoryDefaults"), factory);
    settings().setValue(QStringLiteral("QK5_QC/userDefaults"), factory);
    settings().setValue(QStringLiteral("QK5_QC/workingDir"), folder.path());
    file(QStringLiteral("QK5_Default_Listening.txt"), "ePID_SNAPSHOT_COUNT 8\n");
    open();
    auto* factoryBox = child<QTextEdit>("factoryDefaultsText");
    auto* userBox = child<QTextEdit>("userDefaultsText");
    EXPECT_EQ(factoryBox->toPlainText(), QStringLiteral("Press \"Factory Defaults\"\n~/factory.txt"));
    EXPECT_EQ(userBox->toPlainText(), QStringLiteral("Press \"Set User Defaults\"\n~/factory.txt"));
    ASSERT_TRUE(factoryBox && userBox);

    QTest::mouseClick(button("set_factory_defaults"), Qt::LeftButton);
    EXPECT_EQ(yubtest::setPairs(nextSet()), (std::vector<std::pair<quint32, quint32>>{
                                                {quint32(idOf(QStringLiteral("ePID_SNAPSHOT_COUNT"))), 3}}));
    // The outcome replaces the file name in the box, and it does so only after the module's reply
    // has been handled, hence the wait.
    EXPECT_TRUE(testing::runEventLoopUntil(
        [&] { return factoryBox->toPlainText() == QLatin1String("Send is complete."); }, 5000))
        << factoryBox->toPlainText().toStdString();

    // The user defaults come from the working directory, and the box says so.
    QTest::mouseClick(button("set_user_defaults"), Qt::LeftButton);
    EXPECT_EQ(userBox->toPlainText(), QStringLiteral("Press \"Set User Defaults\"\n~/QK5_Default_Listening.txt"));
    // Uploading the file from the working directory does not change the stored choice.
    EXPECT_EQ(settings().value(QStringLiteral("QK5_QC/userDefaults")).toString(), factory);
    // The same set is sent three times in all, as each refusal leads to another attempt; the loop
    // has to refuse every one of them for the upload to end as failed.
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_EQ(yubtest::setPairs(nextSet(MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK)),
                  (std::vector<std::pair<quint32, quint32>>{{quint32(idOf(QStringLiteral("ePID_SNAPSHOT_COUNT"))), 8}}));
    // A refused upload does not read as a success.
    EXPECT_TRUE(testing::runEventLoopUntil(
        [&] { return userBox->toPlainText() == QLatin1String("Send is complete.\nNack"); }, 5000))
        << userBox->toPlainText().toStdString();
}

TEST_F(QcStation, GetVersionInfoShowsTheSoftwareInformationAndBothRecords)
{
    DanteManfVersions manf;
    manf.model = QStringLiteral("Module");
    manf.firmwareVersion = 1u << 24 | 0 << 16 | 30;
    // Set before the station opens, so the first record is already there when the button is
    // pressed. The test sets no second record, which is why the text ends in "Not Available".
    device->setManfVersions(manf);
    open();
    QTest::mouseClick(button("version"), Qt::LeftButton);
    // The request goes out through the queue, so the test waits for it and then takes the sequence
    // number for its reply from the newest frame.
    const std::vector<SentFrame> frames = sentWhenQueued(1);
    ASSERT_FALSE(frames.empty());
    // The version word is split by bytes: 0x0102000A gives 1 from the top byte, 2 from the next
    // and 10 from 0x000A, shown as 1.2.10. The first word, 1, is shown as the XML version
    // 00000001.
    const yubtest::Bytes body = yubtest::nestedReply(2, MANDOLIN_ID_GET_SOFTWARE_INFO, {1, 2, 0x0102000A},
                                                     frames.back().sequence);
    specifics->handleVendorMessage(body.data(), int(body.size()));
    auto* versions = child<QTextEdit>("versionsText");
    ASSERT_TRUE(versions);
    EXPECT_TRUE(testing::runEventLoopUntil(
        [&] { return versions->toPlainText().startsWith(QLatin1String("Governor Software Info\n")); }, 5000));
    // The middle part is taken from the device's own dump, so this test checks where the record
    // stands in the text and leaves its layout to dumpText().
    EXPECT_EQ(versions->toPlainText(),
              QStringLiteral("Governor Software Info\n XML Version  00000001\n APPID_GOV    1.2.10\n\n\n")
                  + device->manfVersions()->dumpText() + QStringLiteral("\n\nNot Available\n\n"));
}

} // namespace
} // namespace zok
