// A Quembra amplifier's row in the Firmware Manager while its upgrade runs, against
// the simulated amplifier as a process on loopback.
#include "service/dialogs/FirmwareUpgradeDialog.h"

#include "QuembraDeviceFixture.h"
#include "QuembraFirmwarePackage.h"
#include "gui/LoadedFormDialog.h"
#include "resources/Resources.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

namespace zok::quembra_test {
namespace {

class FirmwareUpgradeQuembraRow : public QuembraDeviceFixture
{
protected:
    static void SetUpTestSuite() { initSonoplexisResources(); }

    void SetUp() override
    {
        QuembraDeviceFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        form = loadForm(QStringLiteral(":/sonoplexisUiFiles/dialogs/firmwareUpgradeDialog/firmwareUpgradeForm.ui"),
                        nullptr);
        ASSERT_NE(form, nullptr);
        upgrade = std::make_unique<FirmwareUpgradeDialog>(form, nullptr);
        upgrade->setQuestionSeam([](const QString&, const QString&) { return QMessageBox::Yes; });
        tree = form->findChild<QTreeWidget*>("treeDevices");
        ASSERT_NE(tree, nullptr);
    }

    void TearDown() override
    {
        upgrade.reset();
        delete form;
        QuembraDeviceFixture::TearDown();
    }

    SimAmpProcess sim_{simArguments()};
    QTemporaryDir folder;
    QWidget* form = nullptr;
    std::unique_ptr<FirmwareUpgradeDialog> upgrade;
    QTreeWidget* tree = nullptr;
};

// Its transfer may only end by itself once it has begun: the Cancel button stays
// disabled from the start to the end, when the row goes.
TEST_F(FirmwareUpgradeQuembraRow, TheCancelButtonStaysDisabledWhileTheUpgradeRuns)
{
    ASSERT_NE(makeDevice(sim_), nullptr);
    ASSERT_TRUE(connectAndWait());
    ASSERT_TRUE(sim_.command(QStringLiteral("command-answer 0x43")));
    using Package = FirmwarePackage;
    const QString package = Package::write(folder.path(), QStringLiteral("amp.zokfw"),
        {{"manifest.xml", Package::manifest(Package::component(QStringLiteral("governor"), QStringLiteral("app.vsu")))},
            {"app.vsu", Package::library({{1, 4096}}).toStdString()}});
    upgrade->setAutomaticUpgrade(QStringLiteral("nobody"), package);
    upgrade->handleAutoUpgradeTimer();
    upgrade->deviceAdded(device_.get());
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* row = tree->topLevelItem(0);
    ASSERT_FALSE(row->isDisabled());
    auto* cancel = qobject_cast<QPushButton*>(tree->itemWidget(row, FirmwareUpgradeDialog::CancelColumn));
    ASSERT_NE(cancel, nullptr);

    // The transfer waits in the middle for as long as the test looks.
    ASSERT_TRUE(sim_.command(QStringLiteral("hold .vospa/firmware/1 on")));
    row->setCheckState(FirmwareUpgradeDialog::NameColumn, Qt::Checked);
    upgrade->handleUpgradeConfirmation();
    ASSERT_EQ(upgrade->runningWorkers(), 1);
    EXPECT_EQ(row->text(FirmwareUpgradeDialog::StatusColumn), "Starting");
    EXPECT_FALSE(cancel->isEnabled());
    ASSERT_TRUE(sim_.waitForLine(QRegularExpression(QStringLiteral("^rx primary .* path=.vospa/firmware/1 ")), 10000));
    pause(200);
    EXPECT_FALSE(cancel->isEnabled()) << row->text(FirmwareUpgradeDialog::StatusColumn).toStdString();
    EXPECT_EQ(upgrade->runningWorkers(), 1);

    ASSERT_TRUE(sim_.command(QStringLiteral("hold .vospa/firmware/1 off")));
    ASSERT_TRUE(waitUntil([&] { return upgrade->runningWorkers() == 0; }, 30000));
    EXPECT_EQ(tree->topLevelItemCount(), 0);
}

} // namespace
} // namespace zok::quembra_test
