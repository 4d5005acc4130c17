/*
 * Checks the list of open processor windows through one life cycle: registering, finding by
 * processor, sharing the warnings switch, and leaving the list. A window goes either because its
 * processor left the document or because it was deleted directly, and both ways are tried.
 */
#include "panels/dialog/ProcessorDialog.h"

#include "devices/processor/Processor.h"
#include "model/Model.h"
#include "model/Processors.h"
#include "testing/ShotFolder.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

using namespace zok;

// The least a Processor needs to be created, as the test is about windows and not about devices.
class Amplifier : public Processor
{
public:
    explicit Amplifier(node::BaseNode* parent) : Processor(QStringLiteral("KV72"), parent) {}
    std::string typeName() const override { return "Amplifier"; }
    Processor* clone() const override { return new Amplifier(nullptr); }
};

TEST(ProcessorDialogTest, OneWindowPerProcessorThatGoesWithItsProcessor)
{
    Model document;
    auto* first = new Amplifier(nullptr);
    auto* second = new Amplifier(nullptr);
    document.addProcessor(first);
    document.addProcessor(second);

    ProcessorDialog::setHideWarnings(true);
    // A QPointer turns null when its object is deleted, which is how the end of the window is seen
    // below.
    QPointer<ProcessorDialog> window = new ProcessorDialog(nullptr, first);
    window->setWarningsHidden(ProcessorDialog::hideWarningsState());
    ProcessorDialog::addOpenDialog(window);
    // Added twice on purpose: the list must still hold two windows, not three.
    ProcessorDialog::addOpenDialog(window);
    auto other = std::make_unique<ProcessorDialog>(nullptr, second);
    ProcessorDialog::addOpenDialog(other.get());
    EXPECT_EQ(ProcessorDialog::openDialogs().size(), 2u);
    EXPECT_EQ(ProcessorDialog::openDialogFor(first), window.data());
    EXPECT_EQ(ProcessorDialog::openDialogFor(second), other.get());
    EXPECT_EQ(ProcessorDialog::openDialogFor(nullptr), nullptr);
    EXPECT_EQ(window->windowTitle(), first->displayTitle());
    EXPECT_TRUE(window->warningsHidden());
    ProcessorDialog::setHideWarnings(false);
    EXPECT_FALSE(window->warningsHidden()) << "the switch reaches every open window";
    EXPECT_FALSE(other->warningsHidden());
    EXPECT_EQ(window->pageButtons(), nullptr) << "only the Quembra and Haverstrand windows have tabs";

    window->show();
    saveShot(window, QStringLiteral("processor-dialog"));

    document.processors().remove(first);
    EXPECT_EQ(ProcessorDialog::openDialogFor(first), nullptr) << "a removed processor's window is not found again";
    EXPECT_FALSE(window->isVisible());
    // The window was hidden at once but is deleted through deleteLater(), so the event has to be
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // Deleting a window directly must take it off the list too, though its processor is still in
    // the document.
    other.reset();
    EXPECT_TRUE(ProcessorDialog::openDialogs().empty());
}

} // namespace
