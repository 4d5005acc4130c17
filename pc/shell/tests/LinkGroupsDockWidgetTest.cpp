/*
 * Tests the dock that shows a document's link groups as a tree, with a row for a group and child
 * rows for its members. The fixture fills a model, hands it to the dock and shows it in a real
 * window, since clicks, drags and in-place editing need laid-out rows. Changes go both ways: the
 * tests alter the manager and read the rows, or act on the rows and read the manager. Removed
 * widgets are deleted through posted events, so several tests send the deferred deletes themselves
 * before they look again.
 */
#include "shell/LinkGroupsDockWidget.h"
#include "shell/tests/DockTestSupport.h"

#include "assistant/AcousticViewDialog.h"
#include "assistant/BlandMessageItem.h"
#include "assistant/EqualizerView.h"
#include "assistant/LinkLabelItem.h"
#include "model/Equalizer.h"
#include "model/EqualizerLinkGroup.h"
#include "model/LineArray.h"
#include "model/LinkGroupManager.h"
#include "model/Model.h"
#include "model/ProcessorEqualizer.h"
#include "model/ProcessorLinkGroup.h"
#include "resources/Resources.h"
#include "shell/LinkGroupItems.h"

#include <QDockWidget>
#include <QDrag>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <map>
#include <memory>
#include <vector>

namespace zok::testing {
namespace {

// Three groups of a document in the dock: "1: Mains" (Left, Right), "2: Fills"
// (Front, Side) and the processor group "3: Amps" of one channel linking gain and
// mute.
class LinkGroupsDock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        initSonoplexisResources();
        for (const char* name : {"Left", "Right", "Front", "Side", "Delay A", "Delay B"}) {
            auto* array = new LineArray();
            array->setName(name);
            model.addArray(array);
            // Kept by name, because the groups link equalizers and not arrays, and the tests need
            // the same pointers to compare members.
            equalizers[name] = array->equalizer();
        }
        manager().linkEqualizers(equalizers["Left"], equalizers["Right"], false, "Mains");
        // Set before linking, so Fills has a gain that differs from Mains; the drop test
        // recognises the taken-over settings by this -4.
        equalizers["Front"]->setGain(-4.0f);
        manager().linkEqualizers(equalizers["Front"], equalizers["Side"], false, "Fills");
        amps = new ProcessorLinkGroup("Amps");
        ASSERT_TRUE(amps->addNode(&channel));
        amps->setOption(ProcessorLinkGroup::Gain | ProcessorLinkGroup::Mute, true);
        manager().addGroup(amps);
        // The manager hands out numbers in the order groups are added. The row texts below, such
        // as "3: Amps", depend on it.
        ASSERT_EQ(amps->number(), 3);

        dock = new LinkGroupsDockWidget(&window);
        window.setCentralWidget(new QWidget);
        window.addDockWidget(Qt::RightDockWidgetArea, dock->dockWidget());
        // The groups exist by now, so this call has to build rows for what is already in the
        // model; later changes arrive one at a time.
        dock->setModel(&model);
        window.resize(760, 480);
        window.resizeDocks({dock->dockWidget()}, {300}, Qt::Horizontal);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        // The dialogs do not go with the rows that opened them, so one left open would count in
        // the next test and refer to an equalizer of a document that is gone. The loop walks a
        // copy, so the list may change while dialogs are deleted.
        for (AcousticViewDialog* dialog : std::vector<AcousticViewDialog*>(openProcessingDialogs()))
            delete dialog;
    }

    LinkGroupManager& manager() const { return *model.linkGroups(); }
    // An index is a position in the manager's list, not the group's number: once "2: Fills" is
    // removed, index 1 is "3: Amps".
    LinkGroup* group(int index) const { return manager().groups().at(size_t(index)); }
    QTreeWidget& tree() const { return *dock->treeWidget(); }
    // The cast is unchecked: top-level rows are group items and their children are member items,
    // and the index has to exist.
    LinkGroupItem* row(int index) const { return static_cast<LinkGroupItem*>(tree().topLevelItem(index)); }
    LinkGroupNodeItem* member(int groupRow, int index) const
    {
        return static_cast<LinkGroupNodeItem*>(row(groupRow)->child(index));
    }
    QStringList texts(int column) const
    {
        QStringList shown;
        for (int index = 0; index < tree().topLevelItemCount(); ++index)
            shown << row(index)->text(column);
        return shown;
    }
    // Every group's members, to see that nothing changed.
    std::vector<std::vector<node::BaseNode*>> memberships() const
    {
        std::vector<std::vector<node::BaseNode*>> all;
        // otherMembers leaves out the node it is given; with null it leaves out none and gives the
        // whole membership.
        for (const LinkGroup* linked : manager().groups())
            all.push_back(linked->otherMembers(nullptr));
        return all;
    }
    QPoint centre(QTreeWidgetItem* item) const { return tree().visualItemRect(item).center(); }

    // Enter, move and drop at the point of the viewport; whether the move and the
    // drop were accepted.
    std::pair<bool, bool> dragAndDrop(const QMimeData& data, const QPoint& at)
    {
        // Item views get their drag and drop events through the viewport, and the points are in
        // its coordinates.
        QWidget* viewport = tree().viewport();
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Cleared first, so an accepted move or drop can come from the tree's own handling and not
        // from the event's initial state.
        move.setAccepted(false);
        QApplication::sendEvent(viewport, &move);
        // The drop is sent even if the move was refused, so the drop handler has to refuse by
        // itself as well.
        QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(false);
        QApplication::sendEvent(viewport, &drop);
        return {move.isAccepted(), drop.isAccepted()};
    }

    void rename(int groupRow, const QString& typed)
    {
        // F2 edits the current cell, so the column has to be set along with the row; the details
        // column opens no editor.
        tree().setCurrentItem(row(groupRow), LinkGroupItem::NameColumn);
        tree().setFocus();
        QTest::keyClick(&tree(), Qt::Key_F2);
        auto* editor = tree().viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        // With everything selected, the committed text replaces the old name instead of being
        // inserted into it.
        editor->selectAll();
        // Letters beyond ASCII arrive as an input method's text.
        QInputMethodEvent typing;
        typing.setCommitString(typed);
        QApplication::sendEvent(editor, &typing);
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor hands its text over from the event loop, and goes there.
        QApplication::processEvents();
        // The closed editor is deleted later, by a posted event. Sending that event here makes
        // sure the next findChild cannot come upon the old editor.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Members are not owned by their groups; this one outlives the document.
    ProcessorEqualizer channel{6, nullptr};
    Model model;
    std::map<std::string, Equalizer*> equalizers;
    ProcessorLinkGroup* amps = nullptr;
    // Declared after the model, so the window and the dock widget in it are destroyed while the
    // model still exists.
    QMainWindow window;
    LinkGroupsDockWidget* dock = nullptr;
};

TEST_F(LinkGroupsDock, RowsShowNumbersNamesAndLinkedKindsAndFollowTheManager)
{
    EXPECT_EQ(dock->dockWidget()->windowTitle(), "Link Groups");
    EXPECT_EQ(tree().columnWidth(0), 150);
    EXPECT_EQ(texts(0), (QStringList{"1: Mains", "2: Fills", "3: Amps"}));
    // The details column gives the number and the linked kinds for the processor group and stays
    // empty for the equalizer groups.
    EXPECT_EQ(texts(1), (QStringList{"", "", "3: [Gain,Mute]"}));
    for (int index = 0; index < 3; ++index)
        EXPECT_TRUE(row(index)->isExpanded());
    amps->setOption(ProcessorLinkGroup::AllOptions, true);
    EXPECT_EQ(row(2)->text(1), "3: [ALL]");
    // A name changed in the document, as an undo does, is shown and stays.
    group(0)->setName("Main L/R");
    EXPECT_EQ(group(0)->name(), "Main L/R");
    EXPECT_EQ(row(0)->text(0), "1: Main L/R");
    // The row shows the number and the name, while this role holds the bare name, which is what an
    // editor starts from.
    EXPECT_EQ(row(0)->data(0, LinkGroupItem::nameRole).toString(), "Main L/R");

    // The order of the kinds is fixed by the text and not by how the options are combined: Invert,
    // Delay and Peq give "[Eq,Dly,Inv]". The full set is shortened to "[ALL]", and no option
    // leaves empty brackets.
    const struct
    {
        int options;
        const char* text;
    } kinds[] = {{ProcessorLinkGroup::Invert | ProcessorLinkGroup::Delay | ProcessorLinkGroup::Peq, "[Eq,Dly,Inv]"},
                 {ProcessorLinkGroup::Mute | ProcessorLinkGroup::Gain, "[Gain,Mute]"},
                 {ProcessorLinkGroup::AllOptions, "[ALL]"},
                 {0, "[]"}};
    for (const auto& kind : kinds)
        EXPECT_EQ(LinkGroupItem::linkedKindsText(kind.options).toStdString(), kind.text);

    manager().linkEqualizers(equalizers["Delay A"], equalizers["Delay B"], false, "Delays");
    ASSERT_EQ(tree().topLevelItemCount(), 4);
    EXPECT_EQ(row(3)->text(0), "4: Delays");
    EXPECT_TRUE(row(3)->isExpanded());
    EXPECT_EQ(row(3)->childCount(), 2);
    manager().removeGroup(group(1));
    // Numbers stay with their groups: with the second one gone, the rest are still 3 and 4.
    EXPECT_EQ(texts(0), (QStringList{"1: Main L/R", "3: Amps", "4: Delays"}));

    Model other;
    auto* array = new LineArray();
    array->setName("Solo");
    other.addArray(array);
    other.linkGroups()->addGroup(new EqualizerLinkGroup("Other"));
    dock->setModel(&other);
    EXPECT_EQ(texts(0), (QStringList{"1: Other"}));
    // The first document's manager changes while the dock shows another one. The row count has to
    // stay at one, which shows that the dock no longer follows the old model.
    manager().removeGroup(group(0));
    EXPECT_EQ(tree().topLevelItemCount(), 1);
    // Detaches the dock before the local model goes out of scope, as the dock outlives it.
    dock->setModel(nullptr);
    EXPECT_EQ(tree().topLevelItemCount(), 0);
}

TEST_F(LinkGroupsDock, RenamingInPlaceEditsTheBareNameAndLeavesTheDetails)
{
    tree().setCurrentItem(row(2), LinkGroupItem::NameColumn);
    tree().setFocus();
    QTest::keyClick(&tree(), Qt::Key_F2);
    auto* editor = tree().viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The editor opens with the bare name, not "3: Amps"; otherwise the number would become part
    // of the name on Return.
    EXPECT_EQ(editor->text(), "Amps");
    editor->selectAll();
    QTest::keyClicks(editor, "Mixers");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(amps->name(), "Mixers");
    EXPECT_EQ(row(2)->text(0), "3: Mixers");
    EXPECT_EQ(row(2)->text(1), "3: [Gain,Mute]");

    rename(0, QString::fromUtf8("Bühne Süd"));
    // The name is kept as UTF-8. The literal is split before the last letter because "d" is a hex
    // digit and would be taken into \xbc.
    EXPECT_EQ(group(0)->name(), "B\xc3\xbchne S\xc3\xbc"
                                "d");
    EXPECT_EQ(row(0)->text(0), QString::fromUtf8("1: Bühne Süd"));

    // The details column opens no editor.
    tree().setCurrentItem(row(2), LinkGroupItem::DetailsColumn);
    QTest::keyClick(&tree(), Qt::Key_F2);
    EXPECT_EQ(tree().viewport()->findChild<QLineEdit*>(), nullptr);
}

TEST_F(LinkGroupsDock, MembersShowLabelsAndCurvesAndAClickOpensTheProcessingDialog)
{
    ASSERT_EQ(row(0)->childCount(), 2);
    EXPECT_EQ(member(0, 0)->text(0), "Left");
    EXPECT_EQ(member(0, 1)->text(0), "Right");
    EXPECT_EQ(member(2, 0)->text(0), "Processor");
    // The third value is the data the picture has to draw: the equalizer itself for an array's
    // member, null for the processor channel.
    for (const auto& [groupRow, index, data] :
         {std::tuple<int, int, EQData*>{0, 0, equalizers["Left"]}, {2, 0, nullptr}}) {
        EqualizerView* picture = member(groupRow, index)->picture();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->size(), QSize(75, 25));
        EXPECT_TRUE(picture->isStaticView());
        EXPECT_EQ(picture->eqData(), data);
    }

    // A processor channel's picture opens nothing.
    QTest::mouseClick(member(2, 0)->picture()->viewport(), Qt::LeftButton);
    EXPECT_TRUE(openProcessingDialogs().empty());
    QTest::mouseClick(member(0, 1)->picture()->viewport(), Qt::LeftButton);
    ASSERT_EQ(openProcessingDialogs().size(), 1u);
    AcousticViewDialog* dialog = openProcessingDialogs().front();
    EXPECT_EQ(dialog->equalizer(), equalizers["Right"]);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Equalizer - Right");

    // Rows are rebuilt by every undo; the dialog stays.
    dock->setupUI();
    // Lets the replaced rows' pictures really go, so the check shows that the dialog does not
    // depend on the picture it was opened from.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openProcessingDialogs().size(), 1u);
    // The details of a group row are not cut by its members' pictures.
    QApplication::processEvents();
    EXPECT_GE(tree().columnWidth(1), tree().fontMetrics().horizontalAdvance(row(2)->text(1)));
    saveShot(*dock->dockWidget(), QStringLiteral("link-groups-light"));
    {
        DarkLook dark;
        saveThemedShot(*dock->dockWidget(), QStringLiteral("link-groups-dark"));
    }
}

TEST_F(LinkGroupsDock, AMemberDroppedOnAnotherGroupMovesAndTakesItsSettings)
{
    LinkGroupMimeData right(group(0), equalizers["Right"]);
    // The pair is move accepted, drop accepted.
    EXPECT_EQ(dragAndDrop(right, centre(row(1))), std::make_pair(true, true));
    EXPECT_FALSE(group(0)->isMember(equalizers["Right"]));
    EXPECT_TRUE(group(1)->isMember(equalizers["Right"]));
    // The member gives way to the group it joins: its gain becomes the -4 set on Front, and Fills
    // keeps its own.
    EXPECT_FLOAT_EQ(equalizers["Right"]->gain(), -4.0f);
    // A group left with one member stays.
    ASSERT_EQ(tree().topLevelItemCount(), 3);
    EXPECT_EQ(row(0)->childCount(), 1);
    // Right left the two members of Mains and joined the two of Fills, so the rows now have one
    // and three.
    EXPECT_EQ(row(1)->childCount(), 3);
}

// The offscreen platform ends a drag at once, so only its start is seen here; the
// drop is driven with events above.
TEST_F(LinkGroupsDock, PressingAndMovingAMemberRowStartsADragOfThatMemberOnly)
{
    QWidget* viewport = tree().viewport();
    // Presses, moves down by the distance with the button held and releases; returns the group and
    // member that the drag carried, or two nulls when none began.
    auto press = [viewport](const QPoint& at, int distance) {
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        const QPoint to = at + QPoint(0, distance);
        // Built by hand so that it says the left button is held during the move, which a drag
        // needs.
        QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        QDrag* drag = viewport->parentWidget()->findChild<QDrag*>();
        // The dynamic_cast tells this dock's own payload, which names a group and a member, from
        // other mime data.
        const auto* data = drag ? dynamic_cast<const LinkGroupMimeData*>(drag->mimeData()) : nullptr;
        std::pair<LinkGroup*, node::BaseNode*> dragged{data ? data->group : nullptr, data ? data->node : nullptr};
        if (drag)
            EXPECT_EQ(drag->supportedActions(), Qt::MoveAction);
        // A drag left among the tree's children would be found by the next call and counted as its
        // result.
        delete drag;
        return dragged;
    };
    const int far = QApplication::startDragDistance();
    using Dragged = std::pair<LinkGroup*, node::BaseNode*>;
    EXPECT_EQ(press(centre(member(0, 1)), far), Dragged(group(0), equalizers["Right"]));
    // One pixel short of the start distance is still a click.
    EXPECT_EQ(press(centre(member(0, 1)), far - 1), Dragged());
    EXPECT_EQ(press(centre(row(1)), far), Dragged());
    // Starting a drag moves nothing by itself; membership changes with the drop.
    EXPECT_EQ(memberships().front(), (std::vector<node::BaseNode*>{equalizers["Left"], equalizers["Right"]}));
}

TEST_F(LinkGroupsDock, DropsOnNoOtherGroupOrFromOutsideOrThatTheGroupRefusesChangeNothing)
{
    LinkGroupMimeData left(group(0), equalizers["Left"]);
    LinkGroupMimeData processorChannel(amps, &channel);
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/venue.zoksonoplexis"))});
    const QPoint belowTheRows(20, tree().viewport()->height() - 4);
    // Makes sure the point really misses the rows; with a taller tree content the "empty space"
    // case would test something else.
    ASSERT_EQ(tree().itemAt(belowTheRows), nullptr);
    // Holds the payloads by reference, so they have to outlive the table. The member row case aims
    // at a row of a different group and is refused all the same, because a group's own row is what
    // takes a drop.
    const struct
    {
        const char* what;
        const QMimeData& data;
        QPoint at;
    } refused[] = {
        {"its own group", left, centre(row(0))},
        {"a member row", left, centre(member(1, 0))},
        {"empty space", left, belowTheRows},
        {"a file from outside", file, centre(row(1))},
        {"a channel onto an equalizer group", processorChannel, centre(row(0))},
    };
    const auto before = memberships();
    for (const auto& drop : refused) {
        EXPECT_EQ(dragAndDrop(drop.data, drop.at), std::make_pair(false, false)) << drop.what;
        EXPECT_EQ(memberships(), before) << drop.what;
        EXPECT_EQ(texts(0), (QStringList{"1: Mains", "2: Fills", "3: Amps"})) << drop.what;
    }
    EXPECT_TRUE(amps->isMember(&channel));
}

TEST_F(LinkGroupsDock, DeleteRemovesTheMemberOrTheWholeGroupWithItsRows)
{
    tree().setFocus();
    tree().setCurrentItem(member(1, 0));
    QTest::keyClick(&tree(), Qt::Key_Delete);
    // Deleting a member row takes out that member alone: Fills stays, with Side as its single
    // member.
    EXPECT_FALSE(group(1)->isMember(equalizers["Front"]));
    ASSERT_EQ(row(1)->childCount(), 1);
    EXPECT_EQ(member(1, 0)->text(0), "Side");

    tree().setCurrentItem(row(0));
    QTest::keyClick(&tree(), Qt::Key_Delete);
    EXPECT_EQ(texts(0), (QStringList{"2: Fills", "3: Amps"}));
    EXPECT_EQ(manager().groups().size(), 2u);
    // Rows of a deleted group would touch it again when they go.
    dock->setupUI();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tree().topLevelItemCount(), 2);
    // One picture for Side in Fills and one for the channel in Amps; those of the deleted rows
    // have to be gone.
    EXPECT_EQ(tree().viewport()->findChildren<EqualizerView*>().size(), 2);

    // A member that leaves the document takes its group of one with it, and the row.
    model.removeArray(static_cast<AbstractLineArray*>(equalizers["Side"]->node::BaseNode::parent()));
    EXPECT_EQ(texts(0), (QStringList{"3: Amps"}));
}

TEST_F(LinkGroupsDock, TheContextMenuOfAGroupRowRemovesTheGroup)
{
    QString offered;
    // Queued before the event is sent, because the open menu holds up that call until it closes.
    // The timer fires inside the menu's own event loop, reads the entries and clicks one, which
    // also ends the menu.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            if (action->isVisible() && !action->isSeparator())
                offered += action->text() + QLatin1Char(';');
        for (QAction* action : menu->actions())
            if (action->text() == "Remove Link Group")
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    });
    const QPoint at = centre(row(1));
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree().viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree().viewport(), &event);
    // A semicolon follows each visible entry, so this text also shows that the menu offers nothing
    // else.
    EXPECT_EQ(offered, "Remove Link Group;");
    EXPECT_EQ(texts(0), (QStringList{"1: Mains", "3: Amps"}));
}

} // namespace
} // namespace zok::testing
