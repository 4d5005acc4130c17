#include "shell/tests/EditCommandsFixture.h"

#include "acoustics/undo/UndoRedoManager.h"
#include "devices/processor/Processor.h"
#include "devices/processor/ProcessorRegistry.h"
#include "model/Processors.h"
#include "shell/ProcessorNaming.h"

#include <QElapsedTimer>

namespace {

using namespace zok;
using namespace zok::testing;

constexpr const char* ownedAmplifier = "OWNEDAMP";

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

    QString name;
};

class ProcessorCommands : public EditCommands
{
protected:
    static void SetUpTestSuite()
    {
        EditCommands::SetUpTestSuite();
        registerProcessorClass([](const std::string& product, node::BaseNode* parent) -> Processor* {
            return product == ownedAmplifier ? new NamedAmplifier(QStringLiteral("Amplifier"), parent) : nullptr;
        });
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

TEST_F(ProcessorCommands, RemovingAsksNamingTheFirstAndUndoReturnsWithTheLastGone)
{
    NamedAmplifier* a = addNamed(QStringLiteral("A"));
    NamedAmplifier* b = addNamed(QStringLiteral("B"));
    NamedAmplifier* c = addNamed(QStringLiteral("C"));
    addNamed(QStringLiteral("D"));
    window->enableUndoRedo(false, document);
    select({a, b, c});
    const std::vector<Processor*> selected = SelectionManager::instance()->selectedProcessors();
    ASSERT_EQ(selected.size(), 3u);
    const QString first = selected.front()->deviceName();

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

    window->removeProcessor(static_cast<Processor*>(document->processors().processors().front()));
    EXPECT_TRUE(document->processors().processors().empty());
    settle();
    EXPECT_FALSE(undoEnabled()) << "a fresh first snapshot has nothing to undo";
    edit(*document);
    settle();
    EXPECT_TRUE(undoEnabled());
}

} // namespace
