// The input selection and the channel linking of the running program's processor
// windows: a Tovra amplifier bound to a simulated Tarix amplifier whose Dante interface
// is a device of a simulated Dante network in the test process, and two Quembra
// processors, one bound to a simulated Quembra amplifier.
#include "core/SelectionManager.h"
#include "devices/dante/DanteManager.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"
#include "model/LinkGroupManager.h"
#include "model/ProcessorLinkGroup.h"
#include "panels/ChannelLinkWidget.h"
#include "panels/ClickPop.h"
#include "panels/DanteSelector.h"
#include "panels/dialog/ProcessorDialog.h"
#include "panels/ProcessorInputDialogTovra.h"
#include "panels/SignalRoutingWidget.h"
#include "panels/tests/InputSelectionNetwork.h"
#include "shell/tests/AmplifiersProgramFixture.h"
#include "shell/tests/TovraAmplifierProgramFixture.h"
#include "testing/ShotFolder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using namespace zok;
using namespace zok::testing;

// An upper limit: the waits that use it end as soon as their condition holds.
constexpr int inputProgramWaitMs = 15000;
// The macro must expand to a string literal, as it is joined to the file name at compile time.
const QString inputProgramProduct = QStringLiteral(TOVRA_PANELS_DATA "/tovra-input-dialog-amplifier.xml");
// Used twice, to bind the processor and to look the device up after connecting, so it has to be
// the UID that the simulated amplifier reports.
const QString inputProgramQuembraUid = QStringLiteral("01:02:03:04:05:06:07:08:09:0a:0b:0c");
// Input 1's source type on the simulated amplifier: its object and method, and Dante.
const char* const inputProgramDanteSource = "set 0 109 4 0002";
// The value the design must show after the command above, whose last field is 0002; the two change
// together.
constexpr int inputProgramDanteType = 2;

// A null box gives an empty list, so a cell without a combo box fails the comparison of the texts
// and does not crash the test.
QStringList inputProgramItems(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; box && i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Unlike the combo box helper this one needs a list that exists; the caller checks the selector
// first.
QStringList inputProgramRows(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Exactly one row must carry the text, or the click could land on the wrong one. visualItemRect is
// in viewport coordinates, so the click goes to the viewport and not to the list itself.
void inputProgramClickRow(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
}

// Joins three simulated parties to one program: the Dante network, the Tarix amplifier that names
// a module of that network as its own, and the Quembra amplifier. The order in SetUp and TearDown
// follows from who needs whom.
class InputSelectionInTheProgram : public TovraAmplifierProgramTest
{
protected:
    // A static function hides the base's one of the same name, so the base's has to be called by
    // hand. The Quembra classes are registered once, before a test creates such a processor.
    static void SetUpTestSuite()
    {
        TovraAmplifierProgramTest::SetUpTestSuite();
        registerQuembraProcessorClasses();
    }

    // The network comes first because the amplifier's options need the MAC of its module, and
    // those options must be set before the amplifier is started at the end. Each step is wrapped
    // so that a fatal failure inside it also ends SetUp.
    void SetUp() override
    {
        QSettings* settings = clearSettings();
        ASSERT_NO_FATAL_FAILURE(network.start());
        // Kept with its colons, the form danteId() is compared with later. The option wants it
        // without them, and QString::remove changes the string it is called on, so a copy is
        // stripped.
        ampMac = network.ampMac();
        ASSERT_FALSE(ampMac.isEmpty());
        // The simulated Tarix amplifier reports that module as its Dante interface.
        tarixOptions = QStringLiteral(";danteid=") + QString(ampMac).remove(QLatin1Char(':'));
        ASSERT_NO_FATAL_FAILURE(startProgramQuembra(settings, quembra));

        QFile file(inputProgramProduct);
        // The product's XML is passed on as bytes, so an unreadable file must stop the test here
        // and not reach the amplifier as empty data.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_NO_FATAL_FAILURE(startAmplifier({QStringLiteral("KVQ7116")}, {}, file.readAll()));
    }

    // The program goes first, while the manager and the simulators it talks to still exist; the
    // manager follows, then the simulators. GoogleTest also runs this after a fatal failure in
    // SetUp, when some of them may not have been started; resetting an empty pointer does nothing.
    void TearDown() override
    {
        closeProgram();
        QuembraManager::deleteInstance();
        quembra.reset();
        network.stop();
    }

    // Sends one line to the simulated network and returns its answer as text.
    std::string hubCommand(const std::string& line) { return network.command(line); }

    // The processor's window on that channel, as a double click on its meter opens it.
    ProcessorDialog* openOn(Processor* processor, AudioChannelInfo channel)
    {
        // The selection is emptied first so that the processor is the only one selected when the
        // action runs. The channel travels as the action's data. Null comes back when no window
        // exists or it is not visible, so callers assert the result.
        SelectionManager::instance()->select(nullptr, false);
        SelectionManager::instance()->select(processor, true);
        trigger("actionEditProcessor", QVariant::fromValue(channel));
        ProcessorDialog* control = ProcessorDialog::openDialogFor(processor);
        return control && control->isVisible() ? control : nullptr;
    }

    // Clicks the chain button and, in its pop-up, the cell the picker gives.
    static void chooseInPopup(processor_ui::ChannelLinkWidget* link,
                              const std::function<QRect(processor_ui::ClickPop*)>& cell)
    {
        // Written by the timer's function and read after the click; it stays false if the pop-up
        // was not visible when the timer ran.
        bool shown = false;
        // Queued before the button is clicked, because click() does not return while the menu is
        // open; the function then runs inside the menu's event loop. Its captures by reference
        // rely on that.
        QTimer::singleShot(0, [&] {
            processor_ui::ClickPop* pop = link->popup();
            shown = pop->isVisible();
            QTest::mouseClick(pop, Qt::LeftButton, {}, cell(pop).center());
            // A menu the click did not close would keep the test waiting.
            if (QWidget* menu = QApplication::activePopupWidget())
                menu->close();
        });
        // Returns once the menu has closed, so the result can be checked on the next line.
        link->configButton()->click();
        EXPECT_TRUE(shown);
    }

    InputSelectionNetwork network;
    // The MAC of the module on the simulated network that the amplifier gives as its Dante
    // interface.
    QString ampMac;
    // Owns the Quembra simulator; startProgramQuembra fills it and TearDown ends it.
    std::unique_ptr<vospa_test::SimAmpProcess> quembra;
};

TEST_F(InputSelectionInTheProgram, ConfigureOpensTheInputSelectionWithTheAmplifiersTypesAndTheNetworksSources)
{
    TovraProcessor* amplifier = nullptr;
    ASSERT_NO_FATAL_FAILURE(connectAmplifier(QStringLiteral("KVQ7116"), amplifier));
    // The input dialog is opened only after the program has seen the network, since its source
    // list is compared with an exact one below.
    ASSERT_TRUE(runEventLoopUntil([] { return InputSelectionNetwork::listedBy(DanteManager::instance()); },
                                  inputProgramWaitMs))
        << "the program's Dante layer lists the hub's devices";
    // Ties the two simulations together: the amplifier online must name the very module the
    // network gave out.
    ASSERT_EQ(amplifier->onlineDevice()->danteId(), ampMac);

    // Input 1 takes Dante on the amplifier, and the design follows.
    ASSERT_TRUE(tarix->command(QLatin1String(inputProgramDanteSource)));
    // Channel maps count from 0, while AudioChannelInfo and the dialog's rows count from 1:
    // input(0) here and input(1) below are the same input.
    TovraChanMap* input1 = amplifier->paramMap()->input(0);
    int sourceType = -1;
    ASSERT_TRUE(input1->findParamBySuffix(QStringLiteral("PhysicalInputSourceType"), &sourceType));
    // The command changes the amplifier, and the design takes the value over later, so it is
    // polled. A failed read counts as not yet there.
    ASSERT_TRUE(runEventLoopUntil(
        [&] {
            QVariant value;
            return input1->getParam(sourceType, &value, ParamManagerI::FromProgram) &&
                   value.toInt() == inputProgramDanteType;
        },
        inputProgramWaitMs));

    ProcessorDialog* control = openOn(amplifier, AudioChannelInfo::input(1));
    ASSERT_TRUE(control);
    auto* routing = qobject_cast<processor_ui::SignalRoutingWidgetTovra*>(control->signalRoutingPanel());
    ASSERT_TRUE(routing && routing->buttonConfigure && routing->buttonConfigure->isVisible());

    // The dialog is the user's while it is open: the closer of stray dialogs waits.
    dialogs.stop();
    // The dialog's state is copied into these locals while it is open, and compared after it has
    // closed. If the wrong dialog opens they keep their empty values, and the comparisons fail.
    QString title;
    QStringList types;
    QString shownType;
    bool danteEnabled = false;
    QStringList sources;
    QString connection;
    // Has to be queued before the Configure click, which stays in the modal dialog's event loop
    // until the dialog closes.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<processor_ui::ProcessorInputDialogTovra*>(QApplication::activeModalWidget());
        if (!dialog) {
            // Whatever opened instead is closed, and the expectations below fail.
            dialogs.start();
            return;
        }
        title = dialog->windowTitle();
        auto* type = qobject_cast<QComboBox*>(dialog->widgetAt(1, processor_ui::ProcessorInputDialogTovra::SourceTypeColumn));
        types = inputProgramItems(type);
        shownType = type ? type->currentText() : QString();
        processor_ui::DanteCxnWidget* box = dialog->danteConnectionWidget(1);
        danteEnabled = box->isEnabled();
        // The selector is asked for only after the pop-up is opened; without one the source list
        // stays empty and the comparison below fails.
        box->showPopup();
        if (processor_ui::DanteSelector* selector = box->selector()) {
            // The rows are read before a click can change the pop-up. The source is chosen before
            // its channel, and the box then shows both as "Mixer => Out1".
            sources = inputProgramRows(selector->sourceList());
            inputProgramClickRow(selector->sourceList(), QStringLiteral("Mixer"));
            inputProgramClickRow(selector->channelList(), QStringLiteral("Out1"));
        }
        connection = box->currentText();
        runEventLoopFor(100);
        saveShot(dialog, QStringLiteral("input-selection-program"));
        // Ends the modal loop, which lets the Configure click below return.
        dialog->close();
    });
    routing->buttonConfigure->click();
    // Started again only once the dialog is gone, or the closer could have shut it during the
    // steps above.
    dialogs.start();
    EXPECT_EQ(title, "Input Selection");
    EXPECT_EQ(types, (QStringList{"Analog", "AES3", "Dante"}));
    EXPECT_EQ(shownType, "Dante");
    EXPECT_TRUE(danteEnabled);
    // The exact list also proves that Amp-Dante, the device whose subscriptions are read below, is
    // not offered as a source.
    EXPECT_EQ(sources, (QStringList{"None", "Mixer", "Stage"}));
    EXPECT_EQ(connection, "Mixer => Out1");
    // Shows that the choice reached the network and not just the box. The hub is asked anew on
    // each poll. The leading line break ties the match to the start of a row, and the trailing
    // space keeps a longer device name such as "Mixer2" from matching.
    EXPECT_TRUE(runEventLoopUntil(
        [&] { return hubCommand("routing Amp-Dante subscriptions").find("\n1 01 Out1@Mixer ") != std::string::npos; },
        inputProgramWaitMs))
        << hubCommand("routing Amp-Dante subscriptions");
}

TEST_F(InputSelectionInTheProgram, TwoQuembraProcessorsShareALinkGroupChosenInTheirWindows)
{
    Model* document = window->currentModel();
    ASSERT_TRUE(document);
    // The cast gives null for any other class, and the ASSERT checks both processors before they
    // are used.
    auto* bound = dynamic_cast<QuembraProcessor*>(createProcessor(QStringLiteral("KVQ7126"), document));
    auto* other = dynamic_cast<QuembraProcessor*>(createProcessor(QStringLiteral("KVQ7126"), document));
    ASSERT_TRUE(bound && other && bound->networkDevice());
    // Only this processor is bound to the simulated amplifier; the other stays without a device,
    // so the group has to work across both kinds.
    ASSERT_TRUE(bound->networkDevice()->setDeviceFromTexts(inputProgramQuembraUid, QStringLiteral("Delay Tower")));
    document->addProcessor(bound);
    document->addProcessor(other);
    // A channel's controls work once it has a speaker model.
    for (QuembraProcessor* amplifier : {bound, other})
        for (const char* channel : {"A", "B"})
            if (QuembraParameter* speaker =
                    amplifier->getParameter(QStringLiteral("spkr/devices/speaker_id_Ch%1").arg(QLatin1String(channel))))
                speaker->setValue(1);
    // Connecting is asynchronous, so the test waits until the manager knows the UID before it
    // opens a window.
    trigger("actionConnect");
    ASSERT_TRUE(runEventLoopUntil(
        [] { return QuembraManager::instance()->deviceByUid(inputProgramQuembraUid) != nullptr; }, inputProgramWaitMs));

    ProcessorDialog* first = openOn(bound, AudioChannelInfo::input(1));
    ASSERT_TRUE(first);
    processor_ui::ChannelLinkWidget* linkA = first->channelLinkWidget();
    ASSERT_TRUE(linkA && linkA->isVisible());
    EXPECT_EQ(linkA->findChild<QLabel*>(QStringLiteral("lblTitle"))->text(), "Channel Linking");
    EXPECT_EQ(linkA->groupField()->text(), "Not Linked");
    // isHidden tells whether the widget itself was hidden, whatever its parents do, so it really
    // tests the widget's reaction to the missing group.
    EXPECT_TRUE(linkA->checksWidget()->isHidden());
    // The "new" cell makes a group and joins it; being the first in the document, it gets number 1
    // and reads "1: Link".
    ASSERT_NO_FATAL_FAILURE(chooseInPopup(linkA, [](processor_ui::ClickPop* pop) { return pop->newRect(); }));
    EXPECT_EQ(linkA->groupField()->text(), "1: Link");
    EXPECT_FALSE(linkA->checksWidget()->isHidden());

    // The first window must outlive this call, as linkA is read again below.
    ProcessorDialog* second = openOn(other, AudioChannelInfo::input(2));
    ASSERT_TRUE(second);
    ASSERT_NE(second, first);
    processor_ui::ChannelLinkWidget* linkB = second->channelLinkWidget();
    ASSERT_TRUE(linkB && linkB->isVisible());
    EXPECT_EQ(linkB->groupField()->text(), "Not Linked");
    // The pop-up of an unlinked channel already offers the group made in the other window.
    // numberRect takes a position in this list and not a group number: position 0 is group 1.
    EXPECT_EQ(linkB->popup()->groupNumbers(), std::vector<int>{1});
    ASSERT_NO_FATAL_FAILURE(chooseInPopup(linkB, [](processor_ui::ClickPop* pop) { return pop->numberRect(0); }));
    EXPECT_EQ(linkB->groupField()->text(), "1: Link");
    EXPECT_EQ(linkA->groupField()->text(), "1: Link");
    // Still one group, so the second channel joined the first one's and did not make its own; both
    // widgets hold the same object, with two members.
    ASSERT_EQ(document->linkGroups()->groups().size(), 1u);
    EXPECT_EQ(linkA->linkGroup(), linkB->linkGroup());
    EXPECT_EQ(linkB->linkGroup()->memberCount(), 2u);
    runEventLoopFor(100);
    saveShot(first, QStringLiteral("quembra-link-group-first"));
    saveShot(second, QStringLiteral("quembra-link-group-second"));
}

} // namespace
