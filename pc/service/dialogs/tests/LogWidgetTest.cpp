// The record-log viewer in its device form (over a device record of the Dante
// layer) and its file form, and the question before the logs are cleared.
#include "service/dialogs/LogWidget.h"

#include "core/WorkspaceSettings.h"
#include "core/tests/SettingsFixture.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteDeviceSpecificsMIRT.h"
#include "devices/dante/DanteSpecificsPrototypes.h"
#include "gui/FileDialogs.h"
#include "service/dialogs/ClearLogsDialog.h"
#include "service/tests/LogRecordBytes.h"
#include "testing/ModalWindows.h"
#include "testing/ShotFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace zok {
namespace {

using logtest::bytes;
using logtest::record;

// The tests feed raw log bytes to a viewer and read the result back from its table cells, so they
// cover decoding and display together.
class LogViewer : public SettingsFixture
{
protected:
    // gtest calls this once before the first test of the suite, so the device models are
    // registered before any test depends on them.
    static void SetUpTestSuite() { registerDeviceSpecificsPrototypes(); }

    void TearDown() override
    {
        // The chooser set by answerFiles() outlasts the test that set it, so it is taken out again
        // here. A later test would otherwise be answered with a path in a folder that is gone.
        setFileDialogChooser(nullptr);
        SettingsFixture::TearDown();
    }

    template <class Specifics>
    static std::unique_ptr<DanteDevice> deviceWith(const QString& name)
    {
        auto device = std::make_unique<DanteDevice>(name, name, QStringLiteral("id-") + name);
        const Specifics prototype;
        device->setSpecifics(&prototype);
        return device;
    }

    static QString cell(const QTableWidget& table, int row, int column)
    {
        // QTableWidget returns null for a cell that was never filled. Such a cell reads as an
        // empty string here, so an expected empty text also matches a cell without an item.
        const QTableWidgetItem* item = table.item(row, column);
        return item ? item->text() : QString();
    }

    static QStringList headers(const QTableWidget& table)
    {
        QStringList labels;
        for (int i = 0; i < table.columnCount(); ++i)
            labels << table.horizontalHeaderItem(i)->text();
        return labels;
    }

    static void answerFiles(const QString& path)
    {
        // The path is captured by value because the chooser is called long after this function has
        // returned. An empty path plays the part of a cancelled prompt.
        setFileDialogChooser([path](const FileDialogRequest&) { return path; });
    }

    QTemporaryDir folder;
};

TEST_F(LogViewer, RecordsShowNewestFirstWithTheTextsOfTheirTypes)
{
    // The last argument is the second of the time stamp, so the records run from oldest to newest.
    // Nine go in and eight rows come out, because the unknown type 42 gets no row. The record of
    // second n then stands in row 8 - n: the temperature record (8) in row 0, the first start (1)
    // in row 7.
    const QByteArray log = record(GovernorStartRecord, {}, 1) + record(DanteStartRecord, {}, 2)
                           + record(Dsp1StartRecord, {}, 3) + record(Dsp2StartRecord, {}, 4)
                           + record(Dsp3StartRecord, {}, 5)
                           + record(FaultRecord, bytes({0x50, 0, 0, 0, 0x02, 0, 0, 0, 0x09, 0, 0, 0}), 6)
                           + record(ImpedanceRecord, bytes({0, 0x80, 0, 0x81, 7, 12}), 7)
                           + record(TemperatureRecord, {}, 8) + record(42, bytes({1, 2}), 9);
    LogWidget view(nullptr, QString());
    view.logReceived(true, log);
    // Fatal, because the background checks below dereference items that would be null in a shorter
    // table.
    ASSERT_EQ(view.rowCount(), 8);
    EXPECT_EQ(view.columnCount(), 1 + LogWidget::FileFormColumns);

    // A typed record without payload is a row without values.
    EXPECT_EQ(cell(view, 0, 1), QString());
    // Each column takes two bytes and shows the second one: 7, 12 reads as 12. The values 0x80 and
    // 0x81 are shown as words instead of numbers.
    EXPECT_EQ(cell(view, 1, 1), "Low");
    EXPECT_EQ(cell(view, 1, 2), "Muted");
    EXPECT_EQ(cell(view, 1, 3), "12");
    // Each column takes four bytes, and the texts of several set bits are joined with a comma. In
    // the third column 0x09 is 0x01 for "Amp Fault" plus 0x08 for "Amp Mute On". The value 0x02 in
    // the second column counts as a pass and leaves the cell without a fill.
    EXPECT_EQ(cell(view, 2, 1), "Temp Fault, DSP Unresponsive");
    EXPECT_EQ(view.item(2, 1)->background().color(), QColor(255, 60, 60));
    EXPECT_EQ(cell(view, 2, 2), "Pass");
    EXPECT_EQ(view.item(2, 2)->background().style(), Qt::NoBrush);
    EXPECT_EQ(cell(view, 2, 3), "Amp Fault, Amp Mute On");
    const QStringList starts{"Start up DSP3", "Start up DSP2", "Start up DSP1", "Start up Dived", "Start up Gov"};
    for (int i = 0; i < starts.size(); ++i)
        EXPECT_EQ(cell(view, 3 + i, 1), starts[i]);
    const QDateTime first(QDate(2026, 12, 28), QTime(10, 20, 1), Qt::UTC);
    // The record's time is in UTC and shown as local time. The expected text goes through the same
    // conversion and locale, so the test holds in any time zone.
    EXPECT_EQ(cell(view, 7, 0), QLocale().toString(first.toLocalTime(), QLocale::LongFormat));
}

TEST_F(LogViewer, ALongDamagedLogIsReadWhole)
{
    // Every record behind a stray byte and a header whose check fails.
    QByteArray damaged = record(TemperatureRecord, bytes({20}));
    // Bytes 14 and 15 of the 16-byte header hold the check. Flipping one bit there leaves the
    // type, length and payload intact, so the check alone decides that the record is dropped.
    damaged[15] = char(damaged[15] ^ 0x40);
    QByteArray log;
    const int records = 50000;
    // The modulo keeps the seconds within 0 to 59, however many records are made.
    for (int i = 0; i < records; ++i)
        log += bytes({0xA5}) + damaged + record(GovernorStartRecord, {}, i % 60);
    LogWidget view(nullptr, QString());
    view.logReceived(true, log);
    ASSERT_EQ(view.rowCount(), records);
    EXPECT_EQ(cell(view, 0, 1), "Start up Gov");
    EXPECT_EQ(cell(view, records - 1, 1), "Start up Gov");
}

TEST_F(LogViewer, TemperaturesFillTheDriverColumnsOrWidenTheFileForm)
{
    QByteArray temperatures(24, char(30));
    temperatures[0] = char(21);
    // -128 is shown as a dash and not as a temperature.
    temperatures[1] = char(-128);
    const QByteArray log = record(TemperatureRecord, temperatures);

    const auto mirt = deviceWith<DanteDeviceSpecificsMIRT>("Mirt-1");
    LogWidget device(nullptr, mirt.get(), QStringLiteral("TemperatureLog.dat"), nullptr);
    device.logReceived(true, log);
    // One time stamp and 22 drivers. The log carries 24 values, so the last two have no column in
    // the device form.
    EXPECT_EQ(device.columnCount(), 23);
    EXPECT_EQ(headers(device).mid(0, 4), (QStringList{"Timestamp", "LF1", "LF2", "MF1"}));
    EXPECT_EQ(headers(device).last(), "HF14");
    EXPECT_EQ(cell(device, 0, 1), QStringLiteral("21°C"));
    EXPECT_EQ(cell(device, 0, 2), "-");
    EXPECT_EQ(cell(device, 0, 22), QStringLiteral("30°C"));

    LogWidget file(nullptr, QString());
    file.logReceived(true, log);
    // Without a known model the columns follow the data: 24 values and the time stamp make 25, and
    // the headers are plain numbers.
    EXPECT_EQ(file.columnCount(), 25);
    EXPECT_EQ(headers(file).last(), "24");
    EXPECT_EQ(cell(file, 0, 24), QStringLiteral("30°C"));

    // An identity record first fixes the columns to the model's drivers.
    const LogIdentity losk{logtest::makerId, logtest::loskId, QStringLiteral("Losk-1")};
    LogWidget identified(nullptr, QString());
    // The identity has to stand in front of the log to name the columns. It makes no row of its
    // own, so one row is left, with 14 drivers and the time stamp making 15 columns.
    identified.logReceived(true, losk.record(QDateTime::currentDateTimeUtc()) + log);
    EXPECT_EQ(identified.columnCount(), 15);
    EXPECT_EQ(headers(identified).mid(1, 3), (QStringList{"LF1", "LF2", "MF1"}));
    EXPECT_EQ(headers(identified).last(), "HF8");
    EXPECT_EQ(identified.rowCount(), 1);
}

TEST_F(LogViewer, AnExportCarriesTheIdentityAndImportsIntoTheViewer)
{
    const auto losk = deviceWith<DanteDeviceSpecificsLosk>(QStringLiteral("Gehäuse-ü"));
    LogWidget device(nullptr, losk.get(), QStringLiteral("ErrorLog.dat"), nullptr);

    testing::AnsweredBoxes boxes;
    // Nothing is loaded yet and no file answer has been set: the export has to refuse with a
    // message before it needs a path.
    device.exportLog();
    EXPECT_EQ(boxes.titles, QStringList{"No Logs"});
    EXPECT_EQ(boxes.texts, QStringList{"You cannot export the log file because nothing was loaded."});

    const QByteArray log = record(GovernorStartRecord) + record(FaultRecord, bytes({0x01, 0, 0, 0}));
    device.logReceived(true, log);
    const QString path = folder.filePath(QStringLiteral("losk.zoklog"));
    answerFiles(path);
    device.exportLog();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray exported = file.readAll();
    // Counted in UTF-8 bytes, not characters: the two umlauts take two bytes each, so the nine
    // characters make 11 bytes. The length in the header is then 17 + 11 = 28, and the log itself
    // starts at 16 + 28 = 44.
    const int nameBytes = QStringLiteral("Gehäuse-ü").toUtf8().size();
    EXPECT_EQ(exported.left(6), bytes({0xA5, 0xC3, 0, 17 + nameBytes, 255, 0}));
    // The check is stored with its high byte first and is compared with one computed anew from the
    // exported header.
    EXPECT_EQ(quint16((quint8(exported[14]) << 8) | quint8(exported[15])), logHeaderCheck(exported.constData()));
    EXPECT_EQ(exported.mid(16 + 17 + nameBytes), log);

    QDialog viewer;
    viewer.setWindowTitle(QStringLiteral("Zok Log: losk.zoklog"));
    // Owned by the dialog as its parent, so it is not deleted here. The title is set beforehand
    // because the import appends the device name to it.
    auto* shown = new LogWidget(&viewer, QString());
    new QVBoxLayout(&viewer);
    viewer.layout()->addWidget(shown);
    // The chooser still answers with the path of the export above, so this reads back the very
    // file that was just written.
    shown->importLog();
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Zok Log: losk.zoklog - Gehäuse-ü"));
    EXPECT_EQ(headers(*shown).mid(1, 3), (QStringList{"LF1", "LF2", "MF1"}));
    EXPECT_EQ(cell(*shown, 0, 1), "Amp Fault");
    EXPECT_EQ(cell(*shown, 1, 1), "Start up Gov");

    // A re-export of the file form writes the file as it came.
    const QString again = folder.filePath(QStringLiteral("again.zoklog"));
    answerFiles(again);
    shown->exportLog();
    QFile copy(again);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), exported);

    // A file that cannot be read shows the failure; a cancelled prompt keeps the log.
    answerFiles(QString());
    shown->importLog();
    EXPECT_EQ(cell(*shown, 0, 1), "Amp Fault");
    answerFiles(folder.filePath(QStringLiteral("missing.zoklog")));
    shown->importLog();
    EXPECT_EQ(cell(*shown, 0, 0), "Failed to receive log file");
    // A failed import also drops the log held before, unlike the cancelled prompt, which leaves it
    // in place.
    EXPECT_TRUE(shown->logData().isEmpty());
}

TEST_F(LogViewer, CtrlCCopiesTheSelectionWithItsHeaders)
{
    LogWidget view(nullptr, QString());
    view.logReceived(true, record(ImpedanceRecord, bytes({0, 5, 0, 6}), 1) + record(ImpedanceRecord, bytes({0, 7, 0, 8}), 2));
    view.show();
    QClipboard* clipboard = QApplication::clipboard();

    view.setRangeSelected(QTableWidgetSelectionRange(0, 1, 0, 1), true);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    // Row 0 holds the newer record with 7 and 8. The first line of the copied text is the column
    // header, which here is the plain number 1.
    EXPECT_EQ(clipboard->text(), "1\r\n7");

    // setRangeSelected() adds to the selection, so the old one is cleared first.
    view.clearSelection();
    view.setRangeSelected(QTableWidgetSelectionRange(0, 1, 1, 2), true);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "1\t2\r\n7\t8\r\n5\t6");

    // The selection is still there, so only the extra Shift can keep this text from being
    // replaced.
    clipboard->setText(QStringLiteral("kept"));
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(clipboard->text(), "kept");
}

TEST_F(LogViewer, OnlyATemperatureLogIsDecodedAgainInTheNewUnit)
{
    const auto losk = deviceWith<DanteDeviceSpecificsLosk>(QStringLiteral("Losk-1"));
    const QByteArray log = record(TemperatureRecord, bytes({21, 30}));
    // Both viewers get the same temperature record and differ only in the file name they were
    // opened with, so the name alone decides which one follows the unit.
    LogWidget temperature(nullptr, losk.get(), QStringLiteral("TemperatureLog.dat"), nullptr);
    LogWidget errors(nullptr, losk.get(), QStringLiteral("ErrorLog.dat"), nullptr);
    temperature.logReceived(true, log);
    errors.logReceived(true, log);
    EXPECT_EQ(cell(temperature, 0, 1), QStringLiteral("21°C"));

    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("metric"), false);
    // The callbacks are called directly, so the test does not depend on when the settings notify
    // their listeners. 21 °C becomes 21 * 1.8 + 32 = 69.8, and 30 °C becomes 86, shown without a
    // decimal.
    temperature.changeListenerCallback(WorkspaceSettings::instance());
    errors.changeListenerCallback(WorkspaceSettings::instance());
    EXPECT_EQ(cell(temperature, 0, 1), QStringLiteral("69.8°F"));
    EXPECT_EQ(cell(temperature, 0, 2), QStringLiteral("86°F"));
    EXPECT_EQ(cell(errors, 0, 1), QStringLiteral("21°C"));
}

TEST_F(LogViewer, TheClearLogsQuestionTellsWhichWasChosen)
{
    struct Case
    {
        const char* button;
        int mode;
        int result;
    };
    for (const Case& c : {Case{"Ok", 1, QDialog::Accepted}, Case{"Cancel", 0, QDialog::Rejected},
                          Case{"Clear Logs And Notes", 2, QDialog::Accepted}}) {
        ClearLogsDialog dialog(nullptr);
        // A value that none of the answers uses. Without it, the 0 expected after Cancel could be
        // left over instead of set by the dialog.
        dialog.clearMode = -1;
        EXPECT_EQ(dialog.windowTitle(), "Clear Logs");
        QPushButton* chosen = nullptr;
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            // Cancel must be the default button and the only one, so that the Enter key does not
            // clear anything.
            EXPECT_EQ(button->isDefault(), button->text() == "Cancel") << button->text().toStdString();
            EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
            if (button->text() == QLatin1String(c.button))
                chosen = button;
        }
        ASSERT_TRUE(chosen) << c.button;
        // exec() blocks until the dialog closes, so the click is queued beforehand and runs inside
        // the dialog's own event loop. Capturing by reference works because exec() is called in
        // the same pass of the loop, while the dialog and the chosen button still exist.
        QTimer::singleShot(0, [&] {
            saveShot(&dialog, QStringLiteral("clear-logs"));
            chosen->click();
        });
        EXPECT_EQ(dialog.exec(), c.result) << c.button;
        EXPECT_EQ(dialog.clearMode, c.mode) << c.button;
    }
}

} // namespace
} // namespace zok
