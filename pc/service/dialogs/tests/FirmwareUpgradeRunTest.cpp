// The Firmware Manager's Tarix stabilisation plans and its upgrade run: Tarix
// amplifiers as records in a temporary machine-wide folder, demo modules in the
// Dante layer's live table, real workers on their threads.
#include "service/dialogs/FirmwareUpgradeDialog.h"

#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/tests/FirmwareTestSupport.h"
#include "devices/tarix/TarixDevice.h"
#include "devices/dante/tests/yub/YubTestSupport.h"
#include "gui/LoadedFormDialog.h"
#include "network/services/NetworkLogWindow.h"
#include "network/tests/manager/ParameterManagerFixture.h"
#include "resources/Resources.h"
#include "service/services/DanteThreadItem.h"
#include "testing/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zok {
namespace {

using testing::runEventLoopUntil;

class RunLosk : public YubProductClass<RunLosk, DanteDeviceSpecificsLosk>
{
public:
    bool firmwarePackageMatches(const QString& path) override { return path.endsWith(QLatin1String("fits.zokfw")); }
};

// Its upgrade waits until it is cancelled.
class WaitingLosk : public YubProductClass<WaitingLosk, DanteDeviceSpecificsLosk>
{
public:
    bool firmwarePackageMatches(const QString& path) override { return path.endsWith(QLatin1String("fits.zokfw")); }
    int upgradeFirmware(const QString&, DanteThreadItem* item) override
    {
        while (!item->isCancelled())
            item->waitForReply(10);
        return 0;
    }
};

// A Tarix amplifier known only by its record: it tells its identity and fails any
// transfer at once, for want of an address.
struct TarixRecord
{
    TarixRecord(quint32 mac, quint16 model, quint16 firmware, quint16 level, const QString& name)
    {
        auto* connection = new TarixConnection(0x12340000, 1, 0x7F000002, 0x7F000001, mac, 1, name, "Tovra");
        connection->identity().deviceName = name;
        connection->identity().modelName = QStringLiteral("Model%1").arg(model);
        connection->identity().modelNumber = model;
        connection->identity().firmwareVersion = firmware;
        connection->identity().hardwareLevel = level;
        endpoint = std::make_unique<TarixDeviceT>(connection);
        device = std::make_unique<TarixDevice>(endpoint.get());
    }
    ~TarixRecord()
    {
        device.reset();
        endpoint.reset();
    }

    std::unique_ptr<TarixDeviceT> endpoint;
    std::unique_ptr<TarixDevice> device;
};

QStringList logLines(NetworkLogWindow& log)
{
    QStringList lines;
    for (const NetworkLogWindow::Line& line : log.takeLines())
        lines.append(line.text);
    return lines;
}

class FirmwareUpgradeRunTest : public pmtest::ManagerFixture
{
protected:
    static void SetUpTestSuite() { initSonoplexisResources(); }

    void SetUp() override
    {
        ManagerFixture::SetUp();
        ASSERT_TRUE(system.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, system.path());
        machineFolder = system.filePath("Zok Sonoplexis");
        ASSERT_TRUE(QDir().mkpath(machineFolder));
        form = loadForm(QStringLiteral(":/sonoplexisUiFiles/dialogs/firmwareUpgradeDialog/firmwareUpgradeForm.ui"),
                        nullptr);
        ASSERT_NE(form, nullptr);
        upgrade = std::make_unique<FirmwareUpgradeDialog>(form, nullptr);
        upgrade->setQuestionSeam([this](const QString& title, const QString& text) {
            questions.append(title + QLatin1Char('|') + text);
            return answer;
        });
        tree = form->findChild<QTreeWidget*>("treeDevices");
        ASSERT_NE(tree, nullptr);
    }

    void TearDown() override
    {
        upgrade.reset();
        delete form;
        amps.clear();
        ManagerFixture::TearDown();
    }

    void writePackage(const QString& name)
    {
        QFile file(QDir(machineFolder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("package");
    }

    TarixDevice* addAmp(quint16 model, quint16 firmware, quint16 level = 1010)
    {
        const auto mac = quint32(0x0A0B0C00 + amps.size());
        amps.push_back(std::make_unique<TarixRecord>(mac, model, firmware, level,
                                                     QStringLiteral("Amp%1").arg(amps.size() + 1)));
        upgrade->deviceAdded(amps.back()->device.get());
        return amps.back()->device.get();
    }

    QTreeWidgetItem* rowOf(const node::BaseNode* device) const
    {
        const int index = upgrade->rowOfDevice(device);
        return index < 0 ? nullptr : tree->topLevelItem(index);
    }

    // Through the command line's pair with a device nobody has: the file is chosen
    // and nothing starts.
    void chooseFile(const QString& path)
    {
        upgrade->setAutomaticUpgrade(QStringLiteral("nobody"), path);
        upgrade->handleAutoUpgradeTimer();
    }

    QTemporaryDir system;
    QString machineFolder;
    QWidget* form = nullptr;
    std::unique_ptr<FirmwareUpgradeDialog> upgrade;
    QTreeWidget* tree = nullptr;
    std::vector<std::unique_ptr<TarixRecord>> amps;
    QStringList questions;
    QMessageBox::StandardButton answer = QMessageBox::No;
};

TEST(FirmwareUpgradeFileVersion, TheDigitRunFromCharacterSixIsTheVersion)
{
    const struct
    {
        const char* name;
        int version;
    } cases[] = {
        {"KVQ71_v1700.zokfw", 1700}, {"KVQ71_", 0},           {"KVQ71", 0},         {"", 0},
        {"KV72_v1463.zokfw", 1463},  {"123456789", 789},      {"KVQ71_vx.zokfw", 0}, {"KVQ71_v99999999999.zokfw", 0},
        {"KVQ71_17a2", 17},          {"KVQ71_v4294967297", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tarixFileVersion(QString::fromLatin1(c.name)), c.version) << c.name;
}

TEST_F(FirmwareUpgradeRunTest, TheNewestFileSortingLastWithoutCaseWinsAndOldOnesAreIgnored)
{
    for (const char* name : {"KVQ71_v1444.zokfw", "KVQ71_v1500.zokfw", "KVQ71_v1800.zokfw", "kvq71_W1700.zokfw",
                             "KV72_v1600.zokfw", "KVQ71.zokfw"})
        writePackage(name);
    AmplifierFirmwareFiles files = findAmplifierFirmwareFiles(3547, machineFolder);
    EXPECT_EQ(files.stableFile, QDir(machineFolder).absoluteFilePath("KVQ71_v1444.zokfw"));
    EXPECT_EQ(files.stableVersion, 1444);
    // Without regard to case "kvq71_W1700" sorts after "KVQ71_v1800", though older.
    EXPECT_EQ(QFileInfo(files.newerFile).fileName(), "kvq71_W1700.zokfw");
    EXPECT_EQ(files.newerVersion, 1700);

    files = findAmplifierFirmwareFiles(3549, machineFolder);
    EXPECT_TRUE(files.stableFile.isEmpty());
    EXPECT_TRUE(files.newerFile.isEmpty());
    EXPECT_EQ(findAmplifierFirmwareFiles(3550, machineFolder).newerVersion, 1600);
    EXPECT_TRUE(findAmplifierFirmwareFiles(3548, machineFolder).newerFile.isEmpty());
}

TEST_F(FirmwareUpgradeRunTest, OnlyTheBandIsPlanned)
{
    writePackage("KVQ71_v1444.zokfw");
    const struct
    {
        quint16 firmware;
        bool planned;
    } cases[] = {{1444, false}, {1445, true}, {1637, true}, {1638, false}, {1700, false}};
    for (const auto& c : cases) {
        TarixDevice* amp = addAmp(3547, c.firmware);
        EXPECT_EQ(upgrade->plans().contains(amp->macAddress()), c.planned) << c.firmware;
        EXPECT_EQ(rowOf(amp)->checkState(0) == Qt::Checked, c.planned) << c.firmware;
    }
}

TEST_F(FirmwareUpgradeRunTest, AnOldBoardMustDowngradeAndIsReported)
{
    writePackage("KV72_v1463.zokfw");
    TarixDevice* amp = addAmp(3550, 1500, 1010);
    QTreeWidgetItem* row = rowOf(amp);
    EXPECT_EQ(row->checkState(0), Qt::Checked);
    EXPECT_TRUE(row->isDisabled());
    EXPECT_EQ(row->text(4), "Must downgrade to v1.463");
    EXPECT_EQ(row->text(2), "1.500 L1010");
    const UpgradePlan plan = upgrade->plans().value(amp->macAddress());
    EXPECT_EQ(plan.kind, UpgradePlan::Downgrade);
    EXPECT_EQ(plan.targetVersion, 1463);
    EXPECT_EQ(QFileInfo(plan.file).fileName(), "KV72_v1463.zokfw");
    ASSERT_EQ(upgrade->notUpgradeable().size(), 1);
    EXPECT_TRUE(upgrade->notUpgradeable().front().endsWith("LIdx=1010"));
    EXPECT_EQ(upgrade->notUpgradeable().front(),
              QStringLiteral("Model3550  Name=\"Amp1\"  MAC=\"%1\"  LIdx=1010").arg(amp->macAddress()));

    ASSERT_NE(upgrade->unstableWarning(), nullptr);
    EXPECT_TRUE(upgrade->unstableWarning()->text().contains("unstable firmware versions"));
    EXPECT_FALSE(form->findChild<QPushButton*>("pushButtonSelectFile")->isEnabled());
    EXPECT_FALSE(form->findChild<QLineEdit*>("lineEditSelectedFileName")->isEnabled());
    EXPECT_TRUE(form->findChild<QPushButton*>("pushButtonUpgrade")->isEnabled());

    QDialog* report = upgrade->notUpgradeableReport();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->windowTitle(), "Some Devices Require Additional Upgrade Steps");
    EXPECT_FALSE(report->isVisible());
    EXPECT_EQ(report->findChild<QLabel*>("devices")->text(), upgrade->notUpgradeable().front() + "\n");
    EXPECT_TRUE(report->findChild<QLabel*>("firmware")->isHidden());
    auto* errorButton = form->findChild<QPushButton*>("notUpgradeableButton");
    ASSERT_NE(errorButton, nullptr);
    QTest::mouseClick(errorButton, Qt::LeftButton);
    EXPECT_TRUE(report->isVisible());
}

TEST_F(FirmwareUpgradeRunTest, MissingFilesLeaveTheRowUncheckedOrWithoutPlan)
{
    TarixDevice* old = addAmp(3550, 1500, 1010);
    EXPECT_EQ(rowOf(old)->text(4), "Unable to downgrade to v1.463. Missing firmware file.");
    EXPECT_EQ(rowOf(old)->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(upgrade->plans().contains(old->macAddress()));
    EXPECT_EQ(upgrade->missingFiles(), QStringList{"KV72_v1463.zokfw"});

    TarixDevice* modified = addAmp(3550, 1500, 1020);
    EXPECT_EQ(rowOf(modified)->text(4), "Will downgrade to v0.0 (upgrade firmware missing)");
    EXPECT_EQ(rowOf(modified)->checkState(0), Qt::Checked);
    EXPECT_FALSE(upgrade->plans().contains(modified->macAddress()));
    EXPECT_EQ(upgrade->unstableWarning(), nullptr);

    writePackage("KV72_v1600.zokfw");
    TarixDevice* newer = addAmp(3550, 1500, 1030);
    EXPECT_EQ(rowOf(newer)->text(4), "Upgrade to v1.600");
    EXPECT_EQ(upgrade->plans().value(newer->macAddress()).kind, UpgradePlan::NewerFile);
    EXPECT_NE(upgrade->unstableWarning(), nullptr);

    // Device entries apart by an empty line, missing files by none.
    addAmp(3549, 1500, 1000);
    EXPECT_EQ(upgrade->notUpgradeableReportText(),
              QStringLiteral("The following devices cannot be upgraded without hardware modification:\n"
                             "*  Model3549  Name=\"Amp4\"  MAC=\"%2\"  LIdx=1000\n\n"
                             "*  Model3550  Name=\"Amp1\"  MAC=\"%1\"  LIdx=1010\n\n"
                             "The following firmware files are missing:\n*  KV72_v1463.zokfw\n*  KVQ72_v1444.zokfw\n"
                             "Please contact Zok Customer Support for help with upgrading these devices.\n")
                  .arg(old->macAddress(), amps.back()->device->macAddress()));
    upgrade->KVQ_NotUpgradeableDialogCopy();
    EXPECT_EQ(QApplication::clipboard()->text(), upgrade->notUpgradeableReportText());
    QDialog* report = upgrade->notUpgradeableReport();
    EXPECT_FALSE(report->findChild<QLabel*>("firmware")->isHidden());
    EXPECT_EQ(report->findChild<QLabel*>("firmware")->text(), "KV72_v1463.zokfw\nKVQ72_v1444.zokfw\n");
}

TEST_F(FirmwareUpgradeRunTest, FourTarixUpgradesRunAtATimeAndAReturnOnTargetEndsThePlan)
{
    writePackage("KVQ71_v1444.zokfw");
    std::vector<TarixDevice*> planned;
    for (int i = 0; i < 6; ++i)
        planned.push_back(addAmp(3547, 1500, 1010));
    answer = QMessageBox::Yes;
    QTest::mouseClick(form->findChild<QPushButton*>("pushButtonUpgrade"), Qt::LeftButton);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.front().startsWith(
        "Firmware Upgrade|Please make sure you have read the Firmware Update Best Practices.\n\nThe firmware upgrade "
        "process will cause these devices to reboot:\n- Model3547: Amp1\n"));
    EXPECT_EQ(upgrade->runningWorkers(), 0);

    // The first step starts four; each end frees a place for the next step.
    std::vector<QString> started;
    QObject::connect(tree->model(), &QAbstractItemModel::dataChanged, [&](const QModelIndex& index) {
        if (index.column() == 4 && index.data().toString() == "Starting")
            started.push_back(tree->topLevelItem(index.row())->text(0));
    });
    ASSERT_TRUE(runEventLoopUntil([&] { return started.size() >= 4; }, 5000));
    EXPECT_EQ(started.size(), 4u);
    EXPECT_LE(upgrade->runningTarixUpgrades(), 4);
    ASSERT_TRUE(runEventLoopUntil([&] { return started.size() == 6 && upgrade->runningWorkers() == 0; }, 10000));
    // Each ended row went; the plans stay until their devices return on target.
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_EQ(upgrade->plans().size(), 6);
    EXPECT_EQ(upgrade->runningTarixUpgrades(), 0);

    // Back on the stable version: the plan is done; with the last one the warning goes.
    for (size_t i = 0; i < amps.size(); ++i) {
        amps[i]->endpoint->connection()->identity().firmwareVersion = 1444;
        upgrade->deviceChanged(amps[i]->device.get());
        EXPECT_EQ(upgrade->unstableWarning() != nullptr, i + 1 < amps.size()) << i;
    }
    EXPECT_TRUE(upgrade->plans().isEmpty());
    EXPECT_TRUE(form->findChild<QPushButton*>("pushButtonSelectFile")->isEnabled());
}

TEST_F(FirmwareUpgradeRunTest, CancelFreesATarixPlaceAndAReturnBelowTargetIsRetried)
{
    writePackage("KVQ71_v1700.zokfw");
    for (int i = 0; i < 5; ++i)
        addAmp(3547, 1500, 1030);
    upgrade->initUpgrade();
    upgrade->handleAutoUpgradeTimer();
    EXPECT_EQ(upgrade->runningTarixUpgrades(), 4);
    QTreeWidgetItem* first = rowOf(amps.front()->device.get());
    auto* cancel = qobject_cast<QPushButton*>(tree->itemWidget(first, 5));
    ASSERT_TRUE(cancel && cancel->isEnabled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(upgrade->runningTarixUpgrades(), 3);
    ASSERT_TRUE(runEventLoopUntil([&] { return upgrade->runningWorkers() == 0 && tree->topLevelItemCount() == 0; },
                                  5000));

    // Back on 1500 with modified hardware: the same file again, five delay ticks later.
    TarixDevice* amp = amps.front()->device.get();
    upgrade->deviceAdded(amp);
    EXPECT_EQ(upgrade->plans().value(amp->macAddress()).kind, UpgradePlan::NewerFile);
    for (int tick = 0; tick < 4; ++tick)
        upgrade->KVQ_handleAutoDelayTimer();
    upgrade->handleAutoUpgradeTimer();
    EXPECT_EQ(upgrade->runningWorkers(), 0);
    upgrade->KVQ_handleAutoDelayTimer();
    upgrade->handleAutoUpgradeTimer();
    EXPECT_EQ(upgrade->runningTarixUpgrades(), 1);
    EXPECT_EQ(rowOf(amp)->text(4), "Starting");
    ASSERT_TRUE(runEventLoopUntil([&] { return upgrade->runningWorkers() == 0; }, 5000));
}

TEST_F(FirmwareUpgradeRunTest, TheQuestionNamesWhatItMust)
{
    DanteDevice* module = addDevice("Losk-1", RunLosk());
    upgrade->danteStarted();
    writePackage("fits.zokfw");
    chooseFile(QDir(machineFolder).filePath("fits.zokfw"));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.takeFirst(), "Could not find device\n|Could not find device: nobody");
    EXPECT_TRUE(upgrade->automaticUpgradeFirst().isEmpty());
    EXPECT_TRUE(upgrade->automaticUpgradeSecond().isEmpty());
    ASSERT_NE(rowOf(module), nullptr);
    rowOf(module)->setCheckState(0, Qt::Checked);
    upgrade->handleUpgradeConfirmation();
    EXPECT_EQ(questions.takeFirst(), "Firmware Upgrade|Please make sure you have read the Firmware Update Best "
                                     "Practices.\n\nContinue?");
    EXPECT_EQ(upgrade->runningWorkers(), 0);

    // A Haverstrand amplifier on minor 7 offered a package of minor 6.
    writePackage("HV_v1.6.zokfw");
    chooseFile(QDir(machineFolder).filePath("HV_v1.6.zokfw"));
    questions.clear();
    HaverstrandDevice haverstrand(QHostAddress("10.1.2.3"), 80,
                                  {{"device_name", "Stage Left"}, {"model", "KVQ7111D"}, {"firmware_version", "1.7.2"},
                                   {"serial", "2226000001"}});
    upgrade->deviceAdded(&haverstrand);
    rowOf(&haverstrand)->setCheckState(0, Qt::Checked);
    upgrade->handleUpgradeConfirmation();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.front().contains(QStringLiteral("- %1\n").arg(haverstrand.displayName())));
    EXPECT_TRUE(questions.front().contains("NOTE: Downgrading from v1.7+"));
    EXPECT_TRUE(questions.front().endsWith("Are you sure you want to continue?"));

    // A checked row without its address asks for it and starts nothing.
    questions.clear();
    {
        // As a Kestor row without a known address reads.
        const QSignalBlocker blocker(tree);
        rowOf(module)->setText(3, "Double-click to assign");
        rowOf(module)->setCheckState(0, Qt::Checked);
    }
    upgrade->handleUpgradeConfirmation();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.front().startsWith("IP Address not Available|"));
    EXPECT_EQ(upgrade->runningWorkers(), 0);
    upgrade->deviceRemoved(&haverstrand);
}

TEST_F(FirmwareUpgradeRunTest, TheCommandLinesUpgradeStartsWithoutAQuestion)
{
    DanteDevice* module = addDevice("Losk-1", RunLosk());
    addDevice("Losk-2", RunLosk());
    upgrade->danteStarted();
    const QString missing = QDir(machineFolder).filePath("gone.zokfw");
    upgrade->setAutomaticUpgrade("Losk-1", missing);
    upgrade->handleAutoUpgradeTimer();
    EXPECT_EQ(questions, QStringList{"Could not find firmware file\n|Could not find firmware file: " + missing});
    EXPECT_TRUE(upgrade->automaticUpgradeFirst().isEmpty());
    EXPECT_TRUE(upgrade->automaticUpgradeSecond().isEmpty());

    questions.clear();
    writePackage("fits.zokfw");
    upgrade->setAutomaticUpgrade("Losk-1", QDir(machineFolder).filePath("fits.zokfw"));
    upgrade->handleAutoUpgradeTimer();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(upgrade->runningWorkers(), 1);
    EXPECT_EQ(rowOf(module)->checkState(0), Qt::Checked);
    EXPECT_EQ(tree->findItems("Losk-2", Qt::MatchExactly).front()->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(upgrade->automaticUpgradeFirst().isEmpty());
    ASSERT_TRUE(runEventLoopUntil([&] { return upgrade->runningWorkers() == 0; }, 5000));
    EXPECT_EQ(rowOf(module), nullptr);
}

TEST_F(FirmwareUpgradeRunTest, TheHaverstrandMinorReaderTakesAnyName)
{
    const struct
    {
        const char* name;
        int minor;
    } cases[] = {{"HV_v1.6.zokfw", 6},  {"HV_v1.12", 12}, {"", -1}, {"123456", -1}, {"v1.", -1},
                 {"v1.99999999999", -1}, {"v2.6", -1},    {"a_v1.6_v1.8", 8}};
    for (const auto& c : cases)
        EXPECT_EQ(haverstrandPackageMinor(QString::fromLatin1(c.name)), c.minor) << c.name;
}

TEST_F(FirmwareUpgradeRunTest, AnEndedUpgradeLeavesItsRowAndLogsTheResult)
{
    NetworkLogWindow log;
    DanteDevice* module = addDevice("Losk-1", RunLosk());
    upgrade->danteStarted();
    writePackage("fits.zokfw");
    chooseFile(QDir(machineFolder).filePath("fits.zokfw"));
    rowOf(module)->setCheckState(0, Qt::Checked);
    answer = QMessageBox::Yes;
    upgrade->handleUpgradeConfirmation();
    EXPECT_EQ(upgrade->runningWorkers(), 1);
    // The demo module ends at once; the row goes with it.
    ASSERT_TRUE(runEventLoopUntil([&] { return upgrade->runningWorkers() == 0; }, 5000));
    EXPECT_EQ(rowOf(module), nullptr);
    QStringList lines = logLines(log);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().startsWith("Losk-1: ")) << lines.front().toStdString();

    // A Tarix device that goes mid-upgrade ends it as timed out and loses its row only.
    writePackage("KVQ71_v1444.zokfw");
    TarixDevice* kept = addAmp(3547, 1444);
    TarixDevice* going = addAmp(3547, 1500);
    upgrade->initUpgrade();
    upgrade->handleAutoUpgradeTimer();
    EXPECT_EQ(rowOf(going)->text(4), "Starting");
    upgrade->deviceRemoved(going);
    EXPECT_EQ(rowOf(going), nullptr);
    EXPECT_NE(rowOf(kept), nullptr);
    EXPECT_EQ(upgrade->runningWorkers(), 0);
    EXPECT_EQ(upgrade->runningTarixUpgrades(), 0);
    lines = logLines(log);
    EXPECT_EQ(lines, QStringList{"Amp2: The upgrade failed because the transfer process timed out."});
    // The late end of the stopped transfer finds no worker and changes nothing.
    QTest::qWait(100);
    EXPECT_NE(rowOf(kept), nullptr);
}

TEST_F(FirmwareUpgradeRunTest, ACancelledLoudspeakerUpgradeReadsAborted)
{
    NetworkLogWindow log;
    DanteDevice* module = addDevice("Losk-1", WaitingLosk());
    upgrade->danteStarted();
    writePackage("fits.zokfw");
    chooseFile(QDir(machineFolder).filePath("fits.zokfw"));
    rowOf(module)->setCheckState(0, Qt::Checked);
    upgrade->initUpgrade();
    ASSERT_EQ(upgrade->runningWorkers(), 1);
    QStringList statuses;
    QObject::connect(tree->model(), &QAbstractItemModel::dataChanged, [&](const QModelIndex& index) {
        if (index.column() == 4)
            statuses.append(index.data().toString());
    });
    auto* cancel = qobject_cast<QPushButton*>(tree->itemWidget(rowOf(module), 5));
    ASSERT_TRUE(cancel && cancel->isEnabled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(runEventLoopUntil([&] { return upgrade->runningWorkers() == 0; }, 5000));
    EXPECT_EQ(statuses, QStringList{"Aborted"});
    EXPECT_EQ(rowOf(module), nullptr);
    QStringList lines = logLines(log);
    EXPECT_EQ(lines, QStringList{"UNKNOWN: The upgrade completed successfully."});
}

TEST_F(FirmwareUpgradeRunTest, StoppingTheNetworkClearsTheTreeAndEndsEveryWorker)
{
    writePackage("KVQ71_v1444.zokfw");
    for (int i = 0; i < 3; ++i)
        addAmp(3547, 1500);
    upgrade->initUpgrade();
    upgrade->handleAutoUpgradeTimer();
    EXPECT_EQ(upgrade->runningWorkers(), 3);
    upgrade->danteStopped();
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_EQ(upgrade->runningWorkers(), 0);
    // The workers end by themselves and take their threads with them.
    QTest::qWait(200);
}

// A Haverstrand amplifier that goes while its upgrade runs: its worker is stopped
// and gone before the device is, whether it had begun its transfer or was still
// setting it up, and its row goes with it.
TEST_F(FirmwareUpgradeRunTest, AHaverstrandAmplifierGoneMidUpgradeStopsItsWorker)
{
    // The amplifier takes the image and never answers it.
    QTcpServer silentAmplifier;
    ASSERT_TRUE(silentAmplifier.listen(QHostAddress::LocalHost));
    const QString package = QDir(machineFolder).filePath("HV_v1.7.zokfw");
    {
        QFile file(package);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::string zip = zipkit::testing::buildZip(
            {{"manifest.xml", firmwaretest::manifestOf(firmwaretest::amplifierModel, {{"Host", {"host.bin"}}})},
             {"host.bin", std::string(4096, 'x')}});
        file.write(zip.data(), qint64(zip.size()));
    }
    chooseFile(package);
    NetworkLogWindow log;
    for (const bool transferBegun : {true, false}) {
        SCOPED_TRACE(transferBegun ? "sending" : "setting up");
        auto amplifier = std::make_unique<HaverstrandDevice>(
            QHostAddress(QHostAddress::LocalHost), silentAmplifier.serverPort(),
            QMap<QString, QString>{{"device_name", "Stage Left"},
                                   {"model", QString::fromStdString(firmwaretest::amplifierModel)},
                                   {"firmware_version", "1.7.2"},
                                   {"serial", "2226000001"}});
        amplifier->connection().setHttpPort(silentAmplifier.serverPort());
        upgrade->deviceAdded(amplifier.get());
        QTreeWidgetItem* row = rowOf(amplifier.get());
        ASSERT_NE(row, nullptr);
        ASSERT_FALSE(row->isDisabled());
        row->setCheckState(0, Qt::Checked);
        upgrade->initUpgrade();
        ASSERT_EQ(upgrade->runningWorkers(), 1);
        if (transferBegun) {
            ASSERT_TRUE(runEventLoopUntil([&] { return silentAmplifier.hasPendingConnections(); }, 10000));
        }
        // As its manager removes it: told, then deleted.
        upgrade->deviceRemoved(amplifier.get());
        EXPECT_EQ(upgrade->runningWorkers(), 0);
        EXPECT_EQ(rowOf(amplifier.get()), nullptr);
        amplifier.reset();
        QTest::qWait(100);
        EXPECT_EQ(tree->topLevelItemCount(), 0);
        while (silentAmplifier.hasPendingConnections())
            delete silentAmplifier.nextPendingConnection();
    }
    // A stopped worker ends without a result of its own.
    const QStringList lines = logLines(log);
    EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
}

} // namespace
} // namespace zok
