/*
 * Drives one configuration page of the Sablink dialog through its real controls and checks both
 * what the controls show and what the page's configuration then holds. Each test prepares the
 * device parameters, amplifiers or settings first, then opens the dialog, because the page fills
 * its fields from them. Modal dialogs block the call that opens them, so their answers are always
 * arranged before the click or choice that brings them up. Outputs are counted from 0 in the
 * configurations and from 1 in the texts, and -1 stands for no output.
 */
#include "panels/SablinkConfigWidget.h"

#include "panels/AddEditAmpDialog.h"
#include "panels/EditAmpsDialog.h"
#include "panels/SablinkDialog.h"
#include "panels/tests/RowPanelFixture.h"
#include "panels/tests/SablinkPanelsFixture.h"
#include "testing/ModalWindows.h"
#include "testing/QtTextPrinters.h"
#include "testing/ShotFolder.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace zok;
using namespace zok::processor_ui;
using namespace zok::testing;

// Adds to SablinkPanelsTest a dialog that stays open for the length of a test, and a way to choose
// combo entries by their data. The pages belong to the dialog, so a page pointer from open() is
// good until open() is called again or the fixture goes.
class SablinkConfigWidgetTest : public SablinkPanelsTest
{
protected:
    // The dialog of the configurations on the processor, shown with its first page.
    SablinkConfigWidget* open(TovraProcessor* on, const std::vector<CSablink>& list)
    {
        // With -1 no output is selected and the dialog would start on the overview, hence the
        // explicit change to page 1 below.
        dialog = std::make_unique<SablinkDialog>(nullptr, on, list, -1);
        dialog->pages()->setCurrentIndex(1);
        dialog->show();
        // Page 0 is the overview, so the first configuration is page 1. With an empty list there
        // is no such page and the result is null.
        return qobject_cast<SablinkConfigWidget*>(dialog->pages()->widget(1));
    }

    // Finds an entry by its data, since the visible text of an amplifier also carries its gain,
    // power and load. A failed assertion leaves this helper only; the calling test goes on.
    static void choose(QComboBox* combo, const QVariant& data)
    {
        const int index = combo->findData(data);
        ASSERT_GE(index, 0) << data.toString().toStdString();
        combo->setCurrentIndex(index);
    }

    // As a member of the derived fixture it is destroyed before the members of SablinkPanelsTest.
    std::unique_ptr<SablinkDialog> dialog;
};

TEST_F(SablinkConfigWidgetTest, AThreeLegFileShowsItsTextsAndGridRowsThreeToFiveOnly)
{
    const QString path =
        writeLibrarySablink(QStringLiteral("S1/ZQ3x3 TRI.sbk2"), sampleWithLegs("Demo trio", {"LF", "MF", "HF"}));
    std::unique_ptr<CSablink> file = loadSablinkFile(path, QStringLiteral("S1/ZQ3x3 TRI.sbk2"));
    ASSERT_TRUE(file);
    SablinkConfigWidget* page = open(processor.get(), {*file});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->infoLabel()->text(),
              "<b>Notes:</b> factory, <b>Focus Level:</b> near, <b>Author:</b> ZOK, <b>Rev:</b> B");
    EXPECT_EQ(page->deleteButton()->text(), "Delete");
    QStringList shownRows;
    // Walks the first grid column and notes the row number with the text, so a label in the wrong
    // row fails too. Legs start at grid row 3: leg 0 is "3 LF" and leg 2 is "5 HF".
    // isVisibleTo(page) asks whether the widget would show along with the page, whatever the state
    // of the windows above it.
    for (int row = 0; row < page->grid()->rowCount(); ++row) {
        QLayoutItem* item = page->grid()->itemAtPosition(row, 0);
        if (item && item->widget() && item->widget()->isVisibleTo(page))
            shownRows << QStringLiteral("%1 %2").arg(row).arg(static_cast<QLabel*>(item->widget())->text());
    }
    EXPECT_EQ(shownRows, QStringList({"0 Input", "2 Leg Label", "3 LF", "4 MF", "5 HF"}));
    // Here row counts legs, not grid rows: the file fills legs 0 to 2, so the controls of legs 3
    // to 7 have to be hidden.
    for (int row = 3; row < SablinkConfigWidget::maxLegs; ++row)
        for (QWidget* control : std::initializer_list<QWidget*>{page->outputCombo(row), page->amplifierCombo(row),
                                                               page->gainField(row), page->distanceField(row),
                                                               page->cloneButton(row)})
            EXPECT_FALSE(control->isVisibleTo(page)) << "row " << row;
    EXPECT_TRUE(page->distanceField(2)->isVisibleTo(page)) << "the file's legs have a listening distance";
    EXPECT_EQ(page->cloneButton(0)->toolTip(), "Clone");
    EXPECT_TRUE(page->cloneButton(0)->text().isEmpty());
    // Without keyboard tracking the field reports a value when typing is finished, so "15" does
    // not pass through 1 on its way.
    EXPECT_FALSE(page->distanceField(0)->keyboardTracking());
    // No amplifier is saved in this test, so the list holds just its fixed entries.
    EXPECT_EQ(comboTexts(page->amplifierCombo(0)), QStringList({"None", "", "", "<New...>", "<Edit...>"}));
    // Lets pending layout and paint events run before the picture is taken.
    QCoreApplication::processEvents();
    saveShot(page, QStringLiteral("sablink-page-three-legs"));
}

TEST_F(SablinkConfigWidgetTest, ANewAmplifierIsSavedSelectedAndSetsTheGainFieldOnlyWhenAccepted)
{
    saveAmplifier(namedAmplifier(QStringLiteral("Amp X"), 28.0));
    SablinkConfigWidget* page = open(processor.get(), {configuration("One", "A", {0}, "Amp X")});
    QComboBox* amps = page->amplifierCombo(0);
    QDoubleSpinBox* gain = page->gainField(0);
    EXPECT_EQ(amps->currentText(), "Amp X (28dB, 1600W, 4ohm)");
    EXPECT_TRUE(gain->isEnabled());
    EXPECT_DOUBLE_EQ(gain->maximum(), 28.0);

    // The handler has to be in place first: choose() does not return until the editor it opens is
    // closed.
    whenModal<AddEditAmpDialog>([](AddEditAmpDialog* editor) { editor->reject(); });
    // -1 is the data of "<New...>" and -2 that of "<Edit...>". Both are commands, so neither may
    // remain as the selected entry.
    choose(amps, -1);
    EXPECT_EQ(amps->currentText(), "Amp X (28dB, 1600W, 4ohm)") << "cancelled";
    EXPECT_EQ(page->sablinkConfiguration().legSetups[0].ampName, "Amp X");

    // The handler writes this while choose() is still running, so capturing it by reference is
    // fine. If no editor opened, it would stay 0 and fail the check for 40.
    double offeredMaximum = 0.0;
    whenModal<AddEditAmpDialog>([&](AddEditAmpDialog* editor) {
        auto* field = editor->findChild<QDoubleSpinBox*>("gainSpin");
        offeredMaximum = field->maximum();
        editor->findChild<QLineEdit*>("nameEdit")->setText(QStringLiteral("Big Amp"));
        field->setValue(24.0);
        editor->findChild<QPushButton*>("okButton")->click();
    });
    choose(amps, -1);
    EXPECT_DOUBLE_EQ(offeredMaximum, 40.0) << "the first output's amplifier gain";
    EXPECT_EQ(amps->currentData().toString(), "Big Amp");
    EXPECT_EQ(amplifierAt(QStringLiteral("Big Amp")).gain, 24.0);
    EXPECT_TRUE(gain->isEnabled());
    EXPECT_DOUBLE_EQ(gain->maximum(), 24.0);
    EXPECT_DOUBLE_EQ(gain->value(), 24.0);
    EXPECT_EQ(page->sablinkConfiguration().legSetups[0].ampName, "Big Amp");
    EXPECT_DOUBLE_EQ(page->sablinkConfiguration().legSetups[0].ampGain, 24.0);
    // The configuration has one leg, so row 1 is hidden, yet its combo has to be refilled as well:
    // a later clone would show it.
    EXPECT_TRUE(comboTexts(page->amplifierCombo(1)).contains("Big Amp (24dB, 1600W, 4ohm)")) << "every combo lists it";

    // Choosing a listed amplifier takes its maximum gain; "None" empties the field.
    choose(amps, QStringLiteral("Amp X"));
    // The maximum has to rise before the value is set. In the other order the spin box would clamp
    // 28 to the old limit of 24.
    EXPECT_DOUBLE_EQ(gain->maximum(), 28.0);
    EXPECT_DOUBLE_EQ(gain->value(), 28.0);
    amps->setCurrentIndex(0);
    EXPECT_FALSE(gain->isEnabled());
    EXPECT_DOUBLE_EQ(gain->value(), 0.0);
    EXPECT_TRUE(page->sablinkConfiguration().legSetups[0].ampName.isEmpty());
    // Unlike the name and the gain, the voltage of a leg without an amplifier is not empty or 0.
    EXPECT_DOUBLE_EQ(page->sablinkConfiguration().legSetups[0].ampVoltage, 80.0);
}

// Three modal levels are nested here: the combo's choice opens the list, and the list's edit
// button opens the editor. Each level's handler is set up by the level above it just before the
// click.
TEST_F(SablinkConfigWidgetTest, EditRenamesTheAmplifierInEveryCombo)
{
    saveAmplifier(namedAmplifier(QStringLiteral("Old")));
    SablinkConfigWidget* page = open(processor.get(), {configuration("Two", "A", {0, 1}, "Old")});
    whenModal<EditAmpsDialog>([](EditAmpsDialog* editor) {
        editor->findChild<QListWidget*>("list")->setCurrentRow(0);
        whenModal<AddEditAmpDialog>([](AddEditAmpDialog* amp) {
            amp->findChild<QLineEdit*>("nameEdit")->setText(QStringLiteral("New"));
            amp->findChild<QPushButton*>("okButton")->click();
        });
        // This click returns once the inner editor has closed, so the list is closed only after
        // the new name was accepted.
        QTest::mouseClick(editor->findChild<QPushButton*>("editButton"), Qt::LeftButton);
        editor->findChild<QPushButton*>("closeButton")->click();
    });
    choose(page->amplifierCombo(0), -2);
    // The command was given in row 0, but both legs used "Old", so row 1's combo and its stored
    // leg have to follow the new name too.
    for (int row : {0, 1}) {
        EXPECT_EQ(page->amplifierCombo(row)->currentData().toString(), "New") << "row " << row;
        EXPECT_EQ(page->sablinkConfiguration().legSetups[std::size_t(row)].ampName, "New");
    }
}

// When the outputs belong to the amplifier itself there is nothing to choose: the combo holds the
// model alone, without "None" or the commands, and the gain is fixed at the amplifier's 32.
TEST_F(SablinkConfigWidgetTest, AnAmplifiersOwnOutputsShowItsGainAndModelOnly)
{
    SablinkConfigWidget* page = open(amplifier.get(), {configuration("Two", "A", {0, 1})});
    for (int row : {0, 1}) {
        EXPECT_DOUBLE_EQ(page->gainField(row)->value(), 32.0);
        EXPECT_FALSE(page->gainField(row)->isEnabled());
        EXPECT_EQ(comboTexts(page->amplifierCombo(row)), QStringList{"KVQ7116"});
        EXPECT_FALSE(page->amplifierCombo(row)->isEnabled());
    }
    QCoreApplication::processEvents();
    saveShot(page, QStringLiteral("sablink-page-amplifier"));
}

TEST_F(SablinkConfigWidgetTest, CloneCopiesTheLegWithoutItsOutputUpToEightLegs)
{
    saveAmplifier(namedAmplifier(QStringLiteral("Amp X"), 28.0));
    CSablink one = configuration("One", "A", {0}, "Amp X");
    // 20 lies below the amplifier's 28, which shows whether a clone takes the leg's own gain or
    // falls back to the amplifier's maximum.
    one.legSetups[0].ampGain = 20.0;
    // The page takes the device's air distance of the leg's output when it shows.
    setChannel(processor->paramMap()->output(0), "OutputInfoAirDistance", 15.0f);
    SablinkConfigWidget* page = open(processor.get(), {one});
    QTest::mouseClick(page->cloneButton(0), Qt::LeftButton);
    // This refers to the page's own list, so the later size checks see each added leg. References
    // to single legs would not do, as the vector may move them when it grows.
    const std::vector<SablinkLegSetup>& legs = page->sablinkConfiguration().legSetups;
    ASSERT_EQ(legs.size(), 2u);
    EXPECT_EQ(page->legLabel(1)->text(), "Leg 1");
    EXPECT_TRUE(page->legLabel(1)->isVisibleTo(page));
    EXPECT_EQ(page->amplifierCombo(1)->currentData().toString(), "Amp X");
    EXPECT_DOUBLE_EQ(page->gainField(1)->value(), 20.0);
    // The 15 came from the device through output 0. The clone has no output to read from, so it
    // must get the distance from the copied leg.
    EXPECT_DOUBLE_EQ(page->distanceField(1)->value(), 15.0);
    EXPECT_TRUE(page->distanceField(1)->isVisibleTo(page));
    EXPECT_EQ(page->outputCombo(1)->currentText(), "None");
    EXPECT_EQ(legs[1].outputChannel, -1);
    // The second channel has to be cleared along with the first, or the clone would still claim an
    // output.
    EXPECT_EQ(legs[1].outputChannel2, -1);
    EXPECT_EQ(legs[1].ampName, "Amp X");
    EXPECT_DOUBLE_EQ(legs[1].listDist, 15.0);
    EXPECT_EQ(legs[0].outputChannel, 0) << "the original keeps its output";

    // Two legs exist at this point. Clones 2 to 7 add six more, each made from the leg added last,
    // which gives 2 + 6 = 8.
    for (int clone = 2; clone < SablinkConfigWidget::maxLegs; ++clone) {
        EXPECT_TRUE(page->cloneButton(0)->isEnabled());
        QTest::mouseClick(page->cloneButton(clone - 1), Qt::LeftButton);
    }
    EXPECT_EQ(legs.size(), 8u);
    for (int row = 0; row < SablinkConfigWidget::maxLegs; ++row)
        EXPECT_FALSE(page->cloneButton(row)->isEnabled()) << "row " << row;
    // A direct call gets past the disabled buttons, so the slot itself has to hold the limit of
    // eight.
    page->handleCloneClicked();
    EXPECT_EQ(legs.size(), 8u);
    QCoreApplication::processEvents();
    saveShot(dialog.get(), QStringLiteral("sablink-page-eight-legs"));
}

TEST_F(SablinkConfigWidgetTest, InFeetTheDistanceShowsConvertedAndIsSavedBackInMetres)
{
    // Set before the dialog is opened, so the page is built with feet.
    settings->setValue(QStringLiteral("metric"), false);
    SablinkConfigWidget* page = open(processor.get(), {configuration("One", "A", {0})});
    QDoubleSpinBox* distance = page->distanceField(0);
    // 10 m * 3.28084 = 32.8084, which the field rounds to two decimals.
    EXPECT_EQ(distance->text(), "32.81ft");
    // 2 m is 6.56168 ft and the field holds 6.56; the tolerance of 0.005 covers that rounding.
    EXPECT_NEAR(distance->minimum(), 2.0 * 3.28084, 0.005);
    EXPECT_DOUBLE_EQ(page->sablinkConfiguration().legSetups[0].listDist, 10.0) << "shown, not yet saved";
    page->saveToConfiguration();
    // Saving converts the rounded text, not the original: 32.81 * 0.3048 = 10.000488. Merely
    // showing a page must therefore not save, or the stored 10 would drift.
    EXPECT_DOUBLE_EQ(page->sablinkConfiguration().legSetups[0].listDist, 32.81 * 0.3048);
    // A distance the device reports in metres shows in feet.
    page->setAirDistance(20.0f, 0);
    EXPECT_EQ(distance->text(), "65.62ft");
    // A device reading is stored at once, without saveToConfiguration(), and in its rounded form:
    // 20 m shows as 65.62 ft and comes back as 20.000976 m.
    EXPECT_DOUBLE_EQ(page->sablinkConfiguration().legSetups[0].listDist, 65.62 * 0.3048);
}

TEST_F(SablinkConfigWidgetTest, AnInputAnUncoveredOutputUsesAsksBeforeItIsTaken)
{
    TovraParamMap* map = amplifier->paramMap();
    // Outputs 0 and 2 take source 1, which is input A, and output 3 takes source 2. The
    // configuration covers only output 1, so the question has to name outputs "1, 3" and leave out
    // the fourth.
    setChannel(map->output(0), "SourceSelectSource", 1u);
    setChannel(map->output(2), "SourceSelectSource", 1u);
    setChannel(map->output(3), "SourceSelectSource", 2u);
    // "?" is the stored form of no input, which the combo shows as "None".
    SablinkConfigWidget* page = open(amplifier.get(), {configuration("One", "?", {1})});
    QSignalSpy changed(page, &SablinkConfigWidget::inputChannelChanged);
    QComboBox* input = page->inputCombo();
    EXPECT_EQ(input->currentText(), "None");
    {
        // The answerer polls with a timer that runs inside the box's own event loop. The block
        // ends its life here, so that it cannot answer the next box with OK.
        BoxAnswerer ok(QMessageBox::Ok);
        choose(input, 1);
        EXPECT_EQ(ok.title, "Input A already in use");
        EXPECT_EQ(ok.text, "This will unassign input A from any outputs to which it is currently assigned (1, 3).");
    }
    EXPECT_EQ(input->currentText(), "A");
    EXPECT_EQ(page->sablinkConfiguration().inputLetter, "A");
    EXPECT_EQ(changed.count(), 1);

    // Closed otherwise than with OK: the choice goes back and nothing follows.
    input->setCurrentIndex(0);
    // One signal came from choosing A and one from going back to "None".
    ASSERT_EQ(changed.count(), 2);
    whenModal<QMessageBox>([](QMessageBox* box) { box->reject(); });
    choose(input, 1);
    EXPECT_EQ(input->currentText(), "None");
    EXPECT_EQ(page->sablinkConfiguration().inputLetter, "?");
    // Putting the old choice back must not signal, or the refusal would look like a change of
    // input.
    EXPECT_EQ(changed.count(), 2);

    // An output whose Sablink feeds it is not asked about.
    map->output(0)->setSablinkLoaded(true);
    // Both outputs still have source 1. Marking just one of them would leave the other to be asked
    // about.
    map->output(2)->setSablinkLoaded(true);
    {
        AnsweredBoxes boxes;
        choose(input, 1);
        EXPECT_TRUE(boxes.titles.isEmpty());
    }
    EXPECT_EQ(page->sablinkConfiguration().inputLetter, "A");
}

} // namespace
