// The Firmware Manager of the running program, opened from the Tools menu, with a
// simulated loudspeaker on the simulated Dante network and simulated Tarix,
// Quembra and Haverstrand amplifiers on loopback, every one a process of its own.
#include "definitions/NetworkData.h"
#include "shell/tests/AmplifiersProgramFixture.h"
#include "shell/tests/LoskRoadWindow.h"

#include "service/dialogs/FirmwareUpgradeDialog.h"
#include "testing/ShotFolder.h"

#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

constexpr int waitMs = 30000;

class FirmwareManagerProgram : public LoskRoadWindow<AmplifiersProgramTest>
{
protected:
    void SetUp() override
    {
        LoskRoadWindow::SetUp();
        // The manager's window stays open while the test looks at it.
        ASSERT_NO_FATAL_FAILURE(startAmplifiers(
            [](QWidget* modal) { return modal->objectName() == QLatin1String("FirmwareUpgradeDialog"); }));
    }

    QStringList rows() const
    {
        QStringList texts;
        for (int i = 0; tree && i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = tree->topLevelItem(i);
            texts << QStringLiteral("%1|%2|%3").arg(row->text(0), row->text(1), row->text(4));
        }
        texts.sort();
        return texts;
    }

    // The Tools menu's entry, as the user picks it.
    void openFirmwareManager()
    {
        QAction* entry = nullptr;
        for (QAction* menu : window->menuBar()->actions()) {
            if (menu->menu() && menu->text().remove(QLatin1Char('&')) == QLatin1String("Tools")) {
                for (QAction* action : menu->menu()->actions())
                    if (action->text() == QLatin1String("Firmware Manager..."))
                        entry = action;
            }
        }
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        QApplication::processEvents();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("FirmwareUpgradeDialog") && widget->isVisible())
                dialog = widget;
        ASSERT_NE(dialog, nullptr);
        tree = dialog->findChild<QTreeWidget*>("treeDevices");
        ASSERT_NE(tree, nullptr);
    }

    QWidget* dialog = nullptr;
    QTreeWidget* tree = nullptr;
};

TEST_F(FirmwareManagerProgram, EveryDeviceHasOneRowUntilItGoes)
{
    trigger("actionConnect");
    ASSERT_NE(loudspeaker(false), nullptr);
    ASSERT_NO_FATAL_FAILURE(openFirmwareManager());
    EXPECT_EQ(dialog->windowTitle(), "Firmware Manager");
    const QString losk = QString::fromLatin1(sim::SimNetwork::deviceName);
    const auto listed = [&](const QString& name) { return rows().filter(QRegularExpression("^" + QRegularExpression::escape(name) + "\\|")).size() == 1; };
    EXPECT_TRUE(runEventLoopUntil(
        [&] { return tree->topLevelItemCount() == 4 && listed(losk) && listed("Delay Tower") && listed("Stage Left"); },
        waitMs))
        << rows().join('\n').toStdString();
    for (const QString& row : rows())
        EXPECT_TRUE(row.endsWith("|Ready")) << row.toStdString();
    for (const char* row : {"Delay Tower|KVQ7126|Ready", "Stage Left|KVQ7113|Ready", "Demo|KVQ7120|Ready"})
        EXPECT_TRUE(rows().contains(QLatin1String(row))) << row;
    // The simulated Tarix amplifier runs firmware 1638 on hardware level 1, the
    // object-6 version it answers.
    const QList<QTreeWidgetItem*> tarix = tree->findItems("Demo", Qt::MatchExactly);
    ASSERT_EQ(tarix.size(), 1);
    EXPECT_EQ(tarix.front()->text(2), "1.638 L1");
    saveShot(dialog, "firmware-manager-program");

    // A device that leaves the network takes its row along, and only its own.
    haverstrand.reset();
    EXPECT_TRUE(runEventLoopUntil([&] { return tree->topLevelItemCount() == 3; }, waitMs))
        << rows().join('\n').toStdString();
    EXPECT_FALSE(listed("Stage Left"));
    EXPECT_TRUE(listed(losk));
    EXPECT_TRUE(listed("Delay Tower"));
}

} // namespace
} // namespace zok::testing
