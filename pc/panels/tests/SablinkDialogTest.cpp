/*
 * Tests the Sablink dialog as a whole: how it names channels, which page it opens on, how its
 * pages share inputs and outputs, and what OK, Cancel, adding and deleting do. Page 0 is the
 * overview and configuration n of the list sits on page n + 1, which the index checks rely on.
 * Changes go in through the widgets and are read back from the page or from
 * editedConfigurations(). Boxes and pickers are modal, so whatever answers them is set up before
 * the click that opens them.
 */
#include "panels/SablinkDialog.h"

#include "panels/SablinkConfigWidget.h"
#include "panels/SablinkOverviewWidget.h"
#include "panels/SablinkPickerDialog.h"
#include "panels/tests/RowPanelFixture.h"
#include "panels/tests/SablinkPanelsFixture.h"
#include "testing/ModalWindows.h"
#include "testing/QtTextPrinters.h"
#include "testing/ShotFolder.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace zok;
using namespace zok::processor_ui;
using namespace zok::testing;

// Helpers for a dialog that each test builds on its own stack, so that its destruction can be part
// of the test.
class SablinkDialogTest : public SablinkPanelsTest
{
protected:
    // Gives null for index 0, because the overview is of another class, and for an index beyond
    // the last page.
    static SablinkConfigWidget* page(const SablinkDialog& dialog, int index)
    {
        return qobject_cast<SablinkConfigWidget*>(dialog.pages()->widget(index));
    }

    // Looks the label up by its object name inside the overview. Its text differs between a dialog
    // with configurations and one without.
    static QString heading(const SablinkDialog& dialog)
    {
        return dialog.pages()->widget(0)->findChild<QLabel*>(QStringLiteral("lblHeading"))->text();
    }

    // Clicks OK and notes the boxes it shows; true when the dialog was accepted.
    static bool clickOk(SablinkDialog& dialog, QStringList* titles = nullptr, QStringList* texts = nullptr)
    {
        // Clears the result of an earlier click, so that a true return can only come from this
        // one.
        dialog.setResult(QDialog::Rejected);
        // Has to live across the click: a box that OK brings up blocks mouseClick until it is
        // answered.
        AnsweredBoxes boxes;
        auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        if (titles)
            *titles = boxes.titles;
        if (texts)
            *texts = boxes.texts;
        return dialog.result() == QDialog::Accepted;
    }

    // Picks the only file of the library in the picker that "Add Sablink..." opens.
    static void pickTheOnlyFile(SablinkDialog& dialog)
    {
        // Arranged before the click, which does not return until the picker is closed.
        pickFirstLibrarySablink();
        QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
    }
};

// Names are made of the channel's label and its band name, and the label stands alone when no band
// name is set. A bridged output also carries its partner's number, so output 1 becomes "1-2 Low"
// and output 2 "2-1 Low".
TEST_F(SablinkDialogTest, ChannelNamesCarryTheirBandNamesAndABridgedPairIsOfferedOnce)
{
    TovraParamMap* map = amplifier->paramMap();
    setChannel(map->input(0), "BandName", QStringLiteral("Main"));
    setChannel(map->input(2), "BandName", QStringLiteral("Fill"));
    setChannel(map->output(0), "BandName", QStringLiteral("Low"));
    setChannel(map->output(1), "BandName", QStringLiteral("Low"));
    setChannel(map->output(3), "BandName", QStringLiteral("High"));
    // The flag is set on both halves of the pair, outputs 0 and 1.
    setChannel(map->output(0), "AmpBridge", true);
    setChannel(map->output(1), "AmpBridge", true);

    SablinkDialog dialog(nullptr, amplifier.get(), {}, -1);
    EXPECT_EQ(dialog.windowTitle(), "Sablink Configuration");
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    EXPECT_EQ(dialog.size(), QSize(600, 400));
    EXPECT_EQ(dialog.inputNames(), QStringList({"A Main", "B", "C Fill", "D"}));
    EXPECT_EQ(dialog.outputNames(), QStringList({"1-2 Low", "2-1 Low", "3", "4 High"}));
    // Outputs are counted from 0 here, so the missing 1 is the second half of the bridge. Both
    // halves keep their entry in outputNames(), which leaves the positions there equal to the
    // channel numbers.
    EXPECT_EQ(dialog.freeOutputChannels(), std::set<int>({0, 2, 3})) << "output 2 is addressed through output 1";
    // Inputs are counted from 1, unlike outputs: A is 1 and D is 4.
    EXPECT_EQ(dialog.freeInputs(), std::set<int>({1, 2, 3, 4}));
    EXPECT_EQ(dialog.pages()->count(), 1);
    EXPECT_EQ(dialog.pages()->tabText(0), "Overview");
    EXPECT_FALSE(dialog.pages()->tabsClosable());
}

TEST_F(SablinkDialogTest, ThePageHoldingTheSelectedOutputIsCurrentALaterOneWinning)
{
    // Output 2 is in both "Second" and "Third", so it tells whether the first or the last match
    // wins.
    const std::vector<CSablink> list = {configuration("First", "A", {0}), configuration("Second", "B", {2, 1}),
                                        configuration("Third", "C", {3, 2})};
    struct Case
    {
        int selected;
        int current;
    };
    // The expected value is a page index, one more than the place in the list: output 0 belongs to
    // "First" on page 1, while output 2 gives page 3 rather than 2. With -1 nothing is selected
    // and the overview stays.
    for (const Case& c : {Case{-1, 0}, Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{3, 3}}) {
        SablinkDialog dialog(nullptr, amplifier.get(), list, c.selected);
        EXPECT_EQ(dialog.pages()->currentIndex(), c.current) << "output " << c.selected;
        EXPECT_EQ(dialog.pages()->tabText(1), "First");
    }
    // With no leg on the selected output the overview stays current.
    SablinkDialog none(nullptr, amplifier.get(), {configuration("Loose", "A", {-1})}, 1);
    EXPECT_EQ(none.pages()->currentIndex(), 0) << "the overview";
}

TEST_F(SablinkDialogTest, ListeningDistanceLimitsAreTheFirstOutputsOnceADialogReadThem)
{
    // A fresh process: the limits are process-wide.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, where the limits still have their defaults of 1 and
    // 400. The order matters: first the defaults, then a device without a distance parameter that
    // must leave them alone, then the amplifier that sets 2 and 200. The inner braces end each
    // dialog before the limits are read. The child can report only through its exit code, so the
    // three results are folded into 0 or 1.
    EXPECT_EXIT(
        {
            const bool defaults = SablinkDialog::listeningDistanceMinimum() == 1.0 &&
                                  SablinkDialog::listeningDistanceMaximum() == 400.0;
            TovraProcessor bare(nullptr, QStringLiteral("KVQ7113"));
            { SablinkDialog dialog(nullptr, &bare, {}, -1); }
            const bool keptWithoutDistance = SablinkDialog::listeningDistanceMinimum() == 1.0;
            { SablinkDialog dialog(nullptr, amplifier.get(), {}, -1); }
            const bool read = SablinkDialog::listeningDistanceMinimum() == 2.0 &&
                              SablinkDialog::listeningDistanceMaximum() == 200.0;
            std::exit(defaults && keptWithoutDistance && read ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Pages take them for their distance fields.
    SablinkDialog dialog(nullptr, amplifier.get(), {configuration("One", "A", {0})}, 0);
    // What the child read does not reach this process, so the dialog above has to read the limits
    // again for its own page.
    QDoubleSpinBox* distance = page(dialog, 1)->distanceField(0);
    EXPECT_DOUBLE_EQ(distance->minimum(), 2.0);
    EXPECT_DOUBLE_EQ(distance->maximum(), 200.0);
}

TEST_F(SablinkDialogTest, AirDistanceReadingsReachTheCurrentPageAndNothingOnceTheDialogIsGone)
{
    // Stands in for the online device: it keeps who asked for which reading and answers when told
    // to.
    AskedDevice device;
    amplifier->attachOnlineDevice(&device);
    TovraParamMap* map = amplifier->paramMap();
    const int output2Distance = paramId(map->output(1), "OutputInfoAirDistance");
    setChannel(map->output(3), "OutputInfoAirDistance", 12.0f);
    // Kept outside the block as the key for looking up the dialog's requests after it is gone.
    OnlineDeviceListener* listener = nullptr;
    {
        // Output 1 is selected and belongs to the first leg, so page 1 is current from the start
        // and takes the readings.
        SablinkDialog dialog(nullptr, amplifier.get(), {configuration("One", "A", {1, 3})}, 1);
        listener = &dialog;
        ASSERT_EQ(device.asked.count(listener), 4u) << "one reading per output";
        ASSERT_EQ(dialog.pages()->currentIndex(), 1);
        // The answer is for output 1, which is leg 0 of this page. It has to reach both the field
        // and the stored leg.
        device.answer(output2Distance, 25.5f);
        EXPECT_DOUBLE_EQ(page(dialog, 1)->distanceField(0)->value(), 25.5);
        EXPECT_DOUBLE_EQ(page(dialog, 1)->sablinkConfiguration().legSetups[0].listDist, 25.5);
        EXPECT_DOUBLE_EQ(page(dialog, 1)->distanceField(1)->value(), 12.0)
            << "the page took output 4's distance when it became current";
        // And takes them again each time.
        setChannel(map->output(3), "OutputInfoAirDistance", 14.0f);
        device.answer(paramId(map->output(3), "OutputInfoAirDistance"), 14.0f);
        dialog.pages()->setCurrentIndex(0);
        // The field is changed while the page is not current. Returning has to replace 30 with the
        // device's 14, which proves a new reading rather than a kept value.
        page(dialog, 1)->distanceField(1)->setValue(30.0);
        dialog.pages()->setCurrentIndex(1);
        EXPECT_DOUBLE_EQ(page(dialog, 1)->distanceField(1)->value(), 14.0);
    }
    EXPECT_EQ(device.asked.count(listener), 0u) << "the dialog withdrew its readings";
    // Were the dialog still registered, this answer would go to a destroyed object.
    device.answer(output2Distance, 30.0f);
    // The device is local to this test and goes before the fixture's amplifier, so it is detached
    // here.
    amplifier->attachOnlineDevice(nullptr);
}

// OK makes two checks in turn: first that each Sablink has an input and an output, then that legs
// with an output have an amplifier. A failed check shows one box and keeps the dialog open.
TEST_F(SablinkDialogTest, OkAcceptsACompleteConfigurationAndNamesWhatIsMissing)
{
    // Two Sablinks of their own inputs and one leg each.
    {
        SablinkDialog dialog(nullptr, amplifier.get(),
                             {configuration("Left", "A", {0}), configuration("Right", "B", {1})}, -1);
        EXPECT_TRUE(clickOk(dialog));
    }
    // One loses its input: the box of the unassigned list names it and wins over the
    // amplifier box, which the processor's missing amplifiers would show.
    {
        SablinkDialog dialog(nullptr, processor.get(),
                             {configuration("Left", "A", {0}), configuration("Right", "B", {1})}, -1);
        // Entry 0 is "None", which takes input B away from "Right".
        page(dialog, 2)->inputCombo()->setCurrentIndex(0);
        EXPECT_EQ(page(dialog, 2)->sablinkConfiguration().inputLetter, "?");
        QStringList titles;
        QStringList texts;
        EXPECT_FALSE(clickOk(dialog, &titles, &texts));
        EXPECT_EQ(titles, QStringList{"Problem with configuration"});
        // "Left" is complete in this check and is not named. The list of one text also shows that
        // the amplifier box did not follow.
        EXPECT_EQ(texts, QStringList{"The following sablinks do not have inputs and/or outputs assigned:\n\nRight"});
    }
    // A processor without amplifiers of its own: every leg with an output and no
    // amplifier names its Sablink.
    {
        SablinkDialog dialog(nullptr, processor.get(),
                             {configuration("Pair", "A", {0, 1}), configuration("Fine", "B", {2}, "Amp X"),
                              configuration("Half", "C", {3, -1})},
                             -1);
        saveAmplifier(namedAmplifier(QStringLiteral("Amp X")));
        QStringList texts;
        EXPECT_FALSE(clickOk(dialog, nullptr, &texts));
        // There is one line per leg, not per Sablink: both legs of "Pair" lack an amplifier, so it
        // appears twice. "Half" appears once, since its second leg has no output, and one output
        // is enough to pass the first check. "Fine" names Amp X and is left out.
        EXPECT_EQ(texts, QStringList{"The following sablinks have one or more output channels assigned to legs that "
                                     "don't have an amplifier selected:\n\nPair\nPair\nHalf"});
    }
    // The amplifier's own outputs need none; no Sablinks at all are fine too.
    {
        SablinkDialog dialog(nullptr, amplifier.get(), {configuration("Pair", "A", {0, 1})}, -1);
        EXPECT_TRUE(clickOk(dialog));
    }
    {
        SablinkDialog dialog(nullptr, processor.get(), {}, -1);
        EXPECT_TRUE(clickOk(dialog));
    }
    // A Sablink without outputs is unassigned.
    {
        SablinkDialog dialog(nullptr, amplifier.get(), {configuration("Idle", "A", {-1})}, -1);
        QStringList texts;
        EXPECT_FALSE(clickOk(dialog, nullptr, &texts));
        // The names come last in the text, so the part after the final line break is the name. If
        // no box had come up, value(0) would be an empty string and the comparison would fail
        // without a crash.
        EXPECT_EQ(texts.value(0).section(QLatin1Char('\n'), -1), "Idle");
    }
}

TEST_F(SablinkDialogTest, CancelLeavesTheConfigurationsAsTheyCame)
{
    const std::vector<CSablink> list = {configuration("Left", "A", {0})};
    SablinkDialog dialog(nullptr, amplifier.get(), list, 0);
    // Something has to be changed first, or Cancel would have nothing to throw away.
    page(dialog, 1)->inputCombo()->setCurrentIndex(0);
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The dialog works on its own copies, so the caller's list still has input A.
    EXPECT_EQ(list.front().inputLetter, "A");
}

TEST_F(SablinkDialogTest, AddSablinkPutsThePickedFileOnANewCurrentPage)
{
    // Has to be the only file in the library, as the picker helper takes the first one.
    ASSERT_FALSE(writeLibrarySablink(QStringLiteral("S1/ZQ3x2 BI.sbk2"), sampleWithLegs("Demo pair", {"LF", "HF"}))
                     .isEmpty());
    SablinkDialog dialog(nullptr, amplifier.get(), {configuration("Left", "A", {0})}, -1);
    EXPECT_EQ(dialog.addButton()->text(), "Add Sablink...");
    pickTheOnlyFile(dialog);
    // The overview, "Left" and the new page make three, with the new one last at index 2.
    ASSERT_EQ(dialog.pages()->count(), 3);
    EXPECT_EQ(dialog.pages()->currentIndex(), 2);
    EXPECT_EQ(dialog.pages()->tabText(2), "Demo pair");
    const CSablink& added = page(dialog, 2)->sablinkConfiguration();
    EXPECT_EQ(added.id, "S1/ZQ3x2 BI.sbk2");
    // A file from the library is not tied to a device yet: the node index and the outputs of its
    // legs are all -1.
    EXPECT_EQ(added.nodeIndex, -1);
    ASSERT_EQ(added.legSetups.size(), 2u);
    EXPECT_EQ(added.legSetups[1].legName, "HF");
    EXPECT_EQ(added.legSetups[1].outputChannel, -1);
    // The result follows the page order and leaves out the overview, so page 2 is entry 1 here.
    const std::vector<CSablink> edited = dialog.editedConfigurations();
    ASSERT_EQ(edited.size(), 2u);
    EXPECT_EQ(edited[0].name, "Left");
    EXPECT_EQ(edited[1].name, "Demo pair");

    // A picker closed otherwise adds nothing.
    whenModal<SablinkPickerDialog>([](SablinkPickerDialog* picker) { picker->reject(); });
    QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.pages()->count(), 3);
}

TEST_F(SablinkDialogTest, AFileThatDoesNotLoadIsReportedWithItsPathAndAddsNothing)
{
    const QString path = writeLibrarySablink(QStringLiteral("S1/ZQ3x1 SNGL.sbk2"), SampleSablink{});
    ASSERT_FALSE(path.isEmpty());
    QFile file(path);
    // The file keeps its name and stays in the library, so it can still be picked, but 20 bytes
    // are too few to load. QFile::resize works by name, without opening the file.
    ASSERT_TRUE(file.resize(20)) << "cut short";
    SablinkDialog dialog(nullptr, amplifier.get(), {}, -1);
    // Has to exist before the file is picked, because the error box comes up while that click is
    // still running.
    AnsweredBoxes boxes;
    pickTheOnlyFile(dialog);
    EXPECT_EQ(boxes.titles, QStringList{"Error Loading Sablink File"});
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("The Sablink file, %1, could not be loaded").arg(path)});
    EXPECT_EQ(dialog.pages()->count(), 1);
}

TEST_F(SablinkDialogTest, DeleteAsksAndRemovesThePageAndItsAssignments)
{
    SablinkDialog dialog(nullptr, amplifier.get(), {configuration("Left", "A", {0}), configuration("Right", "B", {1})},
                         -1);
    // Kept for comparison: the heading has to stay the same while a configuration is left and
    // change when the last one goes.
    const QString assignments = heading(dialog);
    auto* overview = qobject_cast<SablinkOverviewWidget*>(dialog.pages()->widget(0));
    ASSERT_TRUE(overview);
    // The overview shows one group box per configuration, so their number tells whether it
    // followed a deletion.
    EXPECT_EQ(overview->findChildren<QGroupBox*>().size(), 2);
    {
        // Each answerer lives in its own block. If this one ran on, it might press Cancel in the
        // second question as well.
        BoxAnswerer cancel(QMessageBox::Cancel);
        QTest::mouseClick(page(dialog, 1)->deleteButton(), Qt::LeftButton);
        EXPECT_EQ(cancel.title, "Delete Sablink");
        EXPECT_EQ(cancel.text, "Are you sure you want to delete the\nsablink \"Left\"?");
    }
    EXPECT_EQ(dialog.pages()->count(), 3);
    {
        BoxAnswerer ok(QMessageBox::Ok);
        QTest::mouseClick(page(dialog, 1)->deleteButton(), Qt::LeftButton);
    }
    EXPECT_EQ(dialog.pages()->count(), 2);
    // Widgets removed with deleteLater() remain children until their deferred delete event is
    // handled. No event loop runs here, so the event is sent by hand before the group boxes are
    // counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(overview->findChildren<QGroupBox*>().size(), 1);
    // The pages behind the deleted one move up, so "Right" is now page 1.
    EXPECT_EQ(page(dialog, 1)->sablinkName(), "Right");
    // Input 1 is A, which "Left" held; 2 is missing because "Right" still has B.
    EXPECT_EQ(dialog.freeInputs(), std::set<int>({1, 3, 4})) << "the deleted page's input is free";
    EXPECT_EQ(heading(dialog), assignments);

    dialog.handleTabCloseRequested(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialog.pages()->count(), 1);
    EXPECT_TRUE(dialog.editedConfigurations().empty());
    EXPECT_NE(heading(dialog), assignments) << "the hint is back";
    EXPECT_TRUE(overview->findChildren<QGroupBox*>().isEmpty());
    // Index 0 is the overview, which a close request must leave in place.
    dialog.handleTabCloseRequested(0);
    EXPECT_EQ(dialog.pages()->count(), 1) << "the overview stays";
}

TEST_F(SablinkDialogTest, EachPageOffersTheInputsAndOutputsTheOthersLeftFree)
{
    SablinkDialog dialog(nullptr, amplifier.get(), {configuration("Left", "A", {0}), configuration("Right", "B", {1})},
                         -1);
    SablinkConfigWidget* left = page(dialog, 1);
    SablinkConfigWidget* right = page(dialog, 2);
    // A page offers its own current choice plus what is free. A stays in the left list because the
    // left page holds it, while B is missing because the right page does.
    EXPECT_EQ(comboTexts(left->inputCombo()), QStringList({"None", "A", "C", "D"}));
    EXPECT_EQ(comboTexts(left->outputCombo(0)), QStringList({"None", "1", "3", "4"}));
    EXPECT_EQ(comboTexts(right->outputCombo(0)), QStringList({"None", "2", "3", "4"}));

    // Output 3 taken on the left is gone from the right; the left's input C frees A.
    left->outputCombo(0)->setCurrentIndex(left->outputCombo(0)->findData(2));
    // The data 2 is the output labelled "3", as outputs are counted from 0. Output 1 comes back at
    // the same time, since the left leg has moved off it.
    EXPECT_EQ(comboTexts(right->outputCombo(0)), QStringList({"None", "1", "2", "4"}));
    // Inputs are counted from 1, so the data 3 is input C, whereas the output above with the data
    // 2 was labelled "3".
    left->inputCombo()->setCurrentIndex(left->inputCombo()->findData(3));
    EXPECT_EQ(comboTexts(right->inputCombo()), QStringList({"None", "A", "B", "D"}));
    // The edits are in the configurations as soon as the combos change, without OK.
    EXPECT_EQ(dialog.editedConfigurations()[0].inputLetter, "C");
    EXPECT_EQ(dialog.editedConfigurations()[0].legSetups[0].outputChannel, 2);
    // The combos above work in a dialog that was never shown; it is shown here for the pictures.
    dialog.show();
    dialog.pages()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    saveShot(&dialog, QStringLiteral("sablink-dialog-page"));
    dialog.pages()->setCurrentIndex(0);
    QCoreApplication::processEvents();
    saveShot(&dialog, QStringLiteral("sablink-dialog-overview"));
}

TEST_F(SablinkDialogTest, FileTextsShowAsTheyAreWithoutMarkup)
{
    // Each text holds markup or an ampersand, and each place that shows one needs its own
    // treatment: tab, rich text label, plain label and message box. Output 7 has no entry among
    // the processor's output names.
    CSablink hostile = configuration("<b>Big</b> & Co", "A", {0, 7});
    hostile.notes = QStringLiteral("<img src=x>");
    hostile.focusLevel = QStringLiteral("&amp;");
    hostile.author = QStringLiteral("<i>me</i>");
    hostile.revision = QStringLiteral("<br>");
    hostile.legSetups[0].legName = QStringLiteral("<u>LF</u>");
    SablinkDialog dialog(nullptr, processor.get(), {hostile}, 0);
    SablinkConfigWidget* shown = page(dialog, 1);
    // A tab reads a single ampersand as the mark of a shortcut, so it is doubled to show as one.
    // The tags need nothing, as tab texts are plain.
    EXPECT_EQ(dialog.pages()->tabText(1), "<b>Big</b> && Co") << "no shortcut";
    // This label is rich text for the sake of its bold captions, so the file's parts have to be
    // escaped. An "&amp;" in the file becomes "&amp;amp;" and shows as it was written.
    EXPECT_EQ(shown->infoLabel()->text(),
              "<b>Notes:</b> &lt;img src=x&gt;, <b>Focus Level:</b> &amp;amp;, <b>Author:</b> &lt;i&gt;me&lt;/i&gt;, "
              "<b>Rev:</b> &lt;br&gt;");
    // The plain text format makes escaping unnecessary here; an escaped name would show its
    // entities.
    EXPECT_EQ(shown->legLabel(0)->textFormat(), Qt::PlainText);
    EXPECT_EQ(shown->legLabel(0)->text(), "<u>LF</u>");
    EXPECT_EQ(shown->outputCombo(1)->currentText(), "None") << "an output beyond the names";
    QStringList texts;
    // The first leg has an output but no amplifier, so OK is refused and the box ends with the
    // name exactly as the file has it.
    EXPECT_FALSE(clickOk(dialog, nullptr, &texts));
    EXPECT_TRUE(texts.value(0).endsWith("<b>Big</b> & Co")) << texts.value(0).toStdString();
}

} // namespace
