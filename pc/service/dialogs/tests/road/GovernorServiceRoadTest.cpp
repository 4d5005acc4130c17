// The service window of a governor loudspeaker against a simulated one on the
// simulated Dante network: its maintenance table, its log pages and its notes,
// driven as a user would.
#include "service/dialogs/DiagnosticViewDialog.h"

#include "core/WorkspaceSettings.h"
#include "service/dialogs/ClearLogsDialog.h"
#include "service/dialogs/LogWidget.h"
#include "service/dialogs/MaintenanceWidget.h"
#include "resources/Resources.h"
#include "service/tests/LogRecordBytes.h"
#include "service/tests/road/LoskRoadFixture.h"
#include "testing/ModalWindows.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace zok {
namespace {

using testing::runEventLoopUntil;

// The lines written to the Qt message log while it lives, from any thread.
class LoggedLines
{
public:
    // The pointer is set before the handler is installed, because collect() uses it unchecked and
    // another thread may log at that very moment.
    LoggedLines()
    {
        current = this;
        previous = qInstallMessageHandler(&LoggedLines::collect);
    }
    // Undone in the reverse order: the old handler is back before the pointer goes null, so no new
    // message is sent to collect() without an object behind it.
    ~LoggedLines()
    {
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    LoggedLines(const LoggedLines&) = delete;
    LoggedLines& operator=(const LoggedLines&) = delete;

    // Matches whole messages, not parts of them: "Save Successful" with anything added to it would
    // not be counted.
    int count(const char* line) const
    {
        QMutexLocker lock(&mutex);
        return int(lines.count(QLatin1String(line)));
    }

private:
    // Static because Qt takes a plain function pointer. The message is kept here and not passed on
    // to the previous handler, so it is missing from the usual output while the object lives.
    static void collect(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        QMutexLocker lock(&current->mutex);
        current->lines << message;
    }

    // The one object that collect() writes to. Two of these must not overlap, since the later one
    // takes the pointer over and sets it to null when it ends.
    static inline LoggedLines* current = nullptr;
    QtMessageHandler previous = nullptr;
    // Guards the lines, which other threads append to while the test counts them; mutable so that
    // the const count() can lock it.
    mutable QMutex mutex;
    QStringList lines;
};

// A fetch over the SPI pipe, or the hub's status polls, on a loaded machine.
constexpr int answeredWithinMs = 60000;

// Opens the window but does not show it, so a test can check the state before the first show and
// choose when the pages begin to ask.
class GovernorServiceWindow : public servicetest::LoskRoad
{
protected:
    // A fatal assertion in the base set-up leaves just that function, so the failure is checked
    // here before the device is used.
    void SetUp() override
    {
        LoskRoad::SetUp();
        if (HasFatalFailure())
            return;
        initSonoplexisResources();
        dialog = qobject_cast<DiagnosticViewDialog*>(DiagnosticViewDialog::openForDanteDevice(device, nullptr, nullptr));
        ASSERT_TRUE(dialog);
        tabs = dialog->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        ASSERT_TRUE(tabs);
    }

    // The window goes before the simulated network it talks to. If a test has already closed it,
    // the pointer is null and the delete does nothing.
    void TearDown() override
    {
        delete dialog.data();
        LoskRoad::TearDown();
    }

    // Finds a page by the title the user sees; null when no tab bears it.
    QWidget* page(const QString& title) const
    {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == title)
                return tabs->widget(i);
        return nullptr;
    }

    // True when some row holds exactly this text in the column. Cells that were never filled have
    // no item, hence the null check before the text is read.
    static bool rowsHave(const QTableWidget& table, int column, const QString& text)
    {
        for (int row = 0; row < table.rowCount(); ++row)
            if (table.item(row, column) && table.item(row, column)->text() == text)
                return true;
        return false;
    }

    // Turns null by itself when the window is destroyed, which is how the tests below see that it
    // has really closed.
    QPointer<DiagnosticViewDialog> dialog;
    // Belongs to the window, so it must not be used once the window has closed.
    QTabWidget* tabs = nullptr;
};

TEST_F(GovernorServiceWindow, TheMaintenanceTableAsksAgainOnlyAfterEachAnswer)
{
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    // The inner parentheses keep the commas of the list from being read as further macro
    // arguments.
    EXPECT_EQ(titles, (QStringList{"Meters", "Maintenance", "Temperature Log", "Impedance Log", "Error Log",
                                   "Acoustic Measurements"}));
    auto* table = page("Maintenance")->findChild<MaintenanceWidget*>();
    ASSERT_TRUE(table);
    auto* timer = table->findChild<QTimer*>(QStringLiteral("maintenanceTimer"));
    ASSERT_TRUE(timer);
    EXPECT_FALSE(table->querying());

    // The table asks once its page is shown.
    tabs->setCurrentWidget(page("Maintenance"));
    dialog->show();
    // Checked without running the event loop: showing the page must start the query at once, with
    // the timer at rest until the answer is in.
    EXPECT_TRUE(table->querying());
    EXPECT_FALSE(timer->isActive());
    // The timer is started by the end of a query, so a running timer stands for "answered".
    ASSERT_TRUE(runEventLoopUntil([&] { return timer->isActive(); }, answeredWithinMs));
    // The 2000 ms are a pause after an answer, not a fixed beat, so a slow device is asked less
    // often.
    EXPECT_EQ(timer->interval(), 2000);
    ASSERT_EQ(table->rowCount(), 14);
    EXPECT_EQ(table->verticalHeaderItem(0)->text(), "LF1");
    EXPECT_EQ(table->verticalHeaderItem(13)->text(), "HF8");
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "Amp Impedance");
    EXPECT_EQ(table->item(0, 3)->text(), "OK");
    saveShot(dialog.data(), QStringLiteral("service-maintenance"));

    // A slow module (each way 1000 ms, within the 2500 ms the query waits): the next
    // query waits for the answer instead of overlapping it.
    ASSERT_EQ(hub("delay 1000"), "ok delay 1000");
    // Waits for a query that began after the delay was set. At 1000 ms each way it takes about
    // 2000 ms, long enough to be caught while it runs.
    ASSERT_TRUE(runEventLoopUntil([&] { return table->querying() && !timer->isActive(); }, answeredWithinMs));
    MaintenanceWorker* running = table->currentQuery();
    // A request made by hand during a running query must change nothing: the same worker stays
    // current.
    table->queryStatus();
    EXPECT_EQ(table->currentQuery(), running);
    bool overlapped = false;
    EXPECT_TRUE(runEventLoopUntil(
        [&] {
            // Compared on every turn of the loop, so a second worker is noticed even if it is gone
            // again by the time the timer starts.
            overlapped |= table->currentQuery() != running;
            return timer->isActive();
        },
        answeredWithinMs));
    EXPECT_FALSE(overlapped);
    hub("delay 0");

    // Hidden, it asks no more.
    tabs->setCurrentWidget(page("Error Log"));
    // The wait above ended with the timer running, so leaving the page has to stop it.
    EXPECT_FALSE(table->querying());
    EXPECT_FALSE(timer->isActive());
}

TEST_F(GovernorServiceWindow, TheLogPagesFetchWhenFirstShownAndEveryFiveMinutes)
{
    dialog->show();
    for (const char* title : {"Temperature Log", "Impedance Log", "Error Log"}) {
        QWidget* tab = page(QLatin1String(title));
        ASSERT_TRUE(tab) << title;
        tabs->setCurrentWidget(tab);
        auto* log = tab->findChild<LogWidget*>();
        ASSERT_TRUE(log);
        auto* refresh = log->findChild<QTimer*>(QStringLiteral("refreshTimer"));
        ASSERT_TRUE(refresh);
        // Unlike the maintenance timer, this one already runs while the first fetch is still under
        // way.
        EXPECT_TRUE(refresh->isActive()) << title;
        EXPECT_EQ(refresh->interval(), LogWidget::RefreshIntervalMs);
        EXPECT_TRUE(log->fetching()) << title;
        // The governor writes its start-up into every log.
        EXPECT_TRUE(runEventLoopUntil([&] { return rowsHave(*log, 1, QStringLiteral("Start up Gov")); },
                                      answeredWithinMs))
            << title;
        EXPECT_EQ(log->horizontalHeaderItem(1)->text(), "LF1");
    }
    saveShot(dialog.data(), QStringLiteral("service-error-log"));

    // The timer fetches again while the page is hidden.
    QWidget* temperatures = page("Temperature Log");
    auto* log = temperatures->findChild<LogWidget*>();
    ASSERT_FALSE(temperatures->isVisible());
    // One new record with the values 41 and 42, which must come out as "41°C" in column 1 and
    // "42°C" in column 2.
    writeGovernorFile(QStringLiteral("Log/TemperatureLog.dat"),
                      logtest::record(TemperatureRecord, logtest::bytes({41, 42})), true);
    // Fires the timer's signal by name instead of waiting out the interval. The signal is private
    // to QTimer and cannot be emitted directly from here.
    ASSERT_TRUE(QMetaObject::invokeMethod(log->findChild<QTimer*>(QStringLiteral("refreshTimer")), "timeout"));
    EXPECT_TRUE(log->fetching());
    EXPECT_TRUE(runEventLoopUntil([&] { return rowsHave(*log, 1, QStringLiteral("41°C")); }, answeredWithinMs));
    // The added record stands in row 0, so the newest entry is at the top, and the start-up entry
    // must still be in the table beside it.
    EXPECT_EQ(log->item(0, 2)->text(), QStringLiteral("42°C"));
    EXPECT_TRUE(rowsHave(*log, 1, QStringLiteral("Start up Gov")));
}

TEST_F(GovernorServiceWindow, NotesLoadOnceSaveOnceAndHoldTheWindowWhileSaving)
{
    auto* editor = dialog->findChild<QPlainTextEdit*>(QStringLiteral("textEditNotes"));
    auto* save = dialog->findChild<QPushButton*>(QStringLiteral("pushButtonSaveNotes"));
    auto* message = dialog->findChild<QLabel*>(QStringLiteral("labelNotesMessage"));
    ASSERT_TRUE(editor && save && message);
    // The governor keeps an empty notes file, which it does not open for reading.
    EXPECT_EQ(editor->toPlainText(), "Loading Notes...");
    EXPECT_FALSE(save->isEnabled());
    dialog->show();
    ASSERT_TRUE(runEventLoopUntil([&] { return message->text() == "No notes present."; }, answeredWithinMs));
    EXPECT_EQ(editor->toPlainText(), QString());
    // Loading alone does not allow a save; the user has to change the text first.
    EXPECT_FALSE(save->isEnabled());

    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("HF3 ersetzt"));
    // Key clicks are ASCII; the rest comes as a paste would.
    editor->insertPlainText(QStringLiteral(", Lüfter geprüft"));
    EXPECT_TRUE(save->isEnabled());
    // Created after the load has finished, so the counts below cover the save alone.
    LoggedLines logged;
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::mouseClick(save, Qt::LeftButton);
    // Goes past the button, so saveNotes() itself must turn away a call made while a save is
    // running. Three requests in all, one save expected.
    dialog->saveNotes();
    EXPECT_FALSE(save->isEnabled());

    {
        // Must be in place before close(), which brings up a modal box that someone has to answer.
        testing::AnsweredBoxes boxes;
        dialog->close();
        EXPECT_TRUE(runEventLoopUntil([&] { return !boxes.titles.isEmpty(); }, 5000));
        EXPECT_EQ(boxes.titles, QStringList{"Notes"});
        EXPECT_EQ(boxes.texts, QStringList{"Your notes are still being saved to the device. Please wait."});
        EXPECT_EQ(boxes.icons, QList<QMessageBox::Icon>{QMessageBox::Critical});
    }
    // The refused close must leave the window both alive and on the screen.
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_TRUE(runEventLoopUntil([&] { return logged.count("Save Successful") > 0; }, answeredWithinMs));
    // Gives a wrongly queued second save time to show up in the log before the counts are
    // compared.
    QTest::qWait(200);
    EXPECT_EQ(logged.count("Worker: save notes"), 1);
    EXPECT_EQ(logged.count("Save Successful"), 1);
    QFile stored(governorFile(QStringLiteral("diagnosticNotes.txt")));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // The bytes on the device are compared as UTF-8; the umlauts would expose any other encoding.
    EXPECT_EQ(stored.readAll(), QStringLiteral("HF3 ersetzt, Lüfter geprüft").toUtf8());
    saveShot(dialog.data(), QStringLiteral("service-notes"));

    // A load does not hold the window.
    dialog->loadNotes();
    // The placeholder is back at once, which shows that the load is still running when the window
    // is closed.
    EXPECT_EQ(editor->toPlainText(), "Loading Notes...");
    dialog->close();
    EXPECT_TRUE(runEventLoopUntil([&] { return dialog.isNull(); }, 5000));
}

TEST_F(GovernorServiceWindow, SaveFollowsWhetherTheDeviceAnswersAndAFailedSaveSaysSo)
{
    auto* editor = dialog->findChild<QPlainTextEdit*>(QStringLiteral("textEditNotes"));
    auto* save = dialog->findChild<QPushButton*>(QStringLiteral("pushButtonSaveNotes"));
    auto* message = dialog->findChild<QLabel*>(QStringLiteral("labelNotesMessage"));
    dialog->show();
    ASSERT_TRUE(runEventLoopUntil([&] { return message->text() == "No notes present."; }, answeredWithinMs));

    ASSERT_EQ(hub("drop 1000000"), "ok drop 1000000");
    // Waits for the silence to be noticed, not just for the command to be accepted, since Save
    // follows what the polls found.
    ASSERT_TRUE(runEventLoopUntil([&] { return losk->governorSilentCount() >= 2; }, answeredWithinMs));
    // A few turns of the event loop let the window follow the count before the button is checked.
    QTest::qWait(50);
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("Gitter gereinigt"));
    EXPECT_FALSE(save->isEnabled());

    LoggedLines logged;
    // Called directly, because the disabled button offers no way to reach the failing save.
    dialog->saveNotes();
    ASSERT_TRUE(runEventLoopUntil([&] { return logged.count("Save Failed") > 0; }, answeredWithinMs));
    EXPECT_EQ(message->text(), "The notes could not be saved to the device.");
    // A failed save must not cost the user the text.
    EXPECT_EQ(editor->toPlainText(), "Gitter gereinigt");

    // Once the device answers again the notes can be saved again.
    ASSERT_EQ(hub("drop 0"), "ok drop 0");
    // No further typing is needed: the unsaved text is still there, so the device's return alone
    // enables the button.
    EXPECT_TRUE(runEventLoopUntil([&] { return save->isEnabled(); }, answeredWithinMs));
}

TEST_F(GovernorServiceWindow, TheWindowClosesWhenTheHubRemovesItsDevice)
{
    dialog->show();
    ASSERT_EQ(hub(std::string("remove ") + sim::SimNetwork::deviceName),
              std::string("ok removed ") + sim::SimNetwork::deviceName);
    EXPECT_TRUE(runEventLoopUntil([&] { return dialog.isNull(); }, answeredWithinMs));
    // The window must also leave the list of open windows, not merely be destroyed.
    EXPECT_TRUE(DiagnosticViewDialog::openDialogs().isEmpty());
}

// Answers the next clear-logs question with the button of that text.
void answerClearLogs(const char* text)
{
    // Has to be called before the click that opens the question. The text is captured as a pointer
    // and read later, so it must outlive this call, as a string literal does.
    testing::whenModal<ClearLogsDialog>([text](ClearLogsDialog* question) {
        for (QPushButton* button : question->findChildren<QPushButton*>())
            if (button->text() == QLatin1String(text))
                button->click();
    });
}

TEST_F(GovernorServiceWindow, ClearingTheLogsEmptiesThemOnTheGovernorAndClearsTheNotesOnlyWhenAsked)
{
    // The loudspeaker's shell runs inside the governor's root folder, whose "/dev"
    // the simulated hardware does not fill: its zero source is a file of zeros.
    const QString zeros = QDir(base.path()).filePath(QStringLiteral("governor/dev/zero"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(zeros).path()));
    {
        // The inner block closes the file, and so writes it out, before the shell reads from it.
        // One zero byte per log is taken, so 64 are plenty.
        QFile file(zeros);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(64, '\0'));
    }
    writeGovernorFile(QStringLiteral("diagnosticNotes.txt"), QByteArray("Mesh replaced"));
    writeGovernorFile(QStringLiteral("Log/ErrorLog.dat"),
                      logtest::record(TemperatureRecord, logtest::bytes({41, 42})), true);
    auto* editor = dialog->findChild<QPlainTextEdit*>(QStringLiteral("textEditNotes"));
    auto* message = dialog->findChild<QLabel*>(QStringLiteral("labelNotesMessage"));
    dialog->show();
    // The window asked for the notes while the test wrote them: once more.
    ASSERT_TRUE(runEventLoopUntil([&] { return editor->toPlainText() != "Loading Notes..."; }, answeredWithinMs));
    // This second load starts after the file was written, so its result no longer depends on which
    // came first.
    dialog->loadNotes();
    ASSERT_TRUE(runEventLoopUntil([&] { return editor->toPlainText() == "Mesh replaced"; }, answeredWithinMs));
    const QStringList logs = {QStringLiteral("Log/ErrorLog.dat"), QStringLiteral("Log/ImpedanceLog.dat"),
                              QStringLiteral("Log/TemperatureLog.dat")};
    // The shell empties a log before it writes its one zero byte: a log only
    // counts as cleared once it holds that byte.
    const auto cleared = [&] {
        // All three logs must hold exactly one zero byte; a missing, empty or still filled file
        // means not yet.
        for (const QString& log : logs) {
            QFile file(governorFile(log));
            if (!file.open(QIODevice::ReadOnly) || file.readAll() != QByteArray(1, '\0'))
                return false;
        }
        return true;
    };
    // Without this, the wait below could succeed although nothing had been cleared.
    ASSERT_FALSE(cleared()) << "the governor logs its start-up";

    // Set up first, since the question is modal and the click does not return until it is
    // answered.
    answerClearLogs("Ok");
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pushButtonClearLogs")), Qt::LeftButton);
    ASSERT_TRUE(runEventLoopUntil(cleared, answeredWithinMs));
    for (const char* tab : {"tempLogTab", "impedanceLogTab", "errorLogTab"})
        EXPECT_FALSE(dialog->findChild<QWidget*>(QLatin1String(tab))
                         ->findChild<QTimer*>(QStringLiteral("refreshTimer"))
                         ->isActive())
            << tab;
    // "Ok" clears the logs alone: the notes stay both on the governor and in the editor.
    EXPECT_TRUE(QFileInfo::exists(governorFile(QStringLiteral("diagnosticNotes.txt"))));
    EXPECT_EQ(editor->toPlainText(), "Mesh replaced");

    answerClearLogs("Clear Logs And Notes");
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pushButtonClearLogs")), Qt::LeftButton);
    // The window shows the notes as gone without waiting for the device; the file itself
    // disappears later, hence the wait below.
    EXPECT_EQ(message->text(), "No notes present.");
    EXPECT_TRUE(editor->toPlainText().isEmpty());
    EXPECT_TRUE(runEventLoopUntil([&] { return !QFileInfo::exists(governorFile(QStringLiteral("diagnosticNotes.txt"))); },
                                  answeredWithinMs));
}

TEST_F(GovernorServiceWindow, TheLedBoxesMakeTheIdleFlagsAndGlobalGatesTheOthers)
{
    dialog->show();
    auto* global = dialog->findChild<QCheckBox*>(QStringLiteral("checkBoxLEDGlobal"));
    ASSERT_TRUE(runEventLoopUntil([&] { return global->isEnabled(); }, answeredWithinMs))
        << "the flags the governor reported";
    const std::pair<const char*, int> boxes[] = {{"checkBoxLEDGlobal", 1},   {"checkBoxLEDPowerOn", 2},
                                                 {"checkBoxLEDIdentify", 4}, {"checkBoxLEDFault", 8},
                                                 {"checkBoxLEDLimit", 16},   {"checkBoxLEDClip", 32}};
    const auto box = [&](int index) { return dialog->findChild<QCheckBox*>(QLatin1String(boxes[index].first)); };
    // Waits until the governor itself reports the mask, so a box that merely changed on the screen
    // does not pass.
    const auto reported = [&](int mask) {
        return runEventLoopUntil(
            [&] {
                const QList<QPair<bool, int>> flags = losk->idleLedFlags();
                return !flags.isEmpty() && flags.front().first && flags.front().second == mask;
            },
            answeredWithinMs);
    };
    // The other boxes can be clicked only while Global is on.
    if (!global->isChecked())
        global->click();
    for (int i = 1; i < 6; ++i) {
        ASSERT_TRUE(box(i)->isEnabled()) << boxes[i].first;
        // A click toggles, so it is made just where the state differs. Odd indexes end up on (1, 3
        // and 5: Power On, Fault, Clip), even ones off.
        if (box(i)->isChecked() != (i % 2 == 1))
            box(i)->click();
    }
    // Global with the three odd boxes: 1 + 2 + 8 + 32 = 43.
    EXPECT_TRUE(reported(1 | 2 | 8 | 32));
    global->click();
    for (int i = 1; i < 6; ++i)
        EXPECT_FALSE(box(i)->isEnabled()) << boxes[i].first;
    // Turning Global off takes away its own bit and nothing else: 43 - 1 = 42, though the other
    // boxes are now disabled.
    EXPECT_TRUE(reported(2 | 8 | 32)) << "the others keep their states in the flags";
    saveShot(dialog.data(), QStringLiteral("service-led-options"));
}

} // namespace
} // namespace zok
