/*
 * Checks copying, pasting and linking of equalizers through their context menus. A copy goes
 * through the application's clipboard, and whether "Paste" appears depends on the kind of the
 * copied and of the clicked equalizer. Linking goes through the document's link group manager, and
 * a name is asked for when a new group is made. Dialogs and popup menus block the call that opens
 * them, so each test sets up its answer before it runs the entry. The last test takes the real
 * way, with a right-click in a view and the menu the main window provides.
 */
#include "shell/tests/ContextMenuFixture.h"

#include "assistant/BlandMessageItem.h"
#include "assistant/EqualizerBand.h"
#include "assistant/EqualizerView.h"
#include "assistant/LinkLabelItem.h"
#include "core/VersionString.h"
#include "devices/haverstrand/HvEqualizerData.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/quembra/QuembraChannelMap.h"
#include "model/Equalizer.h"
#include "model/EqualizerLinkGroup.h"
#include "model/EqualizerMimeData.h"
#include "model/LinkGroupManager.h"
#include "model/ProcessorEqualizer.h"
#include "resources/Resources.h"
#include "shell/SonoplexisUpdater.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace zok::testing {
namespace {

class EqualizerMenus : public ContextMenuFixture
{
protected:
    void SetUp() override
    {
        ContextMenuFixture::SetUp();
        // The clipboard outlives a single test, so a copy left by an earlier one would make
        // "Paste" appear where none is expected.
        clipboard()->clear();
    }
    void TearDown() override
    {
        clipboard()->clear();
        ContextMenuFixture::TearDown();
    }

    static QClipboard* clipboard() { return QGuiApplication::clipboard(); }
    // Builds a new manager and menu each time, so lastMenu() and lastManager() no longer refer to
    // the menu a test had before.
    bool offersPaste(node::BaseNode* equalizer) { return entry(menuFor(equalizer), {"Paste"}) != nullptr; }
    void copy(node::BaseNode* equalizer)
    {
        menuFor(equalizer);
        // A failed ASSERT leaves this helper but not the calling test.
        ASSERT_TRUE(run({"Copy"}));
    }

    // The name matters because "Link To" lists the other arrays by it.
    LineArray* namedArray(const char* name, std::initializer_list<const char*> products)
    {
        LineArray* array = addArray(*model, products);
        array->setName(name);
        return array;
    }
    // The arrays "Link To" lists for the array's equalizer; empty without the submenu.
    QStringList linkTargetsOf(LineArray* array)
    {
        QMenu* linkTo = submenu(menuFor(array->equalizer()), {"Link To"});
        return linkTo ? visibleEntries(*linkTo) : QStringList();
    }
    // Answers the name prompt with the name, or cancels it without one.
    static std::unique_ptr<ModalAnswer> answerName(const QString& name)
    {
        // Made on the heap so that the object stays in place, as its timer callback holds its
        // address. It has to be alive before the entry runs, because the timer fires from within
        // the dialog's own event loop.
        return std::make_unique<ModalAnswer>([name](QWidget* modal) {
            auto* prompt = qobject_cast<QInputDialog*>(modal);
            ASSERT_NE(prompt, nullptr);
            EXPECT_EQ(prompt->windowTitle(), "Create New Link Group");
            EXPECT_EQ(prompt->labelText(), "Link Group Name");
            EXPECT_EQ(prompt->textValue(), "Link Group");
            if (name.isEmpty()) {
                prompt->reject();
                return;
            }
            auto* edit = prompt->findChild<QLineEdit*>();
            // The prompt comes with "Link Group" filled in; selecting it lets the typed name
            // replace it instead of being added to it.
            edit->selectAll();
            QTest::keyClicks(edit, name);
            QTest::keyClick(edit, Qt::Key_Return);
        });
    }
};

TEST_F(EqualizerMenus, AnArrayEqualizerTakesOnlyItsOwnKindFromTheClipboard)
{
    // An array without items has nothing from which a kind could follow.
    LineArray* empty = namedArray("Empty", {});
    LineArray* left = namedArray("Left", {"MOD"});
    LineArray* right = namedArray("Right", {"MOD"});
    LineArray* subs = namedArray("Subs", {"SUBM"});

    // No kind of its own: never offered its copy back.
    copy(empty->equalizer());
    // Makes sure that there is a copy on the clipboard. Otherwise the two checks below would pass
    // just because it was empty.
    ASSERT_NE(dynamic_cast<const EqualizerMimeData*>(clipboard()->mimeData()), nullptr);
    EXPECT_FALSE(offersPaste(empty->equalizer()));
    EXPECT_FALSE(offersPaste(left->equalizer()));

    left->equalizer()->setGain(3.0f);
    copy(left->equalizer());
    EXPECT_FALSE(offersPaste(subs->equalizer()));
    EXPECT_EQ(visibleEntries(menuFor(right->equalizer())), (QStringList{"Copy", "Paste", "Link To>"}));
    shootMenu(lastMenu(), "equalizer-menu", {"Link To"});
    // Started after the copy, so that it hears the notices of the paste alone.
    NoticeLog log(*model);
    ASSERT_TRUE(run({"Paste"}));
    EXPECT_FLOAT_EQ(right->equalizer()->gain(), 3.0f);
    // The paste is the user's edit: an undo step.
    EXPECT_TRUE(std::any_of(log.notices.begin(), log.notices.end(), [&](const node::BaseNode::Notice& notice) {
        return notice.source == right->equalizer() && (notice.flags & node::BaseNode::Notice::Undoable);
    }));

    // What another program puts on the clipboard is never pasted, not even through an
    // entry made before it came.
    menuFor(right->equalizer());
    // This entry is made while the clipboard still holds the copy from the left array, and it is
    // run after foreign text has replaced it.
    QAction* stale = entry(lastMenu(), {"Paste"});
    clipboard()->setText(QStringLiteral("<equalizer gain=\"9\"/>"));
    // A gain of -2 differs from the 3 pasted before and from the 9 in the text, so either of them
    // arriving would show.
    right->equalizer()->setGain(-2.0f);
    EXPECT_FALSE(offersPaste(right->equalizer()));
    // offersPaste has just added another manager, so the one that made the kept entry is now the
    // last but one.
    EXPECT_TRUE(managers[managers.size() - 2]->executeAction(stale));
    EXPECT_FLOAT_EQ(right->equalizer()->gain(), -2.0f);
}

TEST_F(EqualizerMenus, AChannelTakesOnlyAChannelOfItsFamilyAndDirection)
{
    TovraChanMap tovraOut(nullptr, 6, ProcessorChannelNode::OutputChannelKind);
    // The shift binds tighter than the or, so this is (1 << 8) | OutputChannelKind: a different
    // channel number with the same kind.
    TovraChanMap tovraOut2(nullptr, 6, 1 << 8 | ProcessorChannelNode::OutputChannelKind);
    TovraChanMap tovraIn(nullptr, 6);
    HvEqualizerData hvOut(QStringLiteral("OUT-1"), 6, ProcessorChannelNode::OutputChannelKind);
    HvEqualizerData hvIn(QStringLiteral("IN-101"), 6), hvIn2(QStringLiteral("IN-102"), 6);
    QuembraChannelMap quembraIn(0, nullptr), quembraIn2(0x100, nullptr);
    const struct
    {
        ProcessorChannelNode* source;
        std::vector<std::pair<ProcessorChannelNode*, bool>> targets;
    } cases[] = {
        {&tovraOut, {{&tovraOut2, true}, {&tovraIn, false}, {&hvOut, false}, {&quembraIn, false}}},
        {&hvIn, {{&hvIn2, true}, {&hvOut, false}, {&quembraIn, false}, {&tovraIn, false}}},
        {&quembraIn, {{&quembraIn2, true}, {&hvIn, false}}},
    };
    for (const auto& c : cases) {
        // One copy serves all targets of the row, since asking for a paste builds a menu and
        // leaves the clipboard alone.
        copy(c.source->channelEqualizer());
        for (const auto& [target, offered] : c.targets)
            EXPECT_EQ(offersPaste(target->channelEqualizer()), offered)
                << c.source->channelLabel().toStdString() << " onto " << target->channelLabel().toStdString();
    }
    // A Quembra output channel has no equalizer to copy.
    EXPECT_EQ(QuembraChannelMap(0x102, nullptr).channelEqualizer(), nullptr);

    // Factory DSP settings own a Tovra channel's equalizer.
    tovraOut2.setSablinkLoaded(true);
    // The same channel took a paste above. With the settings loaded its menu is empty, so not even
    // "Copy" is left.
    EXPECT_TRUE(visibleEntries(menuFor(tovraOut2.channelEqualizer())).isEmpty());
}

TEST_F(EqualizerMenus, APasteAppliesTheChosenPartsInTheirOrder)
{
    HvEqualizerData source(QStringLiteral("IN-101"), 6), target(QStringLiteral("IN-102"), 6);
    ProcessorEqualizer& from = *source.channelEqualizer();
    ProcessorEqualizer& onto = *target.channelEqualizer();
    // The five parts each get a value of their own, so that a part the paste leaves out shows up
    // in the checks at the end.
    from.setPEQGain(2, 4.5f);
    from.setGain(2.5f);
    from.setDelay(3.0f);
    from.setInvert(true);
    from.setMuted(true);
    copy(&from);

    // Records the parts in the order in which the target reports them. The signals are connected
    // before the first paste, so a cancelled one that changed something would be caught as well.
    QStringList applied;
    QObject::connect(&onto, &EQData::resetted, [&] { applied << "Equalization"; });
    QObject::connect(&onto, &EQData::gainChanged, [&] { applied << "Gain"; });
    QObject::connect(&onto, &EQData::delayed, [&] { applied << "Delay"; });
    QObject::connect(&onto, &EQData::inverted, [&] { applied << "Polarity"; });
    QObject::connect(&onto, &EQData::muted, [&] { applied << "Mute"; });

    // Answers one dialog and ignores later ones once answered is set. That lets it live on while
    // the second answer handles the next dialog.
    ModalAnswer cancel([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    menuFor(&onto);
    ASSERT_TRUE(run({"Paste"}));
    ASSERT_TRUE(cancel.answered);
    EXPECT_TRUE(applied.isEmpty());

    QString title;
    ModalAnswer everything([&](QWidget* modal) {
        title = modal->windowTitle();
        saveShot(modal, QStringLiteral("paste-selected"));
        // OK is pressed without touching the choices, so the checks below also show that the
        // dialog opens with all five parts chosen.
        QTest::mouseClick(modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    menuFor(&onto);
    ASSERT_TRUE(run({"Paste"}));
    ASSERT_TRUE(everything.answered);
    EXPECT_EQ(title, "Paste Selected EQ");
    // A part may report more than once. Removing duplicates keeps the first report of each, and
    // with it the order in which the parts were begun.
    applied.removeDuplicates();
    EXPECT_EQ(applied, (QStringList{"Equalization", "Gain", "Delay", "Polarity", "Mute"}));
    EXPECT_FLOAT_EQ(onto.peqGain(2), 4.5f);
    EXPECT_FLOAT_EQ(onto.gain(), 2.5f);
    EXPECT_FLOAT_EQ(onto.delay(), 3.0f);
    EXPECT_TRUE(onto.isInverted());
    EXPECT_TRUE(onto.isMuted());
}

TEST_F(EqualizerMenus, LinkToListsOnlyArraysOfTheSameKind)
{
    namedArray("DMV 1", {"DMVF"});
    namedArray("DMV 2", {"DMVF"});
    namedArray("Plate 1", {"QK5M", "SUBM"});
    namedArray("Plate 2", {"QK5M", "SUBM"});
    namedArray("Steered subs 1", {"STEERSUB"});
    namedArray("Steered subs 2", {"STEERSUB"});
    namedArray("Steered", {"STEER"});
    namedArray("Full 1", {"MOD"});
    namedArray("Full 2", {"MOD"});
    // The relation does not hold both ways: "Steered" lists the plate arrays, while "Plate 1"
    // lists just "Plate 2".
    const std::pair<const char*, QStringList> cases[] = {
        {"DMV 1", {"DMV 2"}},
        {"Plate 1", {"Plate 2"}},
        {"Steered subs 1", {"Steered subs 2"}},
        // A steerable array is told apart only by its subwoofers: the plate arrays'
        // modules steer too.
        {"Steered", {"Plate 1", "Plate 2"}},
        {"Full 1", {"Full 2"}},
    };
    for (const auto& [owner, listed] : cases) {
        // The name is copied into a variable of the lambda, because C++17 does not let a lambda
        // capture a structured binding directly.
        const auto found = std::find_if(model->arrays().begin(), model->arrays().end(), [owner = owner](auto* a) {
            return a->name() == owner;
        });
        ASSERT_NE(found, model->arrays().end());
        // The model hands out arrays by their base class. The cast holds because this test adds
        // plain line arrays and no groups.
        EXPECT_EQ(linkTargetsOf(static_cast<LineArray*>(*found)), listed) << owner;
    }
}

TEST_F(EqualizerMenus, LinkingMakesAGroupThatGoesWithItsLastButOneMember)
{
    LineArray* first = namedArray("Full 1", {"MOD"});
    LineArray* second = namedArray("Full 2", {"MOD"});
    LinkGroupManager& manager = *model->linkGroups();

    // Cancelling the name prompt has to give up the whole link, not make a group with the
    // suggested name.
    auto cancel = answerName(QString());
    menuFor(first->equalizer());
    ASSERT_TRUE(run({"Link To", "Full 2"}));
    ASSERT_TRUE(cancel->answered);
    EXPECT_TRUE(manager.groups().empty());

    // Set on the array chosen in the submenu and not on the one clicked. The check after linking
    // finds 1.5 on the first equalizer, so the clicked one takes over the settings of the chosen
    // one.
    second->equalizer()->setGain(1.5f);
    auto name = answerName(QStringLiteral("Front fills"));
    menuFor(first->equalizer());
    ASSERT_TRUE(run({"Link To", "Full 2"}));
    ASSERT_TRUE(name->answered);
    ASSERT_EQ(manager.groups().size(), 1u);
    LinkGroup* group = manager.groups().front();
    EXPECT_EQ(group->name(), "Front fills");
    EXPECT_TRUE(group->isMember(first->equalizer()) && group->isMember(second->equalizer()));
    EXPECT_FLOAT_EQ(first->equalizer()->gain(), 1.5f);

    // A member sees only its groups, checked; another array sees the group to join.
    LineArray* third = namedArray("Full 3", {"MOD"});
    // The separator stands in front of the groups even when no array is listed above it.
    EXPECT_EQ(linkTargetsOf(first), (QStringList{"-", "Front fills"}));
    EXPECT_TRUE(entry(lastMenu(), {"Link To", "Front fills"})->isChecked());
    // The two linked arrays are no longer listed one by one, so the third array can reach them
    // through their group.
    EXPECT_EQ(linkTargetsOf(third), (QStringList{"-", "Front fills"}));
    EXPECT_FALSE(entry(lastMenu(), {"Link To", "Front fills"})->isChecked());

    // Unlinking one of two members leaves no group.
    menuFor(first->equalizer());
    // Choosing a checked group takes the equalizer out of it, where choosing an unchecked one
    // joins it.
    ASSERT_TRUE(run({"Link To", "Front fills"}));
    EXPECT_TRUE(manager.groups().empty());
}

TEST_F(EqualizerMenus, RemoveLinkGroupDeletesTheGroupWithItsMembersLeft)
{
    LineArray* first = namedArray("Full 1", {"MOD"});
    LineArray* second = namedArray("Full 2", {"MOD"});
    LineArray* third = namedArray("Full 3", {"MOD"});
    LinkGroupManager& manager = *model->linkGroups();
    // Linked through the manager itself, which takes the name as an argument and so needs no
    // answer to a prompt.
    ASSERT_TRUE(manager.linkEqualizers(first->equalizer(), second->equalizer(), false, "Mains"));
    LinkGroup* group = manager.groups().front();
    menuFor(third->equalizer());
    // Joining an existing group asks for no name, so no answer is prepared here.
    ASSERT_TRUE(run({"Link To", "Mains"}));
    EXPECT_EQ(group->memberCount(), 3u);

    EXPECT_EQ(visibleEntries(menuFor(group)), QStringList{"Remove Link Group"});
    // Started just before the removal, so the notices found below come from it and not from the
    // linking.
    NoticeLog log(*model);
    ASSERT_TRUE(run({"Remove Link Group"}));
    EXPECT_TRUE(manager.groups().empty());
    EXPECT_FALSE(log.notices.empty());
}

// The window installs the manager for the views, which a user right-clicks.
TEST_F(EqualizerMenus, TheEqualizerViewsMenuComesFromTheMainWindow)
{
    // Declared before the window, which keeps its address, so that it is destroyed after it.
    SonoplexisUpdater updater{productName(), versionString(4)};
    // Held by pointer so that the test can destroy the window early and look at what remains.
    auto window = std::make_unique<Sonoplexis>(&updater, QStringList());
    LineArray* left = namedArray("Left", {"MOD"});
    LineArray* right = namedArray("Right", {"MOD"});
    left->equalizer()->setGain(4.0f);

    QGraphicsScene scene;
    EqualizerView view(&scene, false);
    view.resize(500, 300);
    view.show();
    const auto choose = [&](Equalizer* equalizer, const QString& text, const QString& shot) {
        view.setEQData(equalizer);
        QApplication::processEvents();
        bool shown = false;
        // Queued before the event is sent, because the menu blocks until it closes. The call then
        // runs inside the menu's own event loop, where the popup is the active one.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            shown = true;
            if (!shot.isEmpty())
                saveShot(menu, shot);
            for (QAction* action : menu->actions())
                if (action->text() == text)
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        });
        const QPoint at = view.viewport()->rect().center();
        // Carries both the position in the viewport and the one on the screen, as a real
        // right-click would.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(view.viewport(), &event);
        // Fails when no menu came up at all, in which case the queued function stopped at its
        // first check.
        EXPECT_TRUE(shown) << text.toStdString();
    };
    choose(left->equalizer(), QStringLiteral("Copy"), QStringLiteral("equalizer-view-menu"));
    ASSERT_NE(dynamic_cast<const EqualizerMimeData*>(clipboard()->mimeData()), nullptr);
    choose(right->equalizer(), QStringLiteral("Paste"), QString());
    EXPECT_FLOAT_EQ(right->equalizer()->gain(), 4.0f);

    window.reset();
    // The builder goes with the window that installed it, so a view used after that gets none.
    EXPECT_EQ(createContextMenuBuilder(nullptr), nullptr);
}

} // namespace
} // namespace zok::testing
