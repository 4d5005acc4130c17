/*
 * Drives a shown browser as a user would, with real mouse and key events, and checks both the tree
 * items and the values that reach the managers. A click opens an editor, the editor's input
 * changes the row in its manager, and the changed row in turn updates the text or icon in the
 * tree. The fixture holds two managers that differ only in having a factory, which is what decides
 * whether a row can be edited. Tests find items by label, so labels within one test have to be
 * unique.
 */
#include "propertybrowser/QtProperty.h"
#include "propertybrowser/QtTreePropertyBrowser.h"
#include "propertybrowser/QtVariantEditorFactory.h"
#include "propertybrowser/QtVariantPropertyManager.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// A browser as the property dock holds one: read-only rows without a factory,
// editable ones with it.
class TreeBrowser : public ::testing::Test
{
protected:
    // The browser is given a size and shown so that its rows have real rectangles to click on. A
    // failed assertion here keeps the test body from running, so the tests can use the tree
    // pointer unchecked.
    void SetUp() override
    {
        browser.setFactoryForManager(&editable, &factory);
        browser.resize(400, 300);
        browser.show();
        tree = browser.findChild<QTreeWidget*>(QString());
        ASSERT_NE(tree, nullptr);
    }

    // Searches all levels by the text of column 0. Null means no match or more than one, so a
    // duplicate label looks like a missing row. The item is looked up anew on each call, because
    // items go away with their rows.
    QTreeWidgetItem* item(const char* label) const
    {
        const QList<QTreeWidgetItem*> found =
            tree->findItems(QLatin1String(label), Qt::MatchExactly | Qt::MatchRecursive, 0);
        return found.size() == 1 ? found.front() : nullptr;
    }

    // The editor the click opened; null when none opened.
    template <typename Editor>
    Editor* clickValue(const char* label)
    {
        QTreeWidgetItem* row = item(label);
        // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded
        // here and the null return follows by hand.
        EXPECT_NE(row, nullptr) << label;
        if (!row)
            return nullptr;
        const QRect rect = tree->visualItemRect(row);
        // Column 1 holds the values. Its left edge comes from the header and the height from the
        // row, both in the viewport coordinates that mouseClick() gets.
        const QPoint at(tree->header()->sectionViewportPosition(1) + 10, rect.center().y());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        return tree->viewport()->findChild<Editor*>();
    }

    // Members are destroyed from the last to the first, so the browser goes before the factory and
    // the managers it was connected to. Keep this order when adding members.
    QtVariantPropertyManager readOnly;
    QtVariantPropertyManager editable;
    QtVariantEditorFactory factory;
    QtTreePropertyBrowser browser;
    QTreeWidget* tree = nullptr;
};

TEST_F(TreeBrowser, FollowsItsRowsAndGreysRowsBelowADisabledOne)
{
    QtProperty* location = readOnly.addProperty(QMetaType::QString, QStringLiteral("Location"));
    browser.addProperty(location);
    QtProperty* x = editable.addProperty(QMetaType::Double, QStringLiteral("x"));
    // The parent is already in the browser at this point, so the tree has to pick up the new child
    // by itself. As a child, x does not appear in browser.properties().
    location->addSubProperty(x);
    ASSERT_NE(item("x"), nullptr);
    EXPECT_EQ(item("x")->parent(), item("Location"));
    EXPECT_TRUE(item("Location")->isExpanded());
    EXPECT_EQ(browser.properties(), QList<QtProperty*>{location});

    EXPECT_TRUE(item("x")->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(item("Location")->flags() & Qt::ItemIsEditable) << "no factory serves its manager";
    // Only the parent is disabled, yet x is greyed and its click opens no editor. Enabling the
    // parent is enough to bring x back.
    location->setEnabled(false);
    EXPECT_FALSE(item("x")->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(clickValue<QDoubleSpinBox>("x"), nullptr);
    location->setEnabled(true);
    EXPECT_TRUE(item("x")->flags() & Qt::ItemIsEnabled);

    x->setToolTip(QStringLiteral("Distance"));
    x->setVisible(false);
    readOnly.setValue(location, QStringLiteral("(1.0m, 2.0m, 3.0m)"));
    EXPECT_EQ(item("x")->toolTip(1), QStringLiteral("Distance"));
    EXPECT_TRUE(item("x")->isHidden());
    EXPECT_EQ(item("Location")->text(1), QStringLiteral("(1.0m, 2.0m, 3.0m)"));

    // Clearing the manager deletes the rows and with them their items, whereas clearing the
    // browser removes only the items.
    editable.clear();
    EXPECT_EQ(item("x"), nullptr);
    browser.clear();
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_TRUE(browser.properties().isEmpty());
    EXPECT_EQ(readOnly.properties().size(), 1) << "the rows stay with their manager";

    browser.setHeaderVisible(false);
    EXPECT_FALSE(browser.isHeaderVisible());
    EXPECT_TRUE(tree->isHeaderHidden());
}

TEST_F(TreeBrowser, SpinBoxesReportEachStepAndTypedValueOrOnlyTheFinishedOne)
{
    QtProperty* live = editable.addProperty(QMetaType::Double, QStringLiteral("Temperature"));
    editable.setValue(live, 25.0);
    // Spelling out the first pair fixes the element type of the list, so the other entries can be
    // plain braces.
    for (auto [name, value] : {std::pair<const char*, QVariant>{"minimum", 12.0}, {"maximum", 50.0},
                               {"decimals", 1}, {"suffix", QStringLiteral("°C")}})
        editable.setAttribute(live, QLatin1String(name), value);
    QtProperty* finished = editable.addProperty(QMetaType::Double, QStringLiteral("Scale"));
    editable.setAttribute(finished, QStringLiteral("updateOnEditFinished"), true);
    browser.addProperty(live);
    browser.addProperty(finished);
    EXPECT_EQ(item("Temperature")->text(1), QStringLiteral("25.0°C"));

    QSignalSpy changes(&editable, &QtVariantPropertyManager::valueChanged);
    auto* box = clickValue<QDoubleSpinBox>("Temperature");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->suffix(), QStringLiteral("°C"));
    EXPECT_EQ(box->decimals(), 1);
    EXPECT_EQ(box->minimum(), 12.0);
    EXPECT_EQ(box->maximum(), 50.0);
    // An arrow steps the value at once; a typed number counts once it is committed,
    // not digit by digit.
    QTest::keyClick(box, Qt::Key_Up);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(editable.value(live).toDouble(), 26.0);
    // Selecting everything first makes the typed text replace the old number instead of being
    // added to it. The count stays at 1, the arrow's step from 25 to 26, until Return commits
    // 18.5.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, "18.5");
    EXPECT_EQ(changes.count(), 1) << "1 and 18 are no values of their own";
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(editable.value(live).toDouble(), 18.5);
    QApplication::processEvents();
    EXPECT_EQ(item("Temperature")->text(1), QStringLiteral("18.5°C"));

    // The spy is emptied so that the counts below belong to the second row alone.
    changes.clear();
    auto* scale = clickValue<QDoubleSpinBox>("Scale");
    ASSERT_NE(scale, nullptr);
    QTest::keyClick(scale, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(scale, "2.5");
    EXPECT_EQ(changes.count(), 0);
    QTest::keyClick(scale, Qt::Key_Return);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.front().at(1).toDouble(), 2.5);
}

TEST_F(TreeBrowser, TextComboAndCheckRowsAreEditedInPlace)
{
    QtProperty* name = editable.addProperty(QMetaType::QString, QStringLiteral("Name"));
    editable.setAttribute(name, QStringLiteral("updateOnEditFinished"), true);
    QtProperty* mode = editable.addProperty(QtVariantPropertyManager::enumTypeId(), QStringLiteral("Mode"));
    editable.setAttribute(mode, QStringLiteral("enumNames"), QStringList{"Narrow", "Wide", "Sweep"});
    editable.setValue(mode, 0);
    QtProperty* solo = editable.addProperty(QtVariantPropertyManager::checkStateTypeId(), QStringLiteral("Solo"));
    editable.setValue(solo, 1);
    QtProperty* shown = readOnly.addProperty(QMetaType::Bool, QStringLiteral("Shown"));
    for (QtProperty* row : {name, mode, solo, shown})
        browser.addProperty(row);

    QSignalSpy changes(&editable, &QtVariantPropertyManager::valueChanged);
    auto* line = clickValue<QLineEdit>("Name");
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, "Left");
    EXPECT_EQ(changes.count(), 0);
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(editable.value(name).toString(), QStringLiteral("Left"));

    auto* combo = clickValue<QComboBox>("Mode");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(editable.value(mode).toInt(), 2);
    EXPECT_EQ(item("Mode")->text(1), QStringLiteral("Sweep"));

    // The cache key identifies a pixmap's content, so a different key after the click shows that
    // the icon was really exchanged and not just the value.
    const qint64 partial = item("Solo")->icon(1).pixmap(13).cacheKey();
    clickValue<QWidget>("Solo");
    EXPECT_EQ(editable.value(solo).toInt(), 2) << "a partly checked row becomes checked";
    EXPECT_NE(item("Solo")->icon(1).pixmap(13).cacheKey(), partial);
    // The key press goes to the tree's current item, so the row is made current first. The state
    // goes from 2 to 0, without passing through partly checked.
    tree->setCurrentItem(item("Solo"));
    QTest::keyClick(tree, Qt::Key_Space);
    EXPECT_EQ(editable.value(solo).toInt(), 0);

    clickValue<QWidget>("Shown");
    EXPECT_FALSE(readOnly.value(shown).toBool()) << "a read-only row is not toggled";
}

} // namespace
