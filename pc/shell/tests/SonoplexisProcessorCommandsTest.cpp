/*
 * Checks adding, naming, editing and removing processors through the main window, without any
 * device. The tests enter by an action, a direct window call or the modal wizard, which a
 * ModalAnswer fills in, and read the result from the document's processors and the undo action.
 * The inventory setting decides which products may be added, so tests write it first. Undo is the
 * state to watch: edit followed by settle yields a step only while history is on, and adding by
 * command turns it off until the last processor is gone.
 */
#include "shell/tests/EditCommandsFixture.h"

#include "acoustics/undo/UndoRedoManager.h"
#include "devices/processor/Processor.h"
#include "devices/processor/ProcessorRegistry.h"
#include "model/Processors.h"
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"
#include "panels/dialog/ProcessorDialog.h"
#include "shell/ProcessorNaming.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include <functional>

namespace {

using namespace zok;
using namespace zok::testing;

constexpr const char* ownedAmplifier = "KVQ7220";
constexpr const char* wizardAmplifier = "KVQ7126";

// Makes a change the undo history can record: the temperature moves by one degree, so the new
// state differs from the old.
void edit(Model& document)
{
    document.venue()->setTemperature(document.venue()->temperature() + 1.0f);
    document.venue()->notifyChanged(false, true);
}

// A processor that keeps the device name it is given.
class NamedAmplifier : public Processor
{
public:
    NamedAmplifier(const QString& deviceName, node::BaseNode* parent)
        : Processor(QStringLiteral("KV72"), parent), name(deviceName)
    {
    }
    std::string typeName() const override { return "NamedAmplifier"; }
    QString deviceName() const override { return name; }
    void setDeviceName(const QString& deviceName) override { name = deviceName; }
    Processor* clone() const override { return new NamedAmplifier(name, nullptr); }
    void markCreatedFromDevice() override { fromDevice = true; }

    QString name;
    bool fromDevice = false;
};

class ProcessorCommands : public EditCommands
{
protected:
    static void SetUpTestSuite()
    {
        EditCommands::SetUpTestSuite();
        // The factory ignores the product and names its result Amplifier; a different name on an
        // added processor therefore comes from the command.
        for (ProcessorModel model : {ProcessorModel::KVQ7220, ProcessorModel::KVQ7126})
            registerProcessorClass(model, [](const QString&, node::BaseNode* parent) -> Processor* {
                return new NamedAmplifier(QStringLiteral("Amplifier"), parent);
            });
    }

    // The library is read again while the window starts: the wizard's model is
    // added after it.
    void SetUp() override
    {
        EditCommands::SetUp();
        ZokDefinitionFile definition;
        definition.ident = QLatin1String(wizardAmplifier);
        definition.display_name = QStringLiteral("Touring amplifier");
        definition.acousticData = std::make_unique<AcousticData>();
        definition.acousticData->type = AcousticType::Amplifier;
        definition.networkData = std::make_unique<NetworkData>();
        DefinitionLibrary::instance()->addDefinition(definition);
    }

    // The static_cast relies on the document holding nothing but NamedAmplifier objects; a test
    // that adds another class must not use this.
    NamedAmplifier* last() const
    {
        const auto& processors = document->processors().processors();
        return processors.empty() ? nullptr : static_cast<NamedAmplifier*>(processors.back());
    }

    // Picks the wizard's first model row, types the name and presses OK (or Cancel).
    static std::function<void(QWidget*)> wizardAnswer(const QString& typed, bool accept)
    {
        // The values are captured by copy, since the callback runs later, inside the modal dialog.
        // A null typed text leaves the name field alone, while an empty one clears it.
        return [typed, accept](QWidget* modal) {
            auto* list = modal->findChild<QListWidget*>("deviceListWidget");
            ASSERT_NE(list, nullptr);
            EXPECT_GE(modal->minimumWidth(), 10 * QFontMetrics(modal->font()).horizontalAdvance("KVQ7113D"));
            EXPECT_FALSE(modal->windowFlags() & Qt::WindowContextHelpButtonHint);
            auto* buttons = modal->findChild<QDialogButtonBox*>("buttonBox");
            // Row 0 is the heading, so the first model is row 1. It is selected before the OK
            // button's state is read, as the choice may enable the button.
            list->setCurrentRow(1);
            EXPECT_EQ(list->count(), 3) << "the model under its heading";
            if (!typed.isNull())
                modal->findChild<QLineEdit*>("lineEditName")->setText(typed);
            // Falls back to Cancel when OK is disabled, so the dialog closes and the test fails on
            // its checks instead of hanging in the modal loop.
            const bool ok = accept && buttons->button(QDialogButtonBox::Ok)->isEnabled();
            buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        };
    }

    NamedAmplifier* addNamed(const QString& name)
    {
        auto* processor = new NamedAmplifier(name, nullptr);
        document->addProcessor(processor);
        return processor;
    }

    bool undoEnabled() const { return action("actionUndo")->isEnabled(); }

    // Waits out the undo history's quiet period.
    static void settle()
    {
        // Events are processed instead of sleeping, because Qt timers fire only from the event
        // loop.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 2 * UndoRedoManager::quietTimeMs)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

TEST(ProcessorNaming, ANewNameCountsPastTheNumbersOfThoseItBegins)
{
    struct Case
    {
        QStringList present;
        const char* expected;
    };
    // The number is one past the highest present, whatever the order, and gaps are not filled: 5
    // and 2 give 6, a bare name with 3 gives 4. Names that merely begin with the base count too,
    // so Amplifiers leads to Amplifier 1. A number too large for an int counts as none, hence
    // 99999999999 gives 1, while 2147483647 is still read and its successor must not wrap.
    const Case cases[] = {
        {{"Amplifier", "Amplifier 3"}, "Amplifier 4"},
        {{"Amplifier"}, "Amplifier 1"},
        {{"Amplifiers"}, "Amplifier 1"},
        {{"Amplifier  7"}, "Amplifier 8"},
        {{}, "Amplifier"},
        {{"Processor 9", "Amp"}, "Amplifier"},
        {{"Amplifier 99999999999"}, "Amplifier 1"},
        {{"Amplifier 2147483647"}, "Amplifier 2147483648"},
        {{"Amplifier 5", "Amplifier 2"}, "Amplifier 6"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberedProcessorName(QStringLiteral("Amplifier"), c.present), c.expected)
            << c.present.join('|').toStdString();
    EXPECT_EQ(defaultProcessorName(3), "Amplifier");
    EXPECT_EQ(defaultProcessorName(2), "Processor");
    EXPECT_EQ(defaultProcessorName(0), "Device");
    EXPECT_EQ(defaultProcessorName(7), "Device");
}

TEST_F(ProcessorCommands, AnOwnedProductIsAddedNumberedAndSwitchesUndoOff)
{
    // Undo must be available first, or the check that adding switches it off would prove nothing.
    edit(*document);
    settle();
    ASSERT_TRUE(undoEnabled());
    addNamed(QStringLiteral("Amplifier 3"));

    trigger("actionAddProcessor", QStringLiteral("drop/") + ownedAmplifier);
    EXPECT_EQ(document->processors().processors().size(), 1u) << "a product the user does not own is not added";

    WorkspaceSettings::instance()->settings->setValue("inventory", QStringList{ownedAmplifier});
    trigger("actionAddProcessor", 72);
    EXPECT_EQ(document->processors().processors().size(), 1u) << "data that is no text ends the command";
    trigger("actionAddProcessor", QStringLiteral("drop/") + ownedAmplifier);
    ASSERT_EQ(document->processors().processors().size(), 2u);
    EXPECT_EQ(document->processors().processors().back()->deviceName(), "Amplifier 4");
    EXPECT_FALSE(undoEnabled());
    EXPECT_FALSE(action("actionRedo")->isEnabled());
    EXPECT_EQ(action("actionUndo")->text().trimmed(), "Undo");
    EXPECT_EQ(action("actionRedo")->text().trimmed(), "Redo");
}

TEST_F(ProcessorCommands, TheWizardsModelIsAddedUnderTheTypedOrDefaultName)
{
    WorkspaceSettings::instance()->settings->setValue("inventory", QStringList{wizardAmplifier});
    {
        // The answer has to exist before addProcessor, which blocks until the wizard closes; the
        // block's scope ends it before the next one is made.
        ModalAnswer cancel(wizardAnswer(QString(), false));
        window->addProcessor();
        EXPECT_TRUE(cancel.answered);
    }
    EXPECT_TRUE(document->processors().processors().empty()) << "a rejected wizard adds nothing";

    addNamed(QStringLiteral("Amplifier"));
    {
        ModalAnswer choose(wizardAnswer(QString(), true));
        window->addProcessor();
        EXPECT_TRUE(choose.answered);
    }
    ASSERT_EQ(document->processors().processors().size(), 2u);
    EXPECT_EQ(last()->name, "Amplifier 1") << "the kind's name, numbered past the one present";
    EXPECT_FALSE(last()->fromDevice);
    EXPECT_FALSE(undoEnabled());
    {
        // An empty but non-null text makes the callback clear the field, unlike the QString()
        // above. Amplifier and Amplifier 1 are present, so the default becomes Amplifier 2.
        ModalAnswer named(wizardAnswer(QStringLiteral(""), true));
        window->addProcessor();
    }
    EXPECT_EQ(last()->name, "Amplifier 2") << "an emptied name becomes the kind's";
    {
        ModalAnswer named(wizardAnswer(QStringLiteral("FOH Rack"), true));
        window->addProcessor();
    }
    EXPECT_EQ(last()->name, "FOH Rack");
}

TEST_F(ProcessorCommands, ADropMarksTheProcessorMadeFromTheDevice)
{
    WorkspaceSettings::instance()->settings->setValue("inventory", QStringList{ownedAmplifier});
    trigger("actionAddProcessor", QString(ownedAmplifier));
    ASSERT_NE(last(), nullptr);
    EXPECT_FALSE(last()->fromDevice);
    trigger("actionAddProcessor", QStringLiteral("drop/") + ownedAmplifier);
    EXPECT_TRUE(last()->fromDevice);
    trigger("actionAddProcessor", QStringLiteral("Drop/") + ownedAmplifier);
    EXPECT_EQ(document->processors().processors().size(), 2u) << "the prefix is case-sensitive";
}

TEST_F(ProcessorCommands, EditingOpensOneControlWindowThatGoesWithItsProcessor)
{
    NamedAmplifier* first = addNamed(QStringLiteral("Rack A"));
    addNamed(QStringLiteral("Rack B"));
    select({});
    window->editProcessor();
    EXPECT_TRUE(ProcessorDialog::openDialogs().empty()) << "nothing selected";

    select({first});
    // The flag is static and is set before the dialog opens; it is put back below so that it does
    // not carry over into later tests.
    ProcessorDialog::setHideWarnings(true);
    // The action names the second output meter, counting from 1.
    trigger("actionEditProcessor", QVariant::fromValue(AudioChannelInfo::output(2)));
    ASSERT_EQ(ProcessorDialog::openDialogs().size(), 1u);
    QPointer<ProcessorDialog> control = ProcessorDialog::openDialogs().front();
    EXPECT_EQ(control->processorNode(), first);
    EXPECT_TRUE(control->isVisible());
    EXPECT_FALSE(control->isModal());
    EXPECT_TRUE(control->warningsHidden());
    // The action counts from 1 and the dialog from 0, so output 2 arrives as output(1).
    EXPECT_EQ(control->currentChannel().bits, AudioChannelInfo::output(1).bits);
    EXPECT_GE(control->y(), 0);
    ProcessorDialog::setHideWarnings(false);

    control->hide();
    window->editProcessor(first);
    EXPECT_EQ(ProcessorDialog::openDialogs().size(), 1u) << "the open window is used again";
    EXPECT_TRUE(control->isVisible());
    EXPECT_EQ(control->currentChannel().bits, AudioChannelInfo::output(1).bits) << "a direct call selects nothing";

    // The test runs no event loop between this call and the check, so the dialog has to be
    // destroyed by the time removeProcessor returns.
    window->removeProcessor(first);
    EXPECT_TRUE(control.isNull()) << "the window is closed and dropped before its processor";
    EXPECT_TRUE(ProcessorDialog::openDialogs().empty());
}

TEST_F(ProcessorCommands, RemovingAsksNamingTheFirstAndUndoReturnsWithTheLastGone)
{
    NamedAmplifier* a = addNamed(QStringLiteral("A"));
    NamedAmplifier* b = addNamed(QStringLiteral("B"));
    NamedAmplifier* c = addNamed(QStringLiteral("C"));
    addNamed(QStringLiteral("D"));
    // History is switched off by hand, since addNamed does not go through the command that does
    // it.
    window->enableUndoRedo(false, document);
    select({a, b, c});
    // The order comes from the selection manager, which need not follow the order passed to
    // select. The name is copied now, as the processor is gone when the message text is compared.
    const std::vector<Processor*> selected = SelectionManager::instance()->selectedProcessors();
    ASSERT_EQ(selected.size(), 3u);
    const QString first = selected.front()->deviceName();

    // Only one answer is queued. The first removal is cancelled and leaves four; the second finds
    // the queue empty, goes ahead and removes the three selected, leaving D.
    boxes.answers << QMessageBox::Cancel;
    window->removeProcessor();
    EXPECT_EQ(document->processors().processors().size(), 4u);
    window->removeProcessor();
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_EQ(boxes.shown.front().title, "Remove Processors?");
    EXPECT_EQ(boxes.shown.front().text, QString("Are you sure you want to remove processor '%1'?").arg(first));
    EXPECT_EQ(document->processors().processors().size(), 1u);
    edit(*document);
    settle();
    EXPECT_FALSE(undoEnabled()) << "one processor left: no history";

    // Emptying the document starts the history anew. The first quiet period stores the snapshot
    // later steps are measured against, so undo stays off until another edit and its quiet period
    // have passed.
    window->removeProcessor(static_cast<Processor*>(document->processors().processors().front()));
    EXPECT_TRUE(document->processors().processors().empty());
    settle();
    EXPECT_FALSE(undoEnabled()) << "a fresh first snapshot has nothing to undo";
    edit(*document);
    settle();
    EXPECT_TRUE(undoEnabled());
}

} // namespace
