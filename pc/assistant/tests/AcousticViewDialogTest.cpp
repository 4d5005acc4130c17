/*
 * Opens processing dialogs for nodes of a model and follows them through their life: one dialog
 * per equalizer, a title that follows the names, and closing together with the node or the
 * document. The fixture supplies a model with one array of three items and a window to open from,
 * and deletes any dialog left over after each test. Closing is deferred by Qt, so the tests ask
 * the closes helper instead of looking at the pointer directly. Further tests cover the tie
 * between the picked band and the global selection, typed gains, and the look in both themes.
 */
#include "assistant/tests/AcousticViewTestSupport.h"

#include "assistant/AcousticViewDialog.h"
#include "core/SelectionManager.h"
#include "gui/PointerLists.h"
#include "gui/Theme.h"
#include "model/Equalizer.h"
#include "model/EqualizerZone.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/Speaker.h"
#include "model/ZoneEqualizer.h"
#include "testing/TypedNumber.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>

#include <gtest/gtest.h>

namespace zok::testing {

// A window that announces the closing of its document, as the main window does.
class DocumentWindow : public QWidget
{
    Q_OBJECT

signals:
    // The moc output included at the end of the file holds the body of this signal, as the class
    // is defined in a .cpp file.
    void documentClosed();
};

namespace {

// Tests reach the array through a bare pointer although it has been handed to the model, so a test
// that removes it from the model also sets the pointer to null.
class ProcessingDialog : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        array = new LineArray();
        array->setName("Array");
        model.addArray(array);
        // Set again once the array is in the model, so that the titles can count on this name
        // whatever addArray does to it.
        array->setName("Array");
        fill(*array, {"PLAIN", "PLAIN", "PLAIN"});
    }

    void TearDown() override
    {
        // Walks a copy of the list, because a dialog that leaves the list when deleted would upset
        // a loop over the list itself.
        for (AcousticViewDialog* dialog : std::vector<AcousticViewDialog*>(openProcessingDialogs()))
            delete dialog;
        PanelFixture::TearDown();
    }

    // A dialog closed with deleteLater lives on until the event loop handles its deletion. Sending
    // those events here makes it happen at once, and the QPointer turns null when the object is
    // gone.
    static bool closes(QPointer<AcousticViewDialog>& dialog)
    {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dialog.isNull();
    }

    LineArrayItem* item(int index) const { return array->items()[std::size_t(index)]; }

    // Members are destroyed in reverse order, so the window and its child widgets go before the
    // model they may refer to.
    Model model;
    LineArray* array = nullptr;
    DocumentWindow window;
};

TEST_F(ProcessingDialog, TitleFollowsNamesAndOneDialogServesAnEqualizer)
{
    EXPECT_EQ(indexOfPointer(array->items(), item(2)), 2);
    EXPECT_EQ(indexOfPointer(array->items(), static_cast<LineArrayItem*>(nullptr)), -1);
    AcousticViewDialog* dialog = openProcessingDialog(item(2), &window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isModal());
    // Titles count items from 1, so index 2 appears as Item 3, with the product name in brackets.
    EXPECT_EQ(dialog->windowTitle(), "Equalizer - Array - Item 3 [PLAIN]");
    array->setName("Left");
    EXPECT_EQ(dialog->windowTitle(), "Equalizer - Left - Item 3 [PLAIN]");
    // A second request for the same node returns the dialog that is already open. The model itself
    // has no equalizer to show, hence the null below.
    EXPECT_EQ(openProcessingDialog(item(2), &window), dialog);
    EXPECT_EQ(openProcessingDialog(&model, &window), nullptr);

    AcousticViewDialog* arrayDialog = openProcessingDialog(array, &window);
    EXPECT_EQ(arrayDialog->windowTitle(), "Equalizer - Left");
    EXPECT_NE(arrayDialog, dialog);
}

TEST_F(ProcessingDialog, ClosesWhenItsNodeOrAnythingAboveGoesOrTheDocumentCloses)
{
    QPointer<AcousticViewDialog> first = openProcessingDialog(item(0), &window);
    QPointer<AcousticViewDialog> last = openProcessingDialog(item(2), &window);
    // The two numbers are the first and last index to remove, both included, so this takes out the
    // middle item alone.
    array->removeItems(1, 1, false);
    EXPECT_FALSE(closes(first));
    EXPECT_FALSE(closes(last));
    // The former third item has moved up in the list by now. Its dialog must stay, because it is
    // tied to the node and not to an index.
    array->removeItems(0, 0, false);
    EXPECT_TRUE(closes(first));
    EXPECT_FALSE(closes(last));

    // Removing the array takes its items along, so a dialog on an item has to notice the loss of a
    // node above its own.
    model.removeArray(array);
    array = nullptr;
    EXPECT_TRUE(closes(last));

    auto* second = new LineArray();
    model.addArray(second);
    fill(*second, {"PLAIN"});
    QPointer<AcousticViewDialog> byWindow = openProcessingDialog(second->items().front(), &window);
    QGraphicsScene scene;
    auto* curve = new EqualizerView(&scene, false, &window);
    // The dialog's parent here is a curve inside the window and not the window itself, so the
    // closing of the document has to be found further up the chain of parents.
    QPointer<AcousticViewDialog> byCurve = openProcessingDialog(second, curve);
    emit window.documentClosed();
    EXPECT_TRUE(closes(byWindow));
    EXPECT_TRUE(closes(byCurve));
}

TEST_F(ProcessingDialog, ZoneDialogIsSharedAndActivationSelectsTheZoneOfThePickedBand)
{
    auto* steer = new LineArray();
    model.addArray(steer);
    fill(*steer, {"STEER", "STEER"});
    ZoneEqualizer* zones = steer->zoneEqualizer();
    ASSERT_NE(zones, nullptr);
    EqualizerZone* zone = zones->zones()[1];
    AcousticViewDialog* dialog = openProcessingDialog(zone, &window);
    ASSERT_NE(dialog, nullptr);
    // A zone and the equalizer that holds it share one dialog. After this second request the
    // current node is the equalizer, no longer the zone asked for first.
    EXPECT_EQ(openProcessingDialog(zones, &window), dialog);
    EXPECT_EQ(dialog->currentNode(), zones);
    EXPECT_TRUE(dialog->windowTitle().startsWith("Spatial Equalizer - "));

    dialog->panel()->setSelectedPEQ(2);
    EXPECT_EQ(dialog->currentNode(), zones->zones()[2]);
    // Band 7 has no zone to move to here, so the current node stays at the zone picked before.
    dialog->selectedFilterChanged(7);
    EXPECT_EQ(dialog->currentNode(), zones->zones()[2]);

    // Empties the selection first, so that the zone found in it later can only have come from
    // activating the dialog.
    SelectionManager::instance()->select(nullptr, false);
    dialog->show();
    QApplication::setActiveWindow(dialog);
    QApplication::processEvents();
    ASSERT_TRUE(dialog->isActiveWindow());
    EXPECT_EQ(SelectionManager::instance()->selection(), std::vector<node::BaseNode*>{zones->zones()[2]});

    // The other direction: a zone selected elsewhere moves the panel to the band of that zone.
    SelectionManager::instance()->select(zones->zones()[3], false);
    EXPECT_EQ(dialog->panel()->selectedBand(), 3);
}

TEST_F(ProcessingDialog, EnterTakesATypedGainOnItsRangeAndLeavesTheSettingsShown)
{
    AcousticViewDialog* dialog = openProcessingDialog(array, &window);
    ASSERT_NE(dialog, nullptr);
    dialog->resize(930, 900);
    dialog->show();
    QApplication::setActiveWindow(dialog);
    // Keys reach a widget by way of the active window, so typing has to wait until the dialog is
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    auto* settings = dialog->findChild<QScrollArea*>(QStringLiteral("settingsScrollArea"));
    auto* gain = dialog->findChild<QDoubleSpinBox*>(QStringLiteral("processingGainSpinBox"));
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(gain, nullptr);
    Equalizer* equalizer = array->equalizer();
    struct Case
    {
        const char* keys;
        bool otherSign;
        double gain;
    };
    // Qt's own box read "999" as 9 and "-999" as -9.
    const Case cases[] = {{"999", false, gain->maximum()}, {"-999", false, gain->minimum()},
                          {"2.5", false, 2.5},           {"-1.5", true, -1.5},
                          {"", false, -1.5},             {"db", false, -1.5}};
    // The cases build on one another. The empty text and "db" hold no number and must leave the
    // gain at -1.5, the result of the case before them, so their place in the table matters.
    for (const Case& c : cases) {
        typeInto(gain, typedNumber(c.keys, c.otherSign));
        EXPECT_TRUE(settings->isVisible()) << "Enter presses no button of the dialog: " << c.keys;
        EXPECT_FLOAT_EQ(equalizer->gain(), float(c.gain)) << c.keys;
        // Checks the box as well as the equalizer: after a clamped or refused entry the text must
        // show the value in force, not what was typed.
        EXPECT_EQ(gain->text(), shownNumber(c.gain, gain->decimals(), gain->suffix())) << c.keys;
    }
}

// Pictures of the panels for a look by eye, written where SONOPLEXIS_SCREENSHOTS
// points; without it the panels are still built and shown.
TEST_F(ProcessingDialog, PanelsInLightAndDarkTheme)
{
    const QString folder = qEnvironmentVariable("SONOPLEXIS_SCREENSHOTS");
    auto* dmv = new LineArray();
    model.addArray(dmv);
    fill(*dmv, {"DMV340L", "DMV340L"});
    auto* dmvSub = new LineArray();
    model.addArray(dmvSub);
    fill(*dmvSub, {"DMVS18"});
    auto* steer = new LineArray();
    model.addArray(steer);
    fill(*steer, {"STEER", "STEER"});
    addLinkedProducts({"MIXA", "MIXB"});
    auto* mixed = new LineArray();
    model.addArray(mixed);
    fill(*mixed, {"MIXA", "MIXB"});
    const std::pair<const char*, node::BaseNode*> nodes[] = {{"speaker", item(0)},
                                                             {"dmv-top", dmv->items()[0]},
                                                             {"dmv-sub", dmvSub->items()[0]},
                                                             {"dmv-array", dmv},
                                                             {"zones", steer->zoneEqualizer()},
                                                             {"array", mixed}};
    // A theme changes the whole application, so style and palette are kept here and put back at
    // the end for the tests that follow.
    const QPalette palette = QApplication::palette();
    const QString style = QApplication::style()->objectName();
    for (const char* look : {"light", "dark"}) {
        // The light round has to come first: it uses the look the application already has, and a
        // loaded theme is not undone between the rounds.
        if (QLatin1String(look) == QLatin1String("dark")) {
            ASSERT_TRUE(theme::loadTheme("ZokDark"));
        }
        for (const auto& [name, node] : nodes) {
            AcousticViewDialog* dialog = openProcessingDialog(node, &window);
            ASSERT_NE(dialog, nullptr) << name;
            dialog->resize(930, 900);
            dialog->show();
            QApplication::processEvents();
            const QImage image = dialog->grab().toImage();
            EXPECT_FALSE(image.isNull());
            if (!folder.isEmpty())
                image.save(QDir(folder).filePath(QString("processing-%1-%2.png").arg(name, look)));
            // An open dialog would be returned again in the next round. Deleting it makes the dark
            // round build its widgets under the new theme.
            delete dialog;
        }
    }
    QApplication::setStyle(style);
    // Follows the style, since setting a style can alter the palette.
    QApplication::setPalette(palette);
    theme::darkTitleBar = theme::darkIconSet = theme::isDark = false;
}

} // namespace
} // namespace zok::testing

#include "AcousticViewDialogTest.moc"
