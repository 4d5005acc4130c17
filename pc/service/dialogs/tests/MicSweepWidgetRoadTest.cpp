// The acoustic measurement table against a simulated Losk loudspeaker on the
// simulated Dante network (hub, hardware with its SPI pipe, governor and
// bridge, each a process of its own), driven as a user would.
#include "service/dialogs/MicSweepWidget.h"

#include "devices/dante/DanteDeviceSpecificsMIRT.h"
#include "roadharness/GovernorStateFiles.h"
#include "service/MicSweepWorker.h"
#include "service/tests/road/LoskRoadFixture.h"
#include "testing/ModalWindows.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace zok {
namespace {

// The governor's writer saves a change within about a second.
constexpr int savedWithinMs = 8000;
// Channels count from 1 and table rows from 0, so channel 14 sits in row 13 and the tests subtract
// one wherever they pass from a channel to its row.
constexpr int channelCount = 14;

// The window's part around the table: its four buttons.
struct SweepPanel
{
    // The layout is installed on the window before the buttons are added, and adding them makes
    // them children of the window. They stay members all the same: declared after the window, they
    // are destroyed before it, and each takes itself off its parent so that the window deletes
    // none of them.
    SweepPanel() : layout(&window)
    {
        for (QPushButton* button : {&measure, &calibrate, &cancel, &toggle})
            layout.addWidget(button);
        cancel.setEnabled(false);
    }

    QWidget window;
    QVBoxLayout layout;
    QPushButton measure{QStringLiteral("Measure")};
    QPushButton calibrate{QStringLiteral("Calibrate")};
    QPushButton cancel{QStringLiteral("Cancel")};
    QPushButton toggle{QStringLiteral("Deselect All")};
};

QString statusOf(const MicSweepWidget& table, int row)
{
    const QTableWidgetItem* item = table.item(row, MicSweepWidget::ProgressColumn);
    return item ? item->text() : QString();
}

// Gives null for a cell without a widget as well as for one with another kind of widget. The tests
// use that null as a state of its own: a row that is not being measured, or has finished, has no
// bar.
QProgressBar* barOf(const MicSweepWidget& table, int row)
{
    return qobject_cast<QProgressBar*>(table.cellWidget(row, MicSweepWidget::ProgressColumn));
}

QRadioButton* soloOf(const MicSweepWidget& table, int row)
{
    QWidget* cell = table.cellWidget(row, MicSweepWidget::SoloColumn);
    return cell ? cell->findChild<QRadioButton*>() : nullptr;
}

void setChecked(MicSweepWidget& table, int channel, bool checked)
{
    // The item must exist, so the channel has to be between 1 and 14. Setting the state on the
    // item makes the table widget report the change, and the tests then expect the selection and
    // the toggle button's text to follow.
    table.item(channel - 1, MicSweepWidget::SweepColumn)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Puts the table and its panel on top of the simulated loudspeaker that LoskRoad brings up.
// governorMutesAllBut looks past the table at what the governor saved, so a solo is judged by its
// effect and not by the button.
class MicSweepRoad : public servicetest::LoskRoad
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LoskRoad::SetUp());
        table = std::make_unique<MicSweepWidget>(&panel.window, device, &panel.measure, &panel.calibrate,
                                                 &panel.cancel, &panel.toggle);
        // Index 0 puts the table above the buttons. The layout makes it a child of the window, but
        // the unique pointer still deletes it, so it has to go before the window does.
        panel.layout.insertWidget(0, table.get());
        panel.window.resize(520, 560);
        panel.window.show();
    }

    void TearDown() override
    {
        // Deleting the table while a channel is soloed raises a message, for example when a test
        // stopped half way, so the boxes must be watched before the reset.
        testing::AnsweredBoxes boxes;
        table.reset();
        LoskRoad::TearDown();
    }

    // Whether the governor's newest current state mutes exactly the outputs
    // other than the soloed one (0: none muted).
    bool governorMutesAllBut(int soloed)
    {
        // The parameter ids are looked up once and kept, with channel 1 at index 0. Once they are
        // all there losk is not touched any more, so a later call works even when the loudspeaker
        // object is gone.
        if (muteIds.empty())
            for (int channel = 1; channel <= channelCount; ++channel) {
                int group = 0;
                int id = 0;
                Param definition;
                if (!losk->outputMuteParameter(group, id, definition, channel))
                    return false;
                muteIds.push_back(id);
            }
        return testing::runEventLoopUntil(
            [&] {
                for (int channel = 1; channel <= channelCount; ++channel) {
                    quint32 word = 0;
                    if (!road::newestApplicationWord(base.path(), muteIds[size_t(channel - 1)], word))
                        return false;
                    // With 3 soloed, channels 1, 2 and 4 to 14 must be muted and 3 must be open;
                    // with 0 none may be muted. Both directions are compared, so one mute too many
                    // counts as much as one missing.
                    const bool muted = soloed != 0 && channel != soloed;
                    if ((word != 0) != muted)
                        return false;
                }
                return true;
            },
            savedWithinMs);
    }

    SweepPanel panel;
    std::unique_ptr<MicSweepWidget> table;
    std::vector<int> muteIds;
};

TEST_F(MicSweepRoad, TheTableListsEveryChannelAndItsSelectionPicksWhatIsMeasured)
{
    ASSERT_EQ(table->rowCount(), channelCount);
    ASSERT_EQ(table->columnCount(), 3);
    const QStringList headers{QStringLiteral("LF1"), QStringLiteral("LF2"), QStringLiteral("MF1"), QStringLiteral("MF2"),
                              QStringLiteral("MF3"), QStringLiteral("MF4"), QStringLiteral("HF1"), QStringLiteral("HF2"),
                              QStringLiteral("HF3"), QStringLiteral("HF4"), QStringLiteral("HF5"), QStringLiteral("HF6"),
                              QStringLiteral("HF7"), QStringLiteral("HF8")};
    for (int row = 0; row < channelCount; ++row) {
        EXPECT_EQ(table->verticalHeaderItem(row)->text(), headers[row]);
        EXPECT_EQ(statusOf(*table, row), QStringLiteral("Not Started"));
        EXPECT_EQ(table->item(row, MicSweepWidget::SweepColumn)->checkState(), Qt::Checked);
        EXPECT_TRUE(soloOf(*table, row));
    }
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("Solo"));
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("Sweep"));
    EXPECT_EQ(table->horizontalHeaderItem(2)->text(), QStringLiteral("Progress"));
    // Only the Mirt line calibrates.
    EXPECT_TRUE(panel.calibrate.isHidden());
    saveShot(&panel.window, QStringLiteral("mic-sweep-table"));

    for (int channel = 1; channel <= channelCount; ++channel)
        setChecked(*table, channel, false);
    EXPECT_EQ(panel.toggle.text(), QStringLiteral("Select All"));
    {
        testing::AnsweredBoxes boxes;
        QTest::mouseClick(&panel.measure, Qt::LeftButton);
        EXPECT_EQ(boxes.titles, QStringList{QStringLiteral("No Channels Selected")});
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("You must select at least one channel to continue.")});
    }
    EXPECT_FALSE(table->isRunning());
    QTest::mouseClick(&panel.toggle, Qt::LeftButton);
    EXPECT_EQ(panel.toggle.text(), QStringLiteral("Deselect All"));
    for (int row = 0; row < channelCount; ++row)
        EXPECT_EQ(table->item(row, MicSweepWidget::SweepColumn)->checkState(), Qt::Checked);
    QTest::mouseClick(&panel.toggle, Qt::LeftButton);
    EXPECT_EQ(panel.toggle.text(), QStringLiteral("Select All"));

    for (const int channel : {5, 2, 9})
        setChecked(*table, channel, true);
    // The selection keeps the order of ticking until Measure sorts it, so 5, 2, 9 becomes 2, 5, 9
    // after the click.
    EXPECT_EQ(table->selection(), (QVector<int>{5, 2, 9}));
    QTest::mouseClick(&panel.measure, Qt::LeftButton);
    EXPECT_EQ(table->selection(), (QVector<int>{2, 5, 9}));
    EXPECT_TRUE(table->isRunning());
    EXPECT_FALSE(panel.measure.isEnabled());
    EXPECT_TRUE(panel.cancel.isEnabled());
    for (int row = 0; row < channelCount; ++row) {
        // Rows 1, 4 and 8 are channels 2, 5 and 9. Just these get a bar, while the tick boxes of
        // all rows are locked during the run.
        const bool measured = row == 1 || row == 4 || row == 8;
        EXPECT_EQ(barOf(*table, row) != nullptr, measured) << row;
        EXPECT_FALSE(table->item(row, MicSweepWidget::SweepColumn)->flags() & Qt::ItemIsEnabled);
    }
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return !table->isRunning(); }, 120000));
    EXPECT_TRUE(panel.measure.isEnabled());
    EXPECT_FALSE(panel.cancel.isEnabled());
    EXPECT_TRUE(table->item(0, MicSweepWidget::SweepColumn)->flags() & Qt::ItemIsEnabled);
}

// The worker's reports as the table shows them, the loudspeaker's numbers
// taken whatever they are.
TEST_F(MicSweepRoad, StepReportsMoveTheBarsAndEndInPassedOrFailed)
{
    // The worker is not started; its report methods are called directly and the spy records what
    // they emit. It is given 1 and 2, yet the reports below name 3, 4 and 5 and still come
    // through.
    MicSweepWorker worker(device, {1, 2});
    QSignalSpy reports(&worker, &MicSweepWorker::progressChanged);
    worker.reportStepProgress(3, 2, 40, true);
    worker.reportStepProgress(3, 1, 100, true);
    worker.reportStepProgress(4, 0, 7, true);
    worker.reportStepProgress(5, 2, 90, false);
    worker.reportProgress(42.9f);
    // Five calls give six reports. The 0 in the second argument for channel 4 emits -1 ahead of
    // its 7, the call with false for channel 5 turns 90 into 0, and the overall 42.9 is cut to 42
    // and sent under channel 0.
    const QList<QList<QVariant>> expected{{3, 40}, {3, 100}, {4, -1}, {4, 7}, {5, 0}, {0, 42}};
    ASSERT_EQ(reports.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(reports[i], expected[i]) << i;

    // A bar for each row, as a running measurement has them.
    for (int row = 0; row < channelCount; ++row) {
        table->setItem(row, MicSweepWidget::ProgressColumn, new QTableWidgetItem);
        table->setCellWidget(row, MicSweepWidget::ProgressColumn, new QProgressBar);
    }
    table->setProgress(3, 40);
    EXPECT_EQ(barOf(*table, 2)->value(), 40);
    table->setProgress(3, 100);
    EXPECT_EQ(statusOf(*table, 2), QStringLiteral("Passed"));
    EXPECT_EQ(table->item(2, 2)->background().color(), QColor(128, 255, 128));
    // The -1 ends the row as Failed and removes its bar; the 7 that follows, as in the worker's
    // pair above, must not revive it.
    table->setProgress(4, -1);
    table->setProgress(4, 7);
    EXPECT_EQ(statusOf(*table, 3), QStringLiteral("Failed"));
    EXPECT_EQ(table->item(3, 2)->background().color(), QColor(255, 60, 60));
    EXPECT_EQ(barOf(*table, 3), nullptr);
    // What the loudspeaker may send besides: no row, or no value a bar takes.
    for (const auto& report : std::vector<std::pair<int, int>>{{-3, 100}, {15, -1}, {999, 5}, {5, 255}, {5, -77}})
        table->setProgress(report.first, report.second);
    // The bar of channel 5 still has the -1 a new QProgressBar starts with, since 255 and -77 lie
    // outside its range of 0 to 100 and leave it alone.
    EXPECT_EQ(barOf(*table, 4)->value(), -1);
    // Channel 0 stands for the whole table: bars still present move to 55, and the finished row 2
    // keeps its text.
    table->setProgress(0, 55);
    EXPECT_EQ(barOf(*table, 0)->value(), 55);
    EXPECT_EQ(barOf(*table, 13)->value(), 55);
    EXPECT_EQ(statusOf(*table, 2), QStringLiteral("Passed"));
    table->setProgress(0, -1);
    for (int row = 0; row < channelCount; ++row)
        EXPECT_EQ(statusOf(*table, row), QStringLiteral("Failed")) << row;
}

TEST_F(MicSweepRoad, CancelStopsARunningSweepAndTheButtonsReturn)
{
    for (const int channel : {1, 3, 4, 6, 7, 8, 10, 11, 12, 13, 14})
        setChecked(*table, channel, false);
    QTest::mouseClick(&panel.measure, Qt::LeftButton);
    ASSERT_TRUE(table->isRunning());
    // The first channel's sweep under way (its bar moved, or it already
    // passed) leaves the other two to run while the cancel comes.
    ASSERT_TRUE(testing::runEventLoopUntil(
        [&] {
            const QProgressBar* bar = barOf(*table, 1);
            // A new bar stands at -1, so 0 or more shows that a first report has arrived; no bar
            // means the row has finished.
            return !bar || bar->value() >= 0;
        },
        20000));
    ASSERT_TRUE(table->isRunning()) << "the sweep ended before it could be cancelled";
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(&panel.cancel, Qt::LeftButton);
    // The click must come back within a second, so the cancel may not wait for the sweep to end.
    // The statuses are then read before any more events run, while the worker gets two more
    // seconds to stop.
    EXPECT_LT(clock.elapsed(), 1000);
    for (int row = 0; row < channelCount; ++row)
        EXPECT_EQ(statusOf(*table, row), row == 1 || row == 4 || row == 8 ? QStringLiteral("Aborted")
                                                                           : QStringLiteral("Not Started"))
            << row;
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return !table->isRunning(); }, 2000));
    EXPECT_TRUE(panel.measure.isEnabled());
    EXPECT_FALSE(panel.cancel.isEnabled());
    EXPECT_TRUE(table->item(1, MicSweepWidget::SweepColumn)->flags() & Qt::ItemIsEnabled);
}

TEST_F(MicSweepRoad, SoloMutesTheOtherOutputsAndClosingUnsolos)
{
    QTest::mouseClick(soloOf(*table, 2), Qt::LeftButton);
    EXPECT_TRUE(soloOf(*table, 2)->isChecked());
    EXPECT_TRUE(governorMutesAllBut(3));
    // Another channel moves the solo.
    QTest::mouseClick(soloOf(*table, 6), Qt::LeftButton);
    EXPECT_FALSE(soloOf(*table, 2)->isChecked());
    EXPECT_TRUE(governorMutesAllBut(7));
    QTest::mouseClick(soloOf(*table, 6), Qt::LeftButton);
    EXPECT_FALSE(soloOf(*table, 6)->isChecked());
    EXPECT_TRUE(governorMutesAllBut(0));

    QTest::mouseClick(soloOf(*table, 2), Qt::LeftButton);
    // Ends the test unless the mutes were saved, since otherwise the last check could pass on a
    // state in which nothing had been muted yet.
    ASSERT_TRUE(governorMutesAllBut(3));
    {
        testing::AnsweredBoxes boxes;
        table.reset();
        EXPECT_EQ(boxes.titles, QStringList{QStringLiteral("Soloed Channels")});
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Channel 3 is soloed. It will now be unsoloed.")});
    }
    // The PC goes at once: only an unmute that reached the governor while the
    // table was closing can show.
    losk.reset();
    pc.reset();
    // The ids kept from the earlier calls are enough here, as the saved state is read from under
    // the base folder.
    EXPECT_TRUE(governorMutesAllBut(0));
}

// A Mirt-line module calibrates; the question answered Cancel starts nothing.
TEST(MicSweepMirt, CalibrateIsOfferedAndCancelledCalibrationStartsNothing)
{
    DanteDevice device(QStringLiteral("Mirt-1"), QStringLiteral("Mirt-1"), QStringLiteral("00:1d:c1:00:00:22"));
    const DanteDeviceSpecificsMIRT prototype;
    device.setSpecifics(&prototype);
    SweepPanel panel;
    {
        MicSweepWidget table(&panel.window, &device, &panel.measure, &panel.calibrate, &panel.cancel, &panel.toggle);
        panel.window.show();
        EXPECT_EQ(table.rowCount(), 22);
        EXPECT_EQ(table.verticalHeaderItem(2)->text(), QStringLiteral("MF1"));
        EXPECT_EQ(table.verticalHeaderItem(8)->text(), QStringLiteral("HF1"));
        EXPECT_FALSE(panel.calibrate.isHidden());
        QStringList questions;
        // Registered before the click, since the question is modal and the click returns after it
        // was answered.
        testing::whenModal<QMessageBox>([&](QMessageBox* box) {
            questions << box->windowTitle() << box->text();
            box->button(QMessageBox::Cancel)->click();
        });
        QTest::mouseClick(&panel.calibrate, Qt::LeftButton);
        ASSERT_EQ(questions.size(), 2);
        EXPECT_EQ(questions[0], QStringLiteral("Perform calibration"));
        EXPECT_EQ(questions[1], QStringLiteral("Are you sure you want to calibrate the acoustic measurements?  This "
                                               "should only be done after you have replaced a driver in the speaker "
                                               "as it will permanently overwrite the reference curve."));
        EXPECT_FALSE(table.isRunning());
        EXPECT_TRUE(panel.calibrate.isEnabled());
        EXPECT_EQ(statusOf(table, 0), QStringLiteral("Not Started"));
    }
}

} // namespace
} // namespace zok
