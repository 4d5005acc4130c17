#include "shell/tests/ObjectInspectorFixture.h"

#include "shell/ObjectInspectorItemDelegate.h"

#include <QLayout>
#include <QPixmap>
#include <QSignalSpy>
#include <QToolButton>

namespace zok::testing {
namespace {

QIcon swatch(Qt::GlobalColor colour)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

bool refuseAll(const QVariant&)
{
    return false;
}

class ExplorerActions : public ObjectInspectorFixture
{
protected:
    // The texts of a key's slots, empty for an empty slot.
    QStringList slotTexts(std::type_index key) const
    {
        QStringList texts;
        for (const ObjectInspector::ValidatableAction* entry : inspector->actionSlots(key))
            texts << (entry ? entry->action()->text() : QString());
        return texts;
    }
    ToolButtonContainerWidget* strip(const QTreeWidgetItem* row) const
    {
        return qobject_cast<ToolButtonContainerWidget*>(tree().itemWidget(const_cast<QTreeWidgetItem*>(row), 1));
    }
    // The strip's layout: a button's text, "_" for a spacer of button size, "~" for
    // the stretch that ends it.
    QStringList stripLayout(const QTreeWidgetItem* row) const
    {
        QStringList shown;
        QLayout* layout = strip(row) ? strip(row)->layout() : nullptr;
        for (int i = 0; layout && i < layout->count(); ++i) {
            QLayoutItem* entry = layout->itemAt(i);
            if (auto* button = qobject_cast<QToolButton*>(entry->widget()))
                shown << button->defaultAction()->text();
            else if (entry->spacerItem())
                shown << (entry->spacerItem()->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed ? "_" : "~");
        }
        return shown;
    }
    void hover(const QTreeWidgetItem* row)
    {
        QTest::mouseMove(tree().viewport(), textPoint(row));
        QTest::qWait(50);
    }
    static QAction* triggered(const QSignalSpy& spy, int index = 0)
    {
        return spy.at(index).at(0).value<QAction*>();
    }
};

TEST_F(ExplorerActions, ActionsTakeTheirSlotsAndPadTheListUpToThem)
{
    start([](ObjectInspector& inspector) {
        inspector.registerAction<Drawing>(QStringLiteral("Rotate"), swatch(Qt::red), 3);
        inspector.registerAction<Drawing>(QString(), swatch(Qt::red), -1);
        inspector.registerAction<Venue>(QStringLiteral("Add"), swatch(Qt::red), -1);
        inspector.registerAction<Venue>(QStringLiteral("Load"), swatch(Qt::red), -1);
        inspector.registerAction<Venue>(QStringLiteral("Save"), swatch(Qt::red), 1);
    });
    EXPECT_EQ(slotTexts(typeid(Drawing)), (QStringList{"", "", "", "Rotate", ""}));
    EXPECT_EQ(slotTexts(typeid(Venue)), (QStringList{"Add", "Save", "Load"}));
    EXPECT_EQ(inspector->actionSlots(typeid(Venue)).at(1)->action()->statusTip(), "Save");
    EXPECT_EQ(slotTexts(typeid(LineArray)), QStringList());
}

TEST_F(ExplorerActions, AStripButtonReportsItsActionWithTheRowsNode)
{
    LineArray* array = addArray("Main", {"FULL"});
    auto* group = new LineArrayGroup();
    ASSERT_TRUE(group->addColumn(makeColumn(*group, "COL")));
    model->addArray(group);
    start([](ObjectInspector& inspector) {
        inspector.registerAction<LineArray>(QStringLiteral("Edit"), swatch(Qt::blue), -1);
        inspector.registerAction<LineArray>(QStringLiteral("Never"), swatch(Qt::blue), -1, refuseAll);
        inspector.registerAction<LineArray>(QStringLiteral("Copy"), swatch(Qt::green), -1);
        inspector.registerAction<ObjectInspector::LineArrayList>(QStringLiteral("Add array"), swatch(Qt::red), -1);
    });
    top("Arrays")->setExpanded(true);
    QTreeWidgetItem* arrayRow = rowOf(array);
    EXPECT_EQ(stripLayout(arrayRow), (QStringList{"Edit", "_", "Copy", "~"}));
    EXPECT_EQ(strip(rowOf(model->venue())), nullptr);

    // The strip of a row comes alive only under the mouse.
    EXPECT_FALSE(strip(arrayRow)->isEnabled());
    hover(arrayRow);
    EXPECT_TRUE(strip(arrayRow)->isEnabled());
    EXPECT_FALSE(strip(top("Arrays"))->isEnabled());
    saveShot(dock, QStringLiteral("explorer-strip"));

    QSignalSpy chosen(inspector, &ObjectInspector::actionTriggered);
    QToolButton* copy = strip(arrayRow)->findChildren<QToolButton*>().at(1);
    QTest::mouseClick(copy, Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(triggered(chosen)->text(), "Copy");
    EXPECT_EQ(triggered(chosen)->data().value<node::BaseNode*>(), array);

    hover(top("Arrays"));
    EXPECT_FALSE(strip(arrayRow)->isEnabled());
    QTest::mouseClick(strip(top("Arrays"))->findChild<QToolButton*>(), Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 2);
    const QVariantList every = triggered(chosen, 1)->data().toList();
    ASSERT_EQ(every.size(), 2);
    EXPECT_EQ(every.at(0).value<node::BaseNode*>(), array);
    EXPECT_EQ(every.at(1).value<node::BaseNode*>(), group);
}

TEST_F(ExplorerActions, ARegisteredEntryTakesThePlaceOfTheMenusEntryOfItsText)
{
    LineArray* array = addArray("Main", {"FULL"});
    start([](ObjectInspector& inspector) {
        inspector.registerAction<LineArray>(QStringLiteral("Remove"), swatch(Qt::red), -1);
        inspector.registerAction<LineArray>(QStringLiteral("Never"), swatch(Qt::red), -1, refuseAll);
        inspector.registerAction<LineArray>(QStringLiteral("Save preset"), swatch(Qt::red), -1);
    });
    top("Arrays")->setExpanded(true);
    QSignalSpy chosen(inspector, &ObjectInspector::actionTriggered);
    const QStringList shown = answerMenu(rowOf(array), QStringLiteral("Remove"));
    EXPECT_EQ(shown.count(QStringLiteral("Remove")), 1);
    EXPECT_FALSE(shown.contains(QStringLiteral("Never")));
    const int saved = shown.indexOf(QStringLiteral("Save preset"));
    ASSERT_GE(saved, 1);
    EXPECT_EQ(shown.at(saved - 1), "Remove");
    EXPECT_EQ(shown.value(saved + 1), "-");
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(triggered(chosen)->text(), "Remove");
    EXPECT_EQ(triggered(chosen)->data().value<node::BaseNode*>(), array);
    EXPECT_EQ(triggered(chosen), inspector->actionSlots(typeid(LineArray)).front()->action());

    // The manager's own entries are carried out by the manager.
    chosen.clear();
    answerMenu(rowOf(array), QStringLiteral("Lock"));
    EXPECT_TRUE(array->isMovementLocked());
    EXPECT_EQ(chosen.count(), 0);

    // A node kind without actions shows no menu.
    EXPECT_EQ(answerMenu(top("Venue"), QString()), QStringList());
}

} // namespace
} // namespace zok::testing
