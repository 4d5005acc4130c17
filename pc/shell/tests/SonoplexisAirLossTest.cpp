/*
 * Drives the air loss dialog through a real window, first by calling the command directly and then
 * through its menu action. A helper lists the dialogs still alive under the window, and another
 * searches the dialog's scene for a text. The SYNTHV array opens the dialog, while a null array
 * and the SYNTH one are ignored.
 */
#include "shell/tests/DocumentWindowFixture.h"

#include "acoustics/calc/tests/CalcFixtures.h"
#include "assistant/AirLossDialog.h"
#include "assistant/AirLossLimitsView.h"
#include "core/SelectionManager.h"

#include <QAction>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>

namespace {

using namespace zok::testing;

QList<zok::AirLossDialog*> airLossDialogs(const Sonoplexis& window)
{
    // Closed dialogs are deleted through a posted event, so the queue is flushed first; otherwise
    // a dialog that was just closed would still be counted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return window.findChildren<zok::AirLossDialog*>();
}

bool showsText(const zok::AirLossDialog& dialog, const QString& wanted)
{
    for (QGraphicsItem* item : dialog.view()->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item); text && text->text() == wanted)
            return true;
    return false;
}

TEST_F(DocumentWindow, AirLossDialogOpensModallyOnlyForASteerableArrayWithTheVenueClimate)
{
    window->fileNew();
    zok::Model* document = window->currentModel();
    zok::LineArray* plain = addArrayOf(*document, "Plain", "SYNTH");
    zok::LineArray* steered = addArrayOf(*document, "Steered", "SYNTHV");
    window->modifyAirLoss(nullptr);
    window->modifyAirLoss(plain);
    EXPECT_TRUE(airLossDialogs(*window).isEmpty());

    // Set before the dialog opens, because its text is expected to carry these two values: 10 and
    // 30.
    document->venue()->setTemperature(10.0f);
    document->venue()->setHumidity(30.0f);
    window->modifyAirLoss(steered);
    ASSERT_EQ(airLossDialogs(*window).size(), 1);
    zok::AirLossDialog* dialog = airLossDialogs(*window).front();
    EXPECT_EQ(dialog->windowTitle(), "Air Loss Compensation - Steered");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(showsText(*dialog, QString::fromUtf8("Temperature: 10\u00b0C\nHumidity: 30%")));
    dialog->close();
    EXPECT_TRUE(airLossDialogs(*window).isEmpty()) << "it deletes itself";

    // The menu command opens the dialog of the one selected array.
    auto* command = window->findChild<QAction*>(QStringLiteral("actionAirLoss"));
    ASSERT_NE(command, nullptr);
    // The action carries no array, so the selection decides: the plain array opens nothing, the
    // steered one opens one dialog.
    zok::SelectionManager::instance()->select(plain, false);
    command->trigger();
    EXPECT_TRUE(airLossDialogs(*window).isEmpty());
    zok::SelectionManager::instance()->select(steered, false);
    command->trigger();
    ASSERT_EQ(airLossDialogs(*window).size(), 1);
    airLossDialogs(*window).front()->close();
    // The selection manager is a shared instance, so the selection is cleared before the test
    // ends.
    zok::SelectionManager::instance()->select(nullptr, false);
}

} // namespace
