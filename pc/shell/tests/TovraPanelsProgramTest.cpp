// The Tovra amplifier, limiter and routing panels of the running program's processor
// window, for an amplifier bound to a simulated Tarix amplifier on loopback.
#include "core/SelectionManager.h"
#include "definitions/MeterLayout.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/tarix/services/TarixDataType.h"
#include "devices/tarix/services/TovraParameterXML.h"
#include "model/Model.h"
#include "panels/AmpWidgetTovra.h"
#include "panels/AudioLabelledMeter.h"
#include "panels/AudioMeterBank.h"
#include "panels/AudioMeterWidget.h"
#include "panels/LimiterWidgetTovra.h"
#include "devices/tarix/TarixMethodCode.h"
#include "devices/tarix/tests/online/OnlineTestSupport.h"
#include "panels/EQWidget.h"
#include "panels/OffThresholdDoubleSpinBox.h"
#include "panels/dialog/ProcessorDialog.h"
#include "panels/SablinkConfigWidget.h"
#include "panels/SablinkDialog.h"
#include "panels/SablinkWidget.h"
#include "panels/tests/SablinkLibraryFixture.h"
#include "panels/SignalRoutingLabel.h"
#include "panels/SignalRoutingWidget.h"
#include "shell/ContextActionManager.h"
#include "shell/ObjectInspector.h"
#include "shell/tests/RowMenu.h"
#include "shell/tests/TovraAmplifierProgramFixture.h"
#include "testing/ModalWindows.h"
#include "testing/ShotFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

using namespace zok;
using namespace zok::testing;

// An upper limit in milliseconds; the waits end as soon as their condition holds.
constexpr int waitMs = 15000;
// The macro must expand to a quoted string, because it is joined with the literal after it into
// one path.
const QString productFile = QStringLiteral(TOVRA_PANELS_DATA "/tovra-panels-amplifier.xml");
// The same amplifier with level meters, whose objects for input A and output 1 these are.
const QString meteredProductFile = QStringLiteral(TOVRA_PANELS_DATA "/tovra-meters-amplifier.xml");
// The amplifier with the parameters of factory settings, and its settings blob object.
const QString sablinkProductFile = QStringLiteral(TOVRA_PANELS_DATA "/tovra-sablink-amplifier.xml");
constexpr int settingsBlobObject = 5;
constexpr int settingsBlobMethod = 1;
constexpr int inputALevel = 110;
constexpr int output1Level = 510;

QString rawHex(int dataType, const QVariant& value)
{
    // Pads with zeros to four digits and does not cut longer numbers: a raw value of 26 becomes
    // "001a". The data type decides how the value is turned into the raw number.
    return QString::number(TovraParameterXML::rawFromVariant(dataType, value), 16).rightJustified(4, QLatin1Char('0'));
}

// The product's meters: four inputs and four outputs on a -40 to 0 dBFS scale.
MeterLayout fourByFourMeters()
{
    // One level is filled in and used twice. The lists hold copies, so renaming it from "in" to
    // "out" further down leaves the inputs' level alone.
    MeterLevel level;
    level.ref = QStringLiteral("dBFS");
    level.max = 0;
    level.clip = -2;
    level.limit = -6;
    level.min = -40;
    level.defaultLevel = -40;
    MeterLayout layout;
    layout.inputs.resize(1);
    // Both ends belong to the range: 0 to 3 gives four meters, shown as A to D for the inputs and
    // 1 to 4 for the outputs.
    layout.inputs.first().input_range = {0, 3};
    level.name = QStringLiteral("in");
    layout.inputs.first().levels = {level};
    layout.outputs.resize(1);
    layout.outputs.first().output_range = {0, 3};
    level.name = QStringLiteral("out");
    layout.outputs.first().levels = {level};
    return layout;
}

// Starts the whole program against the simulated amplifier for each test. A derived fixture
// changes just the parameter file; SetUp asks for it through the virtual parametersPath.
class TovraPanelsInTheProgram : public TovraAmplifierProgramTest
{
protected:
    void SetUp() override
    {
        // Has to come first: startAmplifier writes the discovery settings into the same store, and
        // clearing them later would leave the program unable to find the amplifier.
        clearSettings();
        QFile file(parametersPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The first amplifier ident is also the model that the simulated one reports. KV72 is
        // registered as a processor with the very same parameters.
        ASSERT_NO_FATAL_FAILURE(startAmplifier({QStringLiteral("KVQ7116")}, {QStringLiteral("KV72")}, file.readAll(),
                                               fourByFourMeters()));
    }

    // Runs after a failed SetUp too, which closeProgram allows for by testing the window. It also
    // takes back the neighbour table, which points into this fixture.
    void TearDown() override { closeProgram(); }

    virtual QString parametersPath() const { return productFile; }

    QTreeWidgetItem* explorerRow(const node::BaseNode* node) const { return explorerRowOf(*window, node); }

    static QStringList chooseFromRow(QTreeWidgetItem* row, const QString& choice)
    {
        return chooseFromExplorerRow(*row, choice, QStringLiteral("context-menu-tovra-amplifier"));
    }
};

TEST_F(TovraPanelsInTheProgram, TheProcessorWindowShowsTheAmplifiersOutputAndInputPanels)
{
    TovraProcessor* amplifier = nullptr;
    // Returns once the amplifier is online and the design was sent to it; the pointer stays usable
    // because the document holds the processor.
    ASSERT_NO_FATAL_FAILURE(connectAmplifier(QStringLiteral("KVQ7116"), amplifier));
    Model* document = window->currentModel();
    // Then the amplifier's settings change there: output 1 bridged, output 2's Tmax
    // attack 2.5 s, input A fed by physical inputs 1 (Dante) and 3 (AES3).
    for (const QString& line : {QStringLiteral("set 0 503 2 0001"),
                                QStringLiteral("set 0 605 2 ") + rawHex(tarix::DataType::Seconds, 2.5),
                                QStringLiteral("set 0 109 3 0002"), QStringLiteral("set 0 109 4 0002"),
                                QStringLiteral("set 0 309 4 0001")})
        ASSERT_TRUE(tarix->command(line)) << line.toStdString();
    // Counted from zero: this is output 1, whose bridge the first line switched on.
    TovraChanMap* output1 = amplifier->paramMap()->output(0);
    int bridge = -1;
    ASSERT_TRUE(output1->findParamBySuffix(QStringLiteral("AmpBridge"), &bridge));
    ASSERT_TRUE(runEventLoopUntil(
        [&] {
            // The program hears of the change with a delay, so the parameter is polled. A failed
            // read counts as not yet there.
            QVariant value;
            return output1->getParam(bridge, &value, ParamManagerI::FromProgram) && value.toBool();
        },
        waitMs))
        << "the design follows the amplifier";

    // The explorer row's "Processing" opens the window.
    QTreeWidgetItem* row = explorerRow(amplifier);
    ASSERT_TRUE(row);
    const QStringList entries = chooseFromRow(row, QStringLiteral("Processing"));
    EXPECT_TRUE(entries.contains(QStringLiteral("Processing"))) << entries.join(", ").toStdString();
    ProcessorDialog* control = ProcessorDialog::openDialogFor(amplifier);
    ASSERT_TRUE(control && control->isVisible());

    // Output 2, as the network item sends a double click on its meter.
    SelectionManager::instance()->select(nullptr, false);
    SelectionManager::instance()->select(amplifier, true);
    trigger("actionEditProcessor", QVariant::fromValue(AudioChannelInfo::output(2)));
    processor_ui::AmpWidgetTovra* amp = control->ampPanel();
    processor_ui::LimiterWidgetTovra* limiter = control->limiterPanel();
    ASSERT_TRUE(amp && limiter);
    EXPECT_TRUE(amp->isVisible());
    EXPECT_TRUE(limiter->isVisible());
    EXPECT_EQ(amp->lblTitle->text(), QStringLiteral("Amp"));
    EXPECT_EQ(limiter->lblTitle->text(), QStringLiteral("Limiter"));
    // Found by type, without a name: the first check box among the amplifier controls has to be
    // the bridge.
    auto* bridgeBox = amp->ampControls->findChild<QCheckBox*>();
    ASSERT_TRUE(bridgeBox && bridgeBox->isVisible());
    EXPECT_TRUE(bridgeBox->isChecked()) << "output 2 shows output 1's bridge";
    // The row is found by its label text. A missing row, or a control of another type, leaves the
    // pointer null for the ASSERT after the loop.
    OffThresholdDoubleSpinBox* attack = nullptr;
    for (const ProcRowControl* controlRow : limiter->rowControls())
        if (controlRow->label && controlRow->label->text() == QStringLiteral("Attack"))
            attack = qobject_cast<OffThresholdDoubleSpinBox*>(controlRow->control);
    ASSERT_TRUE(attack && attack->isVisible());
    EXPECT_EQ(attack->text(), QStringLiteral("2.50s"));
    runEventLoopFor(100);
    saveShot(control, QStringLiteral("tovra-processor-output-panels"));

    // An input has no amplifier panel to show, yet the panel is just hidden, so amp may still be
    // asked below.
    control->selectChannel(AudioChannelInfo::input(1));
    auto* routing = qobject_cast<processor_ui::SignalRoutingWidgetTovra*>(control->signalRoutingPanel());
    ASSERT_TRUE(routing && routing->isVisible());
    EXPECT_FALSE(amp->isVisible());
    EXPECT_EQ(routing->lblTitle->text(), QStringLiteral("Signal Routing"));
    EXPECT_EQ(routing->channelLabel->text(), QStringLiteral("DSP Channel A"));
    // One line for each feeding input, in the order of their numbers: 1 from Dante, then 3 from
    // AES3.
    EXPECT_EQ(routing->routingDiagram()->lines, std::vector<QString>({"Dante - 1", "AES3 - 3"}));
    runEventLoopFor(100);
    saveShot(control, QStringLiteral("tovra-processor-input-panels"));

    // A KV72 processor has no amplifier panel.
    auto* processor = dynamic_cast<TovraProcessor*>(createProcessor(QStringLiteral("KV72"), document));
    ASSERT_TRUE(processor);
    document->addProcessor(processor);
    SelectionManager::instance()->select(nullptr, false);
    SelectionManager::instance()->select(processor, true);
    trigger("actionEditProcessor", QVariant::fromValue(AudioChannelInfo::output(1)));
    ProcessorDialog* kv72 = ProcessorDialog::openDialogFor(processor);
    ASSERT_TRUE(kv72 && kv72->isVisible());
    // Null, not merely hidden as on the input channel above.
    EXPECT_EQ(kv72->ampPanel(), nullptr);
    EXPECT_TRUE(kv72->limiterPanel()->isVisible());
    QStringList titles;
    // Looks for the title in the whole window as well, leaving out hidden panels, whose titles are
    // still among the children.
    for (QLabel* label : kv72->findChildren<QLabel*>(QStringLiteral("lblTitle")))
        if (label->isVisible())
            titles << label->text();
    EXPECT_FALSE(titles.contains(QStringLiteral("Amp"))) << titles.join(", ").toStdString();
    // Empty means that no unexpected dialog came up in the whole run. The question about sending
    // the design is answered by the fixture, and "Network Error" is not noted.
    EXPECT_TRUE(dialogTitles.isEmpty()) << dialogTitles.join(", ").toStdString();
}

// The same start with a parameter file that has level objects, so that the meters have something
// to follow.
class TovraMetersInTheProgram : public TovraPanelsInTheProgram
{
protected:
    QString parametersPath() const override { return meteredProductFile; }
};

TEST_F(TovraMetersInTheProgram, TheProcessorWindowsMetersFollowTheAmplifierAndSelectTheirChannel)
{
    TovraProcessor* amplifier = nullptr;
    ASSERT_NO_FATAL_FAILURE(connectAmplifier(QStringLiteral("KVQ7116"), amplifier));

    QTreeWidgetItem* row = explorerRow(amplifier);
    ASSERT_TRUE(row);
    chooseFromRow(row, QStringLiteral("Processing"));
    ProcessorDialog* control = ProcessorDialog::openDialogFor(amplifier);
    ASSERT_TRUE(control && control->isVisible());
    AudioMeterBank* bank = control->meterBank();
    ASSERT_TRUE(bank && bank->isVisible());
    EXPECT_TRUE(control->findChild<QWidget*>(QStringLiteral("widgetBottom"))->isAncestorOf(bank));
    // The four inputs come first and the four outputs after them, so index 0 is input A and index
    // 4 is output 1 in the lines below.
    QStringList titles;
    for (int i = 0; i < bank->meterCount(); ++i)
        titles << bank->meter(i)->nameLabel()->text();
    EXPECT_EQ(titles, QStringList({"A Custom", "B Custom", "C Custom", "D Custom", "1 Custom", "2 Custom",
                                   "3 Custom", "4 Custom"}));

    // Levels the amplifier reports move the bars.
    AudioMeterWidget* inputA = bank->meter(0)->meter();
    AudioMeterWidget* output1 = bank->meter(4)->meter();
    // Two different levels at two objects, so that a mix-up of the channels would show.
    ASSERT_TRUE(tarix->command(
        QStringLiteral("set 0 %1 %2 %3").arg(inputALevel).arg(tarixLevelMethod).arg(tarixLevelHex(-3))));
    ASSERT_TRUE(tarix->command(
        QStringLiteral("set 0 %1 %2 %3").arg(output1Level).arg(tarixLevelMethod).arg(tarixLevelHex(-20))));
    ASSERT_TRUE(runEventLoopUntil([&] { return inputA->level() == -3 && output1->level() == -20; }, waitMs))
        << inputA->level() << " " << output1->level();
    runEventLoopFor(100);
    // On the scale from -40 to 0, a level of -20 fills (-20 + 40) / 40 = half of the bar. The
    // point at 0.4 of the height must therefore be lit and the one at 0.6 dark; the bar is
    // measured from its bottom.
    const QImage meters = output1->grab().toImage();
    const QRectF bar = output1->barRect();
    EXPECT_EQ(meters.pixelColor(int(bar.center().x()), int(bar.bottom() - 0.4 * bar.height())).green(), 255);
    EXPECT_EQ(meters.pixelColor(int(bar.center().x()), int(bar.bottom() - 0.6 * bar.height())), QColor(0, 64, 0));

    // Clicking output 1's meter shows that output's panels.
    QTest::mouseClick(output1, Qt::LeftButton, Qt::NoModifier, bar.center().toPoint());
    EXPECT_EQ(control->currentChannel(), AudioChannelInfo::output(0));
    processor_ui::AmpWidgetTovra* amp = control->ampPanel();
    processor_ui::LimiterWidgetTovra* limiter = control->limiterPanel();
    ASSERT_TRUE(amp && limiter);
    EXPECT_TRUE(amp->isVisible());
    EXPECT_TRUE(limiter->isVisible());
    EXPECT_EQ(amp->lblTitle->text(), QStringLiteral("Amp"));
    EXPECT_EQ(limiter->lblTitle->text(), QStringLiteral("Limiter"));
    // The panel's data index counts from zero, so 0 is the output 1 that was clicked.
    EXPECT_EQ(amp->currentDataIndex(), 0);
    runEventLoopFor(100);
    saveShot(control, QStringLiteral("tovra-processor-meters"));
}

// Takes the parameter file that has the settings blob, whose arrival at the amplifier the test
// waits for.
class SablinkInTheProgram : public TovraPanelsInTheProgram
{
protected:
    QString parametersPath() const override { return sablinkProductFile; }
};

TEST_F(SablinkInTheProgram, TheProcessorWindowPutsALibrarySablinkOnAnOutput)
{
    // The library of factory files in the test settings folder.
    SampleSablink sample;
    sample.name = "Demo sub";
    sample.legs.front().name = "Sub";
    // Emptied first, since a run that ended early leaves its files behind and the test picks the
    // first entry of the library.
    QDir(sablinkLibraryPath()).removeRecursively();
    ASSERT_FALSE(writeLibrarySablink(QStringLiteral("S1/ZQ3x1 SNGL.sbk2"), sample).isEmpty());

    TovraProcessor* amplifier = nullptr;
    ASSERT_NO_FATAL_FAILURE(connectAmplifier(QStringLiteral("KVQ7116"), amplifier));
    QTreeWidgetItem* row = explorerRow(amplifier);
    ASSERT_TRUE(row);
    chooseFromRow(row, QStringLiteral("Processing"));
    ProcessorDialog* control = ProcessorDialog::openDialogFor(amplifier);
    ASSERT_TRUE(control && control->isVisible());
    SelectionManager::instance()->select(nullptr, false);
    SelectionManager::instance()->select(amplifier, true);
    trigger("actionEditProcessor", QVariant::fromValue(AudioChannelInfo::output(1)));
    processor_ui::SablinkWidget* box = control->sablinkPanel();
    ASSERT_TRUE(box && box->isVisible());
    EXPECT_EQ(box->lblTitle->text(), QStringLiteral("Sablink"));

    // The program's own closer of dialogs stays away while these are worked.
    dialogs.stop();
    QString title;
    QSize size;
    QString firstTab;
    int firstCurrent = -1;
    // Set up before the click, which does not return until the modal dialog is closed. The title,
    // size and tab are copied out for the checks afterwards; if the handler never runs, they keep
    // their start values and the checks fail.
    whenModal<processor_ui::SablinkDialog>([&](processor_ui::SablinkDialog* dialog) {
        title = dialog->windowTitle();
        size = dialog->size();
        firstTab = dialog->pages()->tabText(0);
        firstCurrent = dialog->pages()->currentIndex();
        pickFirstLibrarySablink();
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
        // Adding must bring the new page to the front. If another kind of page is current, the
        // combos stay untouched and the checks on the legs fail later.
        auto* page = qobject_cast<processor_ui::SablinkConfigWidget*>(dialog->pages()->currentWidget());
        if (page) {
            // Chosen by the item's data and not by its row. Input 1 and output 0 are what the
            // panel later shows as A and 1.
            page->inputCombo()->setCurrentIndex(page->inputCombo()->findData(1));
            page->outputCombo(0)->setCurrentIndex(page->outputCombo(0)->findData(0));
        }
        runEventLoopFor(50);
        saveShot(dialog, QStringLiteral("sablink-program-dialog"));
        dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
        // If Ok did not close the dialog, the click that opened it would never return. Rejecting
        // it turns a hang into a failed check.
        if (dialog->isVisible())
            dialog->reject();
    });
    QTest::mouseClick(box->btnConfigureSablink, Qt::LeftButton);
    // Without an argument the timer keeps its 20 ms, and the closer watches for unexpected dialogs
    // again.
    dialogs.start();
    EXPECT_EQ(title, QStringLiteral("Sablink Configuration"));
    EXPECT_EQ(size, QSize(600, 400));
    EXPECT_EQ(firstTab, QStringLiteral("Overview"));
    EXPECT_EQ(firstCurrent, 0);

    ASSERT_EQ(amplifier->sablinks().size(), 1u);
    // The name shown is that of the library file without its ending, not the "Demo sub" given to
    // the sample.
    EXPECT_EQ(box->editSablinkName->text(), QStringLiteral("ZQ3x1 SNGL"));
    EXPECT_EQ(box->editSablinkLegs->text(), QStringLiteral("A \u2192 1"));
    QStringList outputRows;
    // The row must have a label and must not be hidden within the window, so a row that merely
    // exists does not count.
    for (const processor_ui::EQRow& eqRow : control->outputEqualizer()->channel()->rows)
        if (eqRow.control && eqRow.control->label && eqRow.control->rowWidget->isVisibleTo(control))
            outputRows << eqRow.control->label->text();
    EXPECT_TRUE(outputRows.contains(QStringLiteral("Delta Gain"))) << outputRows.join(", ").toStdString();
    // Looks at the simulated amplifier and not at the program: at least one SetParam call for the
    // blob's object and method must have arrived there.
    EXPECT_TRUE(tarix->waitFor(
        [&] { return countAtSim(*tarix, tarix::MethodCode::SetParam, settingsBlobObject, settingsBlobMethod) > 0; },
        waitMs))
        << "the settings blob reaches the amplifier";
    runEventLoopFor(100);
    saveShot(control, QStringLiteral("sablink-program-processor"));
    EXPECT_TRUE(dialogTitles.isEmpty()) << dialogTitles.join(", ").toStdString();
    // Leaves no sample in the settings folder for later tests that read the library.
    QDir(sablinkLibraryPath()).removeRecursively();
}

} // namespace
