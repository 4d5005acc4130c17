// The Firmware Manager upgrading a simulated Tarix amplifier, a process of its own
// with its FTP server, as a user does it: check the row, press Upgrade Firmware.
#include "service/dialogs/FirmwareUpgradeDialog.h"

#include "devices/tarix/tests/online/StatusProduct.h"
#include "gui/LoadedFormDialog.h"
#include "resources/Resources.h"
#include "testing/ShotFolder.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

class FirmwareUpgradeSim : public StatusDeviceOnLink
{
protected:
    static void SetUpTestSuite() { initSonoplexisResources(); }

    void SetUp() override
    {
        StatusDeviceOnLink::SetUp();
        ASSERT_TRUE(folder.isValid());
        WorkspaceSettings::instance()->settings->setValue("tarix/ftpPort", sim.ftpPort(0));
        makeDevice(statusProduct::amplifier, 1700);
        ASSERT_TRUE(connectLink());
        package = folder.filePath("amp.zokfw");
        zipkit::testing::writeFile(
            QDir::toNativeSeparators(package).toStdString(),
            zipkit::testing::buildZip(
                {{"manifest.xml", "<product name='KVQ' model='3549'><package name='main'><scope name='processor'>"
                                  "<component name='dsp' build='1800'><file name='1800.bin' location='/a.dfw'/>"
                                  "</component></scope></package></product>"},
                 {"1800.bin", std::string(400000, 'n')}}));
        form = loadForm(QStringLiteral(":/sonoplexisUiFiles/dialogs/firmwareUpgradeDialog/firmwareUpgradeForm.ui"),
                        nullptr);
        ASSERT_NE(form, nullptr);
        upgrade = std::make_unique<FirmwareUpgradeDialog>(form, nullptr);
        upgrade->setQuestionSeam([this](const QString& title, const QString&) {
            questions.append(title);
            return QMessageBox::Yes;
        });
        tree = form->findChild<QTreeWidget*>("treeDevices");
    }

    void TearDown() override
    {
        upgrade.reset();
        delete form;
        StatusDeviceOnLink::TearDown();
    }

    QTemporaryDir folder;
    QString package;
    QWidget* form = nullptr;
    std::unique_ptr<FirmwareUpgradeDialog> upgrade;
    QTreeWidget* tree = nullptr;
    QStringList questions;
};

TEST_F(FirmwareUpgradeSim, TheCheckedRowShowsStartingThenPercentagesAndGoes)
{
    upgrade->deviceAdded(device.get());
    // The package is chosen through the command line's pair with nobody to upgrade.
    upgrade->setAutomaticUpgrade(QStringLiteral("nobody"), package);
    upgrade->handleAutoUpgradeTimer();
    EXPECT_EQ(questions, QStringList{"Could not find device\n"});
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* row = tree->topLevelItem(0);
    ASSERT_FALSE(row->isDisabled());
    row->setCheckState(0, Qt::Checked);
    form->show();

    QStringList statuses;
    bool shot = false;
    QObject::connect(tree->model(), &QAbstractItemModel::dataChanged, [&](const QModelIndex& index) {
        if (index.column() != 4)
            return;
        const QString status = index.data().toString();
        if (statuses.isEmpty() || statuses.last() != status)
            statuses.append(status);
        if (!shot && status.toInt() > 0) {
            shot = true;
            // While it runs nothing can be chosen.
            EXPECT_FALSE(form->findChild<QPushButton*>("pushButtonUpgrade")->isEnabled());
            EXPECT_FALSE(form->findChild<QPushButton*>("pushButtonSelectFile")->isEnabled());
            EXPECT_TRUE(tree->topLevelItem(index.row())->isDisabled());
            saveShot(form, "firmware-upgrade-tarix-progress");
        }
    });
    QTest::mouseClick(form->findChild<QPushButton*>("pushButtonUpgrade"), Qt::LeftButton);
    EXPECT_EQ(questions.last(), "Firmware Upgrade");
    ASSERT_TRUE(sim.waitFor([&] { return tree->topLevelItemCount() == 0; }, 30000));
    EXPECT_EQ(sim.printed().filter("ftp stored /a.dfw 400000").size(), 1);
    ASSERT_GE(statuses.size(), 3);
    EXPECT_EQ(statuses.front(), "Starting");
    int last = -1;
    for (int i = 1; i + 1 < statuses.size(); ++i) {
        bool number = false;
        const int percent = statuses[i].toInt(&number);
        EXPECT_TRUE(number && percent >= last && percent <= 100) << statuses[i].toStdString();
        last = percent;
    }
    EXPECT_EQ(upgrade->runningWorkers(), 0);
}

} // namespace
} // namespace zok::testing
