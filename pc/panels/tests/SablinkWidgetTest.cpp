/*
 * Checks the box that tells which Sablink feeds the selected output, first on its own and then
 * inside the processor window. A test places Sablinks on the fixture's amplifier, selects an
 * output, and reads the name and leg fields that result. Outputs count from 0 in the placing calls
 * and from 1 in the shown texts, while a Sablink's input counts from 1, so input 1 shows as A.
 * Where the window's constructor is expected to apply the Sablinks, they have to be placed before
 * it is built.
 */
#include "panels/SablinkWidget.h"

#include "devices/processor/Sablink.h"
#include "panels/AmpWidgetTovra.h"
#include "panels/LimiterWidgetTovra.h"
#include "panels/dialog/ProcessorDialog.h"
#include "panels/tests/SablinkPanelsFixture.h"
#include "testing/QtTextPrinters.h"
#include "testing/ShotFolder.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace zok;
using namespace zok::processor_ui;
using namespace zok::testing;

// A Sablink of the file id on the processor, fed by the input, with a leg per output.
Sablink* placeSablink(TovraProcessor& processor, const QString& id, int input, const std::vector<int>& outputs)
{
    auto* node = new Sablink();
    node->id = id;
    node->inputChannel = input;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        // Legs are numbered in the order of the outputs: for outputs {0, 1}, leg 0 goes to output
        // 0 and leg 1 to output 1.
        SablinkLeg leg;
        leg.index = int(i);
        leg.outputChannel = outputs[i];
        node->legs.push_back(leg);
    }
    // The legs are filled in before the processor gets the node, so it never sees a Sablink with
    // part of its legs.
    processor.addSablink(node);
    return node;
}

class SablinkWidgetTest : public SablinkPanelsTest
{
protected:
    // Selects the output first, because updateSablinkInfo fills the fields for the current
    // channel. With no channel selected it hides both lines instead.
    static void show(SablinkWidget& widget, int output)
    {
        widget.setCurrentChannel(AudioChannelInfo::output(output));
        widget.updateSablinkInfo();
    }
};

TEST_F(SablinkWidgetTest, OnlyTheSablinkModelsGetOneWhateverTheCaseOfTheirName)
{
    struct Case
    {
        const char* model;
        bool made;
    };
    for (const Case& c : {Case{"ZPT72", true}, Case{"KVQ7116", true}, Case{"kv72", true}, Case{"KVQ7120", true},
                          Case{"kvq7220", true}, Case{"KVQ7113", false}, Case{"KVQ7217", false}}) {
        TovraProcessor tovra(nullptr, QLatin1String(c.model));
        // A model the program cannot name becomes the library's first processor, which
        // would get its widget for it.
        ASSERT_EQ(tovra.productName().compare(QLatin1String(c.model), Qt::CaseInsensitive), 0) << c.model;
        // The widget has no parent, so the unique_ptr has to delete it. It is declared after the
        // processor and therefore goes first at the end of each pass.
        std::unique_ptr<SablinkWidget> widget(createSablinkWidget(&tovra, nullptr));
        EXPECT_EQ(widget != nullptr, c.made) << c.model;
        // A null widget passes here, since the line above has already judged whether one was due.
        EXPECT_TRUE(!widget || dynamic_cast<SablinkWidgetTovra*>(widget.get())) << c.model;
    }
    EXPECT_EQ(createSablinkWidget(nullptr, nullptr), nullptr);
}

TEST_F(SablinkWidgetTest, TheFormShowsTheSablinkOfTheCurrentOutput)
{
    TovraParamMap* map = amplifier->paramMap();
    // The shown name is the id without folder and extension, and the extension is cut in upper
    // case too: this id becomes "Demo Cab BI".
    placeSablink(*amplifier, QStringLiteral("Series 1/Demo Cab BI.SBK2"), 1, {0, 1});
    placeSablink(*amplifier, QStringLiteral("Plain.sbk2"), 3, {3});
    SablinkWidgetTovra widget(amplifier.get());
    widget.show();
    EXPECT_EQ(widget.objectName(), "SablinkWidget");
    EXPECT_EQ(widget.lblTitle->text(), "Sablink");
    EXPECT_TRUE(widget.lblTitle->font().bold());
    EXPECT_EQ(widget.btnConfigureSablink->text(), "Select/Configure Sablink");
    EXPECT_FALSE(widget.btnConfigureSablink->autoDefault());
    EXPECT_TRUE(widget.editSablinkName->isReadOnly());
    EXPECT_EQ(widget.editSablinkLegs->text(), "Not Implemented");

    widget.updateSablinkInfo();
    // isHidden looks at the line's own hidden state, so the result does not depend on whether its
    // parents are on screen.
    EXPECT_TRUE(widget.widgetSablinkName->isHidden()) << "no output selected";
    EXPECT_TRUE(widget.widgetSablinkLegs->isHidden());

    // Output index 1 is only the second leg of the first Sablink, yet the field lists both legs:
    // an output shows the whole Sablink that feeds it.
    show(widget, 1);
    EXPECT_FALSE(widget.widgetSablinkName->isHidden());
    EXPECT_EQ(widget.editSablinkName->text(), "Demo Cab BI");
    EXPECT_EQ(widget.editSablinkLegs->text(), QStringLiteral("A \u2192 1,2"));
    show(widget, 3);
    EXPECT_EQ(widget.editSablinkName->text(), "Plain");
    EXPECT_EQ(widget.editSablinkLegs->text(), QStringLiteral("C \u2192 4"));
    show(widget, 2);
    EXPECT_TRUE(widget.widgetSablinkName->isHidden()) << "output 3 has none";
    // The legs text has to be emptied as well as hidden, or "C → 4" of the output shown before
    // would linger in the field.
    EXPECT_TRUE(widget.editSablinkLegs->text().isEmpty());

    setChannel(map->output(0), "AmpBridge", true);
    show(widget, 0);
    EXPECT_EQ(widget.editSablinkLegs->text(), QStringLiteral("A \u2192 1-2,2")) << "output 1 bridges output 2";
    widget.resize(widget.minimumSizeHint());
    QCoreApplication::processEvents();
    saveShot(&widget, QStringLiteral("sablink-widget"));
}

TEST_F(SablinkWidgetTest, EachOutputWithASourceSelectionGetsAnInputSourceRow)
{
    SablinkWidgetTovra widget(amplifier.get());
    widget.show();
    TovraParamMap* map = amplifier->paramMap();
    for (int output = 0; output < map->outputCount(); ++output) {
        widget.setCurrentChannel(AudioChannelInfo::output(output));
        EXPECT_EQ(shownRows(widget), QStringList{"Input Source"}) << "output " << output + 1;
    }
    ASSERT_FALSE(widget.rowControls().isEmpty());
    const ProcRowControl* row = widget.rowControls().front();
    EXPECT_TRUE(widget.sablinkControls->isAncestorOf(row->container));
    EXPECT_GT(widget.verticalLayout_2->indexOf(row->container), widget.verticalLayout_2->indexOf(widget.widgetSablinkLegs))
        << "below the two lines";

    // The "Sources" rule: an input a Sablink-loaded output takes leaves the others' lists.
    setChannel(map->output(0), "SourceSelectSource", 2u);
    // Source 2 is "Input B", because 0 is "None". The source and the mark are both set before
    // output index 1 is selected, so its list is read with both in force.
    map->output(0)->setSablinkLoaded(true);
    widget.setCurrentChannel(AudioChannelInfo::output(1));
    // The widget keeps the rows of the other outputs too, but hidden. The visible row is therefore
    // the one of the selected output.
    QComboBox* sources = nullptr;
    for (const ProcRowControl* control : widget.rowControls())
        if (control->container->isVisibleTo(&widget))
            sources = qobject_cast<QComboBox*>(control->control);
    ASSERT_TRUE(sources);
    EXPECT_EQ(comboTexts(sources), QStringList({"None", "Input A", "Input B", "Input C", "Input D"}));
    // Taken inputs are hidden in the popup view and not removed, so comboTexts still lists Input B
    // and item positions keep matching the source values.
    auto* list = qobject_cast<QListView*>(sources->view());
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isRowHidden(2));
    EXPECT_FALSE(list->isRowHidden(1));

    // A processor without the parameter still shows the Sablink box.
    TovraProcessor bare(nullptr, QStringLiteral("KVQ7120"));
    SablinkWidgetTovra empty(&bare);
    EXPECT_TRUE(empty.rowControls().isEmpty());
    empty.updateSablinkInfo();
    EXPECT_TRUE(empty.widgetSablinkName->isHidden());
}

TEST_F(SablinkWidgetTest, TheProcessorWindowShowsTheBoxAboveTheLimiterOnTheSelectedOutput)
{
    placeSablink(*amplifier, QStringLiteral("S1/Cab.sbk2"), 2, {1});
    ProcessorDialog dialog(nullptr, amplifier.get());
    dialog.show();
    SablinkWidget* box = dialog.sablinkPanel();
    ASSERT_TRUE(box && dialog.limiterPanel() && dialog.ampPanel());
    EXPECT_TRUE(dialog.findChild<QScrollArea*>("scrollControls3")->isAncestorOf(box));
    EXPECT_LT(box->y(), dialog.limiterPanel()->y());
    // The window's selectChannel counts outputs from 1, unlike setCurrentChannel on the widget
    // alone: output(2) is data index 1, the output the leg was placed on.
    dialog.selectChannel(AudioChannelInfo::output(2));
    EXPECT_EQ(box->currentDataIndex(), 1);
    EXPECT_EQ(box->editSablinkName->text(), "Cab");
    EXPECT_EQ(box->editSablinkLegs->text(), QStringLiteral("B \u2192 2"));
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents();
    saveShot(&dialog, QStringLiteral("processor-dialog-sablink"));
    dialog.selectChannel(AudioChannelInfo::output(3));
    EXPECT_TRUE(box->widgetSablinkLegs->isHidden());

    // New Sablink data reloads the amplifier panel, which follows no parameter itself.
    auto* bridge = dialog.ampPanel()->ampControls->findChild<QCheckBox*>();
    ASSERT_TRUE(bridge);
    const bool before = bridge->isChecked();
    // The tick must stay as it was after the write and turn only with the signal. Comparing with
    // the earlier state makes this work from either starting value.
    setChannel(amplifier->paramMap()->output(2), "AmpBridge", !before);
    EXPECT_EQ(bridge->isChecked(), before);
    emit box->sablinkDataChanged();
    EXPECT_EQ(bridge->isChecked(), !before);

    ProcessorDialog kv72(nullptr, processor.get());
    ASSERT_TRUE(kv72.sablinkPanel() && kv72.limiterPanel());
    EXPECT_EQ(kv72.ampPanel(), nullptr);
    EXPECT_TRUE(kv72.findChild<QScrollArea*>("scrollControls3")->isAncestorOf(kv72.sablinkPanel()));
}

TEST_F(SablinkWidgetTest, TheProcessorWindowAppliesThePlacedSablinksAgain)
{
    ASSERT_FALSE(writeLibrarySablink(QStringLiteral("S1/ZQ3x1 SNGL.sbk2"), sampleWithLegs("Demo", {"Sub"})).isEmpty());
    placeSablink(*amplifier, QStringLiteral("S1/ZQ3x1 SNGL.sbk2"), 2, {0});
    TovraChanMap* output = amplifier->paramMap()->output(0);
    QVariant source;
    ASSERT_TRUE(output->getParam(paramId(output, "SourceSelectSource"), &source, ParamManagerI::FromProgram));
    // Placing the Sablink has not touched the source yet, so the 2 read after the window is built
    // can only come from building it.
    ASSERT_EQ(source.toInt(), 0);
    // The library file and the placed Sablink must both exist by now. The window is never shown,
    // so its constructor alone does the work.
    ProcessorDialog dialog(nullptr, amplifier.get());
    ASSERT_TRUE(output->getParam(paramId(output, "SourceSelectSource"), &source, ParamManagerI::FromProgram));
    EXPECT_EQ(source.toInt(), 2) << "the Sablink's input feeds its leg";
    QVariant band;
    ASSERT_TRUE(output->getParam(paramId(output, "OutputInfoBandName"), &band, ParamManagerI::FromProgram));
    EXPECT_EQ(band.toString(), "Sub");
}

} // namespace
