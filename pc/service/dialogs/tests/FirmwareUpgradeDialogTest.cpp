// The Firmware Manager driven as a user would, over demo modules in the Dante
// manager's live table and amplifier objects of the other families.
#include "service/dialogs/FirmwareUpgradeDialog.h"

#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteDeviceSpecificsHaverstrand.h"
#include "devices/dante/DanteDeviceSpecificsQuembra.h"
#include "devices/dante/DanteInterface.h"
#include "devices/dante/DanteVersions.h"
#include "devices/dante/tests/yub/YubTestSupport.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/kestor/KestorConnectionManager.h"
#include "devices/kestor/tests/KestorTestSupport.h"
#include "devices/tarix/TarixDevice.h"
#include "devices/tarix/tests/StubOnlineDevice.h"
#include "gui/LoadedFormDialog.h"
#include "network/tests/manager/ParameterManagerFixture.h"
#include "resources/Resources.h"
#include "shell/services/ProgressItemDelegate.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zok {
namespace {

using testing::runEventLoopUntil;

// Demo Losk specifics that take the packages named "fits" and count the identify requests.
class FittingLosk : public YubProductClass<FittingLosk, DanteDeviceSpecificsLosk>
{
public:
    // Only the end of the path decides, so the file's content never matters: "fits.zokfw" in the
    // temporary folder is taken and "other.zokfw" is refused.
    bool firmwarePackageMatches(const QString& path) override { return path.endsWith(QLatin1String("fits.zokfw")); }
    // Requests to stop identifying add nothing, so the counter is a running total of the times a
    // click started it.
    void identify(bool on) override { identified += on ? 1 : 0; }

    // Static because addModule() hands a temporary object to addDevice(); a test holds no instance
    // to ask. The total is shared by all modules, so SetUp() has to zero it before each test.
    static inline int identified = 0;
};

// An amplifier that is no Dante module. Its name carries markup so that the tests notice a row
// that renders the name instead of showing it letter for letter, and its version 1045 is expected
// in the row as "1.45".
struct TarixAmp : testing::StubOnlineDevice
{
    TarixAmp() : StubOnlineDevice("KVQ7120") {}
    QString deviceName() const override { return "Amp <b>1</b>"; }
    QString modelName() const override { return "KVQ7120"; }
    quint16 firmwareVersion() const override { return 1045; }
};

class FirmwareUpgradeDialogTest : public pmtest::ManagerFixture
{
protected:
    // The form is loaded from a ":/" resource path, so the resources have to be registered before
    // the first SetUp() calls loadForm().
    static void SetUpTestSuite() { initSonoplexisResources(); }

    void SetUp() override
    {
        ManagerFixture::SetUp();
        FittingLosk::identified = 0;
        ASSERT_TRUE(folder.isValid());
        // Both packages really exist on disk, because a file dialog that asks for existing files
        // does not accept a name it cannot find. The few bytes written are arbitrary, as
        // FittingLosk looks at the path alone.
        for (const QString& name : {fitting, other}) {
            QFile file(name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("package");
        }
        form = loadForm(QStringLiteral(":/sonoplexisUiFiles/dialogs/firmwareUpgradeDialog/firmwareUpgradeForm.ui"),
                        nullptr);
        ASSERT_NE(form, nullptr);
        // The dialog object works on the widgets of a form it is handed, so the form must be
        // loaded first and the fixture keeps the pointer to delete it later.
        upgrade = std::make_unique<FirmwareUpgradeDialog>(form, nullptr);
        tree = form->findChild<QTreeWidget*>("treeDevices");
        selectAll = form->findChild<QPushButton*>("pushButtonSelectAllNone");
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(selectAll, nullptr);
    }

    void TearDown() override
    {
        // The dialog object goes before the form whose widgets it uses. googletest runs TearDown()
        // even when an assertion stopped SetUp() early; both pointers are then still null or
        // valid, and either is fine here.
        upgrade.reset();
        delete form;
        // The workspace settings are a singleton that outlives the fixture, so a value left here
        // would change what a click does in the next test.
        WorkspaceSettings::instance()->settings->remove("networkAutoIdentify");
        ManagerFixture::TearDown();
    }

    // Gives a module everything its row shows. Call it before danteStarted(), which lists the
    // modules with the values they have by then.
    DanteDevice* addModule(const QString& name)
    {
        DanteDevice* device = addDevice(name, FittingLosk());
        DanteVersions versions;
        versions.model = QStringLiteral("Losk 12");
        versions.softwareVersion = 0x01020003;
        versions.softwareBuild = 7;
        device->setVersions(versions);
        DanteInterface networkInterface;
        auto* port = new DantePort;
        // The first part of the address sits in the lowest byte: C0, A8, 01, 0A from the low end
        // up is 192.168.1.10. parseAddressText() uses the opposite order, with the first part in
        // the highest byte.
        port->address = 0x0A01A8C0;
        networkInterface.appendPort(port);
        device->setInterface(networkInterface);
        return device;
    }

    // Looks in the name column, which is the default of findItems(), for the whole name. With
    // equal names the first row wins; without a match the result is null, which the tests use to
    // show that a device is not listed.
    QTreeWidgetItem* rowOf(const QString& name) const
    {
        const QList<QTreeWidgetItem*> rows = tree->findItems(name, Qt::MatchExactly);
        return rows.isEmpty() ? nullptr : rows.front();
    }

    // Reads columns 0 to 4 only; column 5 holds the Cancel button, a widget without item text. The
    // row must not be null.
    QStringList texts(const QTreeWidgetItem* row) const
    {
        QStringList all;
        for (int column = 0; column < 5; ++column)
            all << row->text(column);
        return all;
    }

    // Chooses the file in the file dialog the window opens, or cancels it for an
    // empty path; returns the dialog's filter.
    QString chooseFile(const QString& path)
    {
        QString filter;
        // Has to be queued before the click: the click does not return while the modal dialog is
        // open, so this code runs inside the dialog's own event loop. It polls for up to five
        // seconds, since the dialog may not be the active modal widget yet when the timer fires.
        QTimer::singleShot(0, [&] {
            QFileDialog* dialog = nullptr;
            EXPECT_TRUE(runEventLoopUntil(
                [&] { return (dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) != nullptr; },
                5000));
            if (!dialog)
                return;
            // Joined with ";;", the separator Qt uses between filters, so that a test can compare
            // the whole filter as one string.
            filter = dialog->nameFilters().join(";;");
            if (path.isEmpty()) {
                dialog->reject();
            } else {
                dialog->selectFile(path);
                // accept() is protected in QFileDialog, but as a slot it can still be called by
                // name through the meta-object.
                QMetaObject::invokeMethod(dialog, "accept");
            }
        });
        QTest::mouseClick(form->findChild<QPushButton*>("pushButtonSelectFile"), Qt::LeftButton);
        // Filled by now, because the click returned only after the dialog was closed.
        return filter;
    }

    // Must stay above the two paths: members are initialised in the order of their declaration,
    // and both initialisers call folder.filePath().
    QTemporaryDir folder;
    const QString fitting = folder.filePath("fits.zokfw");
    const QString other = folder.filePath("other.zokfw");
    // Owned by the fixture and deleted in TearDown(). The tree and the button below are found
    // inside it and die with it, so they are never deleted on their own.
    QWidget* form = nullptr;
    std::unique_ptr<FirmwareUpgradeDialog> upgrade;
    QTreeWidget* tree = nullptr;
    QPushButton* selectAll = nullptr;
};

TEST_F(FirmwareUpgradeDialogTest, TheFormShowsItsNoticeColumnsAndSize)
{
    form->show();
    EXPECT_EQ(form->minimumSize(), QSize(int(dpiScale(768)), int(dpiScale(326))));
    EXPECT_EQ(form->windowTitle(), "Firmware Manager");
    // Five columns with text and a sixth without a heading for the Cancel buttons.
    ASSERT_EQ(tree->columnCount(), 6);
    const QStringList headers{"Name", "Model", "Version", "IP Address", "Status", ""};
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(tree->headerItem()->text(column), headers[column]);
    EXPECT_FALSE(tree->header()->stretchLastSection());
    EXPECT_EQ(tree->header()->sectionResizeMode(4), QHeaderView::Stretch);
    EXPECT_EQ(tree->header()->sectionResizeMode(5), QHeaderView::ResizeToContents);
    EXPECT_NE(dynamic_cast<NoEditDelegate*>(tree->itemDelegateForColumn(0)), nullptr);
    EXPECT_NE(dynamic_cast<NoEditProgressItemDelegate*>(tree->itemDelegateForColumn(4)), nullptr);
    // Null means that no delegate was set for this column, so the address cell uses the tree's
    // general one, unlike the name and status cells with their no-edit delegates.
    EXPECT_EQ(tree->itemDelegateForColumn(3), nullptr);
    EXPECT_NE(form->findChild<QWidget*>("widget_2"), nullptr);

    auto* label = form->findChild<QLabel*>("labelWarn");
    ASSERT_NE(label, nullptr);
    const QString notice = label->text();
    // Computed from the label's own palette instead of a fixed colour, so the check holds under a
    // light theme as well as a dark one.
    const QColor heading = warningHeadingColour(label->palette().color(QPalette::WindowText));
    EXPECT_TRUE(notice.contains(QStringLiteral("color:%1;\">[PLEASE READ] </span>").arg(heading.name())))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains("Firmware Update Best Practices:"));
    for (const char* line : {"1. Allow suitable time prior to product use.  (Ex. Do not upgrade prior to a show)",
                             "2. Keep product physically accessible during firmware updates.",
                             "3. Make note of current firmware prior to update.",
                             "4. Power cycle product after firmware update is finished.",
                             "5. For most consistent performance, use the same firmware revision for a given model type.",
                             "6. If you experience new problems after a firmware update, try downgrading to the prior "
                             "version.",
                             "If problems persist contact ", ">Zok Customer Support</a>."})
        EXPECT_TRUE(notice.contains(QLatin1String(line))) << line;
    saveShot(form, "firmware-manager-empty");
}

// The rule switches between red 127 and 128. Below, red is raised by a fifth: 100 gives 120, and
// 127 gives 152.4, cut to 152. From 128 on, red stays while green and blue drop by a fifth: 200
// gives 160, and 11 gives 8.8, cut to 8. The result is opaque even for a nearly transparent input.
TEST(FirmwareUpgradeNotice, TheHeadingColourFollowsTheWindowText)
{
    EXPECT_EQ(warningHeadingColour(QColor(100, 50, 40)), QColor(120, 50, 40));
    EXPECT_EQ(warningHeadingColour(QColor(127, 200, 10)), QColor(152, 200, 10));
    EXPECT_EQ(warningHeadingColour(QColor(128, 200, 11)), QColor(128, 160, 8));
    EXPECT_EQ(warningHeadingColour(QColor(0, 0, 0, 10)).alpha(), 255);
}

TEST_F(FirmwareUpgradeDialogTest, EveryFamilyListsWithItsTexts)
{
    DanteDevice* module = addModule("Losk-1");
    // Has neither versions nor an interface, so its row must fall back to "Unknown" for model and
    // version and to an empty address.
    DanteDevice* bare = addDevice("Bare", FittingLosk());
    addDevice("Quembra-Dante", DanteDeviceSpecificsQuembra());
    addDevice("Haverstrand-Dante", DanteDeviceSpecificsHaverstrand());
    upgrade->danteStarted();
    // Two of the four modules: those with Quembra or Haverstrand specifics are amplifiers and get
    // no row from the Dante table.
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(texts(rowOf("Losk-1")), (QStringList{"Losk-1", "Losk 12", "1.2.3.7", "192.168.1.10", "Ready"}));
    EXPECT_EQ(texts(rowOf("Bare")), (QStringList{"Bare", "Unknown", "Unknown", "", "Ready"}));
    EXPECT_EQ(rowOf("Quembra-Dante"), nullptr);
    EXPECT_EQ(rowOf("Haverstrand-Dante"), nullptr);
    // A change of specifics' kind never makes an amplifier a Dante row.
    upgrade->deviceChanged(dante->getDevice("Quembra-Dante"));
    EXPECT_EQ(tree->topLevelItemCount(), 2);

    TarixAmp tarix;
    upgrade->deviceAdded(&tarix);
    EXPECT_EQ(texts(rowOf("Amp <b>1</b>")), (QStringList{"Amp <b>1</b>", "KVQ7120", "1.45", "", "Ready"}));

    auto* connection = new TarixConnection(0x12340000, 1, 0x7F000002, 0x7F000001, 0x0A0B0C0D, 1, "Amp2", "Tovra");
    connection->identity().deviceName = "Amp2";
    connection->identity().modelName = "KVQ7140";
    connection->identity().firmwareVersion = 1045;
    // A hardware level is appended to the version, so 1045 with level 3 reads "1.45 L3", while the
    // amplifier above, which sets no level, shows the bare "1.45".
    connection->identity().hardwareLevel = 3;
    TarixDeviceT endpoint(connection);
    TarixDevice leveled(&endpoint);
    upgrade->deviceAdded(&leveled);
    EXPECT_EQ(texts(rowOf("Amp2")), (QStringList{"Amp2", "KVQ7140", "1.45 L3", "", "Ready"}));

    // This family delivers its values as text: the version is shown as it came, and the address is
    // the one given to the constructor.
    HaverstrandDevice haverstrand(QHostAddress("10.1.2.3"), 80,
                                  {{"device_name", "Stage Left"}, {"model", "KVQ7111D"}, {"firmware_version", "2.1.0"},
                                   {"serial", "2226000001"}});
    upgrade->deviceAdded(&haverstrand);
    EXPECT_EQ(texts(rowOf("Stage Left")), (QStringList{"Stage Left", "KVQ7111D", "2.1.0", "10.1.2.3", "Ready"}));
    // The serial number is in no visible column; the row carries it as data of its name cell under
    // IdentityRole.
    EXPECT_EQ(rowOf("Stage Left")->data(0, FirmwareUpgradeDialog::IdentityRole).toString(), "2226000001");

    // Every row keeps its device and a disabled Cancel button.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = tree->topLevelItem(i);
        EXPECT_NE(FirmwareUpgradeDialog::rowDevice(row), nullptr);
        auto* cancel = qobject_cast<QPushButton*>(tree->itemWidget(row, 5));
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), "Cancel");
        // Disabled because no upgrade is running; each row is still "Ready".
        EXPECT_FALSE(cancel->isEnabled());
    }
    EXPECT_EQ(tree->topLevelItem(upgrade->rowOfDevice(module)), rowOf("Losk-1"));
    // Each removal must take exactly its own row. With the four others gone, the module is left
    // alone at index 0.
    upgrade->deviceRemoved(&tarix);
    upgrade->deviceRemoved(&leveled);
    upgrade->deviceRemoved(&haverstrand);
    upgrade->deviceRemoved(bare);
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(upgrade->rowOfDevice(module), 0);
}

TEST_F(FirmwareUpgradeDialogTest, OnlyFittingRowsCanBeCheckedAndTheButtonFollowsThem)
{
    addModule("Losk-1");
    addModule("Losk-2");
    TarixAmp tarix;
    upgrade->danteStarted();
    upgrade->deviceAdded(&tarix);
    form->show();
    auto* upgradeButton = form->findChild<QPushButton*>("pushButtonUpgrade");
    auto* fileName = form->findChild<QLineEdit*>("lineEditSelectedFileName");
    // Before a file is chosen there is nothing to match the rows against, so neither button can be
    // used.
    EXPECT_FALSE(selectAll->isEnabled());
    EXPECT_FALSE(upgradeButton->isEnabled());

    EXPECT_EQ(chooseFile(fitting), "Zok Firmware Files (*.zokfw);;All Files (*.*)");
    EXPECT_EQ(upgrade->chosenFile(), fitting);
    // The field shows the bare file name, while chosenFile() keeps the full path.
    EXPECT_EQ(fileName->text(), "fits.zokfw");
    // Enabled although no row is checked yet: this button depends on the chosen file, and the
    // Select All button on the rows that fit.
    EXPECT_TRUE(upgradeButton->isEnabled());
    QTreeWidgetItem* tarixRow = rowOf("Amp <b>1</b>");
    EXPECT_TRUE(tarixRow->isDisabled());
    EXPECT_FALSE(rowOf("Losk-1")->isDisabled());
    ASSERT_TRUE(selectAll->isEnabled());
    EXPECT_EQ(selectAll->text(), "Select All");

    QTest::mouseClick(selectAll, Qt::LeftButton);
    EXPECT_EQ(rowOf("Losk-1")->checkState(0), Qt::Checked);
    EXPECT_EQ(rowOf("Losk-2")->checkState(0), Qt::Checked);
    // Select All passes over the disabled row, and that row does not count towards "all" either:
    // the text changes although the amplifier stays unchecked.
    EXPECT_EQ(tarixRow->checkState(0), Qt::Unchecked);
    EXPECT_EQ(selectAll->text(), "Deselect All");
    // One unchecked by hand: neither all nor none, the text stays.
    rowOf("Losk-2")->setCheckState(0, Qt::Unchecked);
    // The text changes only at the two ends. With one of two rows checked it keeps what it said
    // last, here "Deselect All"; it returns to "Select All" once the second row is unchecked too.
    EXPECT_EQ(selectAll->text(), "Deselect All");
    rowOf("Losk-1")->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(selectAll->text(), "Select All");
    rowOf("Losk-1")->setCheckState(0, Qt::Checked);
    rowOf("Losk-2")->setCheckState(0, Qt::Checked);
    // Reached by checking the rows one at a time, which shows that the text follows the check
    // marks and not just clicks on the button.
    EXPECT_EQ(selectAll->text(), "Deselect All");
    QTest::mouseClick(selectAll, Qt::LeftButton);
    EXPECT_EQ(rowOf("Losk-1")->checkState(0), Qt::Unchecked);
    EXPECT_EQ(selectAll->text(), "Select All");
    saveShot(form, "firmware-manager-rows");

    // A package for another product unchecks and disables the rows.
    QTest::mouseClick(selectAll, Qt::LeftButton);
    // Both rows were checked by the click just before; otherwise the unchecking below would prove
    // nothing.
    chooseFile(other);
    EXPECT_EQ(fileName->text(), "other.zokfw");
    EXPECT_TRUE(rowOf("Losk-1")->isDisabled());
    EXPECT_EQ(rowOf("Losk-1")->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(selectAll->isEnabled());
    // A disabled button ignores the click, so the rows that do not fit stay unchecked.
    QTest::mouseClick(selectAll, Qt::LeftButton);
    EXPECT_EQ(rowOf("Losk-1")->checkState(0), Qt::Unchecked);

    // Cancelling the choice leaves no file and no upgrade.
    EXPECT_FALSE(chooseFile(QString()).isEmpty());
    // Cancelling drops "other.zokfw" instead of keeping it. The filter returned just above was not
    // empty, which proves that a dialog did open and was cancelled.
    EXPECT_TRUE(upgrade->chosenFile().isEmpty());
    EXPECT_TRUE(fileName->text().isEmpty());
    EXPECT_FALSE(upgradeButton->isEnabled());
}

TEST_F(FirmwareUpgradeDialogTest, ClickingARowIdentifiesItsLoudspeakerOnlyWhenAsked)
{
    addModule("Losk-1");
    upgrade->danteStarted();
    form->show();
    QTreeWidgetItem* row = rowOf("Losk-1");
    // The form must be shown before this, so that the tree is laid out and the row has a real
    // position to click.
    const QPoint centre = tree->visualItemRect(row).center();
    // The expected numbers are running totals, not counts per click: the click with the setting on
    // makes 1, and the one with it off leaves it at 1.
    for (const auto& [on, expected] : {std::pair(true, 1), {false, 1}}) {
        WorkspaceSettings::instance()->settings->setValue("networkAutoIdentify", on);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, centre);
        EXPECT_EQ(FittingLosk::identified, expected) << on;
    }
    // With no stored value the click identifies again and the total becomes 2, so a missing
    // setting counts as on.
    WorkspaceSettings::instance()->settings->remove("networkAutoIdentify");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(FittingLosk::identified, 2);
}

TEST(FirmwareUpgradeAddress, OnlyFourDecimalPartsUpTo255AreAnAddress)
{
    // The expected values are 64 bits wide so that -1 can stand for "not an address" beside
    // 0xFFFFFFFF, which is valid. Leading zeros do not mean octal: "010" is 10, the 0x0A at the
    // end of 0xC0A8010A. Empty parts, signs, hex digits and numbers too large for an integer are
    // refused.
    const std::pair<const char*, qint64> cases[] = {
        {"10.0.0.1", 0x0A000001}, {"255.255.255.255", 0xFFFFFFFF}, {"0.0.0.0", 0}, {"192.168.001.010", 0xC0A8010A},
        {"10.0.0", -1}, {"1.2.3.256", -1}, {"a.b.c.d", -1}, {"1.2.3.4.5", -1}, {"1..2.3", -1}, {"", -1},
        {"1.2.3.0x4", -1}, {"-1.2.3.4", -1}, {"99999999999999999999.1.1.1", -1},
    };
    for (const auto& [text, expected] : cases) {
        quint32 address = 0;
        const bool valid = parseAddressText(QString::fromLatin1(text), address);
        EXPECT_EQ(valid, expected >= 0) << text;
        // The address is compared only after a success; what a refused text leaves in it is not
        // part of the check.
        if (valid) {
            EXPECT_EQ(address, quint32(expected)) << text;
        }
    }
}

} // namespace
} // namespace zok
