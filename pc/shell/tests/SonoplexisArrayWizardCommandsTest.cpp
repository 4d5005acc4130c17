/*
 * Checks how the array wizard is started and what it does to the document. The fixture registers
 * products with different hang modes, and the inventory setting decides which carriers count as
 * owned. Tests either ask the window for the starting array directly or trigger the insert action
 * and let a timer answer the modal windows that appear. Editing a bound array goes through both
 * windows in turn: first the question about unassigning, then the wizard.
 */
#include "shell/tests/EditCommandsFixture.h"

#include "assistant/ArrayWizard.h"
#include "model/LineArrayGroup.h"
#include "model/LinkGroup.h"
#include "model/LinkGroupManager.h"
#include "model/Equalizer.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "model/tests/CoverageProducts.h"
#include "shell/tests/NetworkProducts.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using namespace zok;
using namespace zok::testing;

// The products of each line's items, top first.
QStringList productsOf(const AbstractLineArray* array)
{
    QStringList products;
    if (const auto* line = dynamic_cast<const LineArray*>(array))
        for (const LineArrayItem* item : line->items())
            products << item->productId();
    else if (const auto* group = dynamic_cast<const LineArrayGroup*>(array))
        for (const LineArray* column : group->columns())
            products << productsOf(column);
    else
        products << QStringLiteral("<%1>").arg(array ? QString::fromStdString(array->typeName()) : "none");
    return products;
}

// Answers every modal window the command opens with the test's answer,
// recording the titles in turn.
class ModalWindows
{
public:
    // The command under test blocks inside a modal window, but that window runs its own event
    // loop, so this timer keeps firing there. Create the object before the command and keep it
    // alive until the command returns.
    explicit ModalWindows(std::function<void(QWidget*)> answer)
        : answer_(std::move(answer))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // A window that was answered may still be the active one at the next tick, so the mark
            // on it prevents a second answer.
            if (!modal || modal->property("answered").toBool())
                return;
            // The mark is set before the answer runs, because the answer may itself process events
            // and let the timer fire again.
            modal->setProperty("answered", true);
            titles << modal->windowTitle();
            answer_(modal);
        });
        // Ten milliseconds between looks; each window opened in sequence is picked up by a later
        // tick.
        timer_.start(10);
    }

    QStringList titles;

private:
    // Declared before the timer and so destroyed after it: the callback is still there for as long
    // as the timer can fire.
    std::function<void(QWidget*)> answer_;
    QTimer timer_;
};

class ArrayWizardCommands : public EditCommands
{
protected:
    void SetUp() override
    {
        EditCommands::SetUp();
        // Message boxes are answered by ModalWindows in these tests, so the fixture's own
        // answering is paused to keep the two from competing.
        boxes.paused = true;
        // Hangs only as a stack: flown it needs the rigging frame "FRAME".
        DefinitionLibrary::instance()->addDefinition(
            CoverageProducts::box("STACKER", {"STACKER"}, false, 0.8, {CoverageProducts::hangMode("stack", true)}));
        ZokDefinitionFile frame =
            CoverageProducts::box("FRAME", {"STACKER"}, false, 0.8, {CoverageProducts::hangMode("fly")});
        // The frame is built with the same helper as the boxes, so its acoustic data has to be
        // dropped to leave a part that merely carries others.
        frame.acousticData.reset();
        DefinitionLibrary::instance()->addDefinition(frame);
        // An empty list of hang modes: this product can be neither flown nor stacked by itself.
        DefinitionLibrary::instance()->addDefinition(CoverageProducts::box("BARE", {"BARE"}, false, 0.8, {}));
        NetworkProducts::add("NETPLAIN", false);
    }

    static void setInventory(const QStringList& owned)
    {
        // Replaces the whole list in the shared workspace settings. The value outlasts a single
        // case, so the table below writes it for each case, even when it is empty.
        WorkspaceSettings::instance()->settings->setValue("inventory", owned);
    }

    // Inserts the product through the menu's action, answering the wizard.
    void insert(const QString& product, bool accept, bool* opened = nullptr)
    {
        // The callback notes a failure if the modal window is not the wizard, and prints its class
        // name.
        ModalWindows windows([&](QWidget* modal) {
            auto* wizard = qobject_cast<ArrayWizard*>(modal);
            ASSERT_NE(wizard, nullptr) << modal->metaObject()->className();
            if (accept)
                wizard->accept();
            else
                wizard->reject();
        });
        trigger("actionAddLineArray", product);
        QApplication::processEvents();
        // A recorded title means that a window came up. This is how a test tells a wizard that was
        // rejected from one that did not open.
        if (opened)
            *opened = !windows.titles.isEmpty();
    }
};

TEST_F(ArrayWizardCommands, TheStartingArrayFollowsTheProductsHangModesAndTheInventory)
{
    struct Case
    {
        const char* product;
        QStringList inventory;
        QStringList products;
        bool built;
    };
    // Owning a carrier matters only where it is needed: MOD starts alone even with RIG owned,
    // while STACKER with FRAME owned becomes FRAME above STACKER. Without the frame, STACKER still
    // starts, as a single item.
    const Case cases[] = {
        {"MOD", {}, {"MOD"}, true},
        {"MOD", {"RIG"}, {"MOD"}, true},
        {"BARE", {}, {}, false},
        {"UNKNOWN", {}, {}, false},
        {"STACKER", {}, {"STACKER"}, true},
        {"STACKER", {"FRAME"}, {"FRAME", "STACKER"}, true},
    };
    for (const Case& c : cases) {
        setInventory(c.inventory);
        // The flag starts as the opposite of the expected result, so the check passes only if the
        // call really sets it.
        bool built = !c.built;
        const std::unique_ptr<LineArray> array = window->startingArray(QLatin1String(c.product), built);
        EXPECT_EQ(built, c.built) << c.product;
        // A null array counts as an empty list, which is what BARE and UNKNOWN expect.
        EXPECT_EQ(array ? productsOf(array.get()) : QStringList(), c.products)
            << c.product << " " << c.inventory.join(',').toStdString();
    }
    setInventory({"FRAME"});
    bool built = false;
    const std::unique_ptr<LineArray> carried = window->startingArray(QStringLiteral("STACKER"), built);
    ASSERT_NE(carried, nullptr);
    EXPECT_TRUE(carried->isFlown()) << "the frame flies the stack";
}

TEST_F(ArrayWizardCommands, TheWizardOpensOnlyForAProductItCanStartFrom)
{
    // Starts as true so that the false expected after the first insert has to come from the call.
    bool opened = true;
    insert("BARE", true, &opened);
    EXPECT_FALSE(opened) << "no hang modes and nothing owned to carry it";
    insert("UNKNOWN", false, &opened);
    EXPECT_TRUE(opened) << "an unknown product opens the wizard on nothing";
    insert("MOD", false, &opened);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(document->arrays().empty()) << "a rejected wizard adds nothing";
}

TEST_F(ArrayWizardCommands, EditingABoundArrayOffersToUnassignAndReplacesTheArray)
{
    // The wizard's pages offer the products the user owns.
    setInventory({"NETPLAIN"});
    auto* array = NetworkProducts::array(*document, "Left", {"NETPLAIN", "NETPLAIN"});
    // One of the two items is bound, which is enough to bring up the question about assigned
    // modules.
    NetworkProducts::bind(*array->firstItem(), "module-1", "Left top");
    auto* right = NetworkProducts::array(*document, "Right", {"NETPLAIN"});
    // The link to a second array makes the replacement visible: membership has to move to the new
    // array's equalizer.
    ASSERT_TRUE(document->linkGroups()->linkEqualizers(array->equalizer(), right->equalizer(), false, "Mains"));
    QString boxText;
    ModalWindows windows([&](QWidget* modal) {
        // The message box arrives before the wizard. It is handled here and the callback returns,
        // since the cast to the wizard below would fail for it.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxText = box->text() + "|" + box->informativeText();
            for (QAbstractButton* button : box->buttons())
                if (button->text() == "Unassign All")
                    button->click();
            return;
        }
        auto* wizard = qobject_cast<ArrayWizard*>(modal);
        ASSERT_NE(wizard, nullptr);
        wizard->accept();
    });
    window->editArrayWizard(array);
    ASSERT_EQ(windows.titles.size(), 2);
    EXPECT_EQ(windows.titles.front(), "Edit Array With Assigned Modules");
    EXPECT_EQ(boxText,
        "This Array Contains Assigned Modules.|Some properties of "
        "this array will not be modifiable "
        "unless all modules are unassigned.");
    EXPECT_EQ(windows.titles.back(), "Array Assistant - Left");
    // Still two arrays: the edited one was replaced, not joined by a copy. Its successor is looked
    // up at the front, the place the old one had.
    ASSERT_EQ(document->arrays().size(), 2u);
    EXPECT_NE(document->arrays().front(), array) << "the wizard's array took the edited one's place";
    EXPECT_EQ(productsOf(document->arrays().front()), (QStringList{"NETPLAIN", "NETPLAIN"}));
    EXPECT_FALSE(document->arrays().front()->hasNetworkBinding()) << "Unassign All cleared the bindings";
    // The group is looked up through the array that was not edited, so it is known to be the
    // original link group and not a fresh one made for the replacement.
    const LinkGroup* mains = document->linkGroups()->findGroupOf(right->equalizer());
    ASSERT_NE(mains, nullptr);
    EXPECT_EQ(document->linkGroups()->findGroupOf(document->arrays().front()->equalizer()), mains)
        << "the new array keeps the old one's link memberships";
}

} // namespace
