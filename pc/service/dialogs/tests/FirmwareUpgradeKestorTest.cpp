// The address cell of a Kestor row in the Firmware Manager against simulated
// Kestor loudspeakers, each a process of its own.
#include "service/dialogs/FirmwareUpgradeDialog.h"

#include "devices/kestor/tests/link/KestorLinkFixture.h"
#include "gui/LoadedFormDialog.h"
#include "resources/Resources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>

namespace zok::kestortest {
namespace {

class FirmwareUpgradeKestor : public KestorLinks
{
protected:
    static void SetUpTestSuite() { initSonoplexisResources(); }

    void SetUp() override
    {
        KestorLinks::SetUp();
        form = loadForm(QStringLiteral(":/sonoplexisUiFiles/dialogs/firmwareUpgradeDialog/firmwareUpgradeForm.ui"),
                        nullptr);
        ASSERT_NE(form, nullptr);
        upgrade = std::make_unique<FirmwareUpgradeDialog>(form, nullptr);
        tree = form->findChild<QTreeWidget*>("treeDevices");
    }

    void TearDown() override
    {
        upgrade.reset();
        delete form;
        KestorLinks::TearDown();
    }

    // Types the text into the row's address cell; the warning it brings, if any,
    // is closed with its button and its title and text returned.
    QString enter(QTreeWidgetItem* row, const QString& text)
    {
        QString warning;
        QTimer guard;
        guard.setInterval(20);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                warning = box->windowTitle() + ": " + box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        guard.start();
        row->setText(FirmwareUpgradeDialog::AddressColumn, text);
        return warning;
    }

    QWidget* form = nullptr;
    std::unique_ptr<FirmwareUpgradeDialog> upgrade;
    QTreeWidget* tree = nullptr;
};

TEST_F(FirmwareUpgradeKestor, OnlyAValidAddressReconnectsTheDevice)
{
    SimKestorProcess& silent = startSim(QStringLiteral("127.0.0.2"));
    SimKestorProcess& other = startSim(QStringLiteral("127.0.0.3"));
    ASSERT_TRUE(silent.command(QStringLiteral("answer silent")));
    DanteDevice* device = addDevice(QStringLiteral("ORVO-1"), {silent.address()});
    ASSERT_GE(silent.waitFor(QStringLiteral("query")), 0) << silent.printed();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* row = tree->topLevelItem(0);
    EXPECT_EQ(row->text(FirmwareUpgradeDialog::AddressColumn), "Double-click to assign");
    EXPECT_TRUE(row->flags() & Qt::ItemIsEditable);

    const QString refused = "Invalid IP Address: The text you entered is not a valid IP Address";
    for (const QString& text : {QStringLiteral("10.0.0"), QStringLiteral("1.2.3.256"), QStringLiteral("a.b.c.d"),
                                QString(300, QLatin1Char('9')), QStringLiteral("1.2.3.4.")}) {
        EXPECT_EQ(enter(row, text), refused) << text.toStdString();
        EXPECT_EQ(row->text(FirmwareUpgradeDialog::AddressColumn), "Double-click to assign");
    }
    EXPECT_TRUE(links->hostAddress(device, nullptr).isNull());
    EXPECT_TRUE(other.lines(QStringLiteral("connected")).isEmpty());

    EXPECT_TRUE(enter(row, QStringLiteral("127.0.0.3")).isEmpty());
    ASSERT_GE(other.waitFor(QStringLiteral("connected")), 0) << other.printed();
    bool manual = false;
    EXPECT_EQ(links->hostAddress(device, &manual), QHostAddress(QStringLiteral("127.0.0.3")));
    EXPECT_TRUE(manual);
    // The link's notice brings the address into the row, which stays open to a new one.
    ASSERT_TRUE(testing::runEventLoopUntil(
        [&] { return row->text(FirmwareUpgradeDialog::AddressColumn) == QStringLiteral("127.0.0.3"); }, 5000));
    EXPECT_TRUE(row->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(silent.lines(QStringLiteral("connected")).isEmpty());
}

} // namespace
} // namespace zok::kestortest
