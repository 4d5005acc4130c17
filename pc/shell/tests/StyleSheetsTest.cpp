/*
 * Checks the generated dark style sheets by cutting their text back into rules and comparing
 * selectors, declarations and image paths. The selector lists are compared whole and in order, and
 * later checks pick rules by position, so inserting or moving a rule shifts the positions they
 * use. Expected lists are built from the same three-state pattern for both sheets. A further test
 * confirms that the images named in the application sheet exist as resources.
 */
#include "shell/StyleSheets.h"

#include "resources/Resources.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Both parts are kept exactly as they stand in the sheet, without trimming, so added white space
// would make the comparisons fail.
struct Rule
{
    QString selector;
    QString declarations;
};

// Cuts at each closing brace and then at the first opening one: "A{x}B{y}" becomes the pieces
// "A{x" and "B{y", and so two rules. This relies on a sheet without nested braces or comments.
// Text after the last closing brace, even a line break, would count as another rule.
QList<Rule> rulesOf(const QString& sheet)
{
    QList<Rule> rules;
    for (const QString& text : sheet.split(QLatin1Char('}'), Qt::SkipEmptyParts)) {
        const int open = text.indexOf(QLatin1Char('{'));
        rules.append({text.left(open), text.mid(open + 1)});
    }
    return rules;
}

QStringList selectorsOf(const QList<Rule>& rules)
{
    QStringList selectors;
    for (const Rule& rule : rules)
        selectors << rule.selector;
    return selectors;
}

// Gives the path inside the first url(...) of the rule, or an empty string if it has none, which
// callers use to pass over rules without an image.
QString imageOf(const Rule& rule)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("url\\(([^)]*)\\)")).match(rule.declarations);
    return match.captured(1);
}

// The plain, disabled and hover or selected forms of each indicator selector.
QStringList threeStates(const QStringList& selectors, const char* active)
{
    // Each selector yields three neighbours, so selector i has its plain form at 3i, its disabled
    // form at 3i + 1 and its active form at 3i + 2.
    QStringList all;
    for (const QString& selector : selectors)
        all << selector << selector + QStringLiteral(":disabled") << selector + QLatin1String(active);
    return all;
}

// Four selectors, hence twelve rules at the end of each sheet.
const QStringList menuIndicators = {
    "QMenu::indicator:non-exclusive:unchecked", "QMenu::indicator:non-exclusive:checked",
    "QMenu::indicator:exclusive:unchecked", "QMenu::indicator:exclusive:checked"};

// The positions used below follow from the expected list: radio buttons 0 to 5, check boxes 6 to
// 11, tree indicators 12 to 17, the three menu rules 18 to 20 and the menu indicators 21 to 32.
TEST(DarkStyleSheets, TheApplicationSheetHoldsItsRulesInOrder)
{
    const QList<Rule> rules = rulesOf(darkApplicationStyleSheet(13));
    const QStringList expected =
        threeStates({"QRadioButton::indicator:checked", "QRadioButton::indicator:unchecked",
                     "QCheckBox::indicator:checked", "QCheckBox::indicator:unchecked"},
                    ":hover")
        + threeStates({"QTreeView::indicator:unchecked", "QTreeView::indicator:checked"}, ":selected")
        + QStringList{"QMenu", "QMenu::separator", "QMenu::item:selected"} + threeStates(menuIndicators, ":selected");
    EXPECT_EQ(selectorsOf(rules), expected);

    // Rules 6, 7 and 8 are the plain, disabled and hover forms of the checked box; their image
    // names differ only in the part after "c".
    const Rule& checked = rules.at(6);
    EXPECT_EQ(imageOf(checked), ":/images/checkbox/check-checked-c208-s13.png");
    EXPECT_EQ(imageOf(rules.at(7)), ":/images/checkbox/check-checked-c127-s13.png");
    EXPECT_EQ(imageOf(rules.at(8)), ":/images/checkbox/check-checked-c255-s13.png");
    EXPECT_EQ(imageOf(rules.at(0)), ":/images/checkbox/radio-checked-c208-s13.png");
    // Tree indicators are borderless in the plain form at 12 but not in the selected one at 14,
    // the reverse of what might be expected from the menus.
    EXPECT_TRUE(rules.at(12).declarations.contains("border:none;"));
    EXPECT_FALSE(rules.at(14).declarations.contains("border:none;"));
    EXPECT_EQ(rules.at(18).declarations, "padding:8px;");
    // Menus take check-box images for exclusive groups too, borderless when selected.
    EXPECT_EQ(imageOf(rules.at(30)), ":/images/checkbox/check-checked-c208-s13.png");
    EXPECT_TRUE(rules.at(32).declarations.contains("border:none;"));
}

TEST(DarkStyleSheets, EveryImageOfEitherSizeIsAResource)
{
    // Makes the embedded images known to Qt; it must come first, or the existence checks on ":/"
    // paths could fail.
    initSonoplexisResources();
    // These are the two sizes that indicatorImageSize() gives in the test below.
    for (int size : {13, 20})
        for (const Rule& rule : rulesOf(darkApplicationStyleSheet(size)))
            if (!imageOf(rule).isEmpty()) {
                EXPECT_TRUE(imageOf(rule).endsWith(QStringLiteral("-s%1.png").arg(size))) << rule.selector.toStdString();
                EXPECT_TRUE(QFile::exists(imageOf(rule))) << imageOf(rule).toStdString();
            }
}

// At 96 and 120 dpi the images are 13 pixels and at 144 they are 20, so the change lies above 120
// and no higher than 144. With the larger image the left padding of an item grows from 30 to 36
// pixels.
TEST(DarkStyleSheets, TheMenuBarSheetFollowsTheScreenDpi)
{
    const struct
    {
        int dpi;
        int size;
        const char* itemPadding;
        const char* checkablePadding;
    } rows[] = {{96, 13, "6px 22px 6px 30px", "6px 0px 6px 30px"}, {120, 13, "6px 22px 6px 30px", "6px 0px 6px 30px"},
                {144, 20, "6px 22px 6px 36px", "6px 0px 6px 36px"}};
    for (const auto& row : rows) {
        EXPECT_EQ(indicatorImageSize(row.dpi), row.size);
        const QList<Rule> rules = rulesOf(darkMenuBarStyleSheet(row.dpi));
        EXPECT_EQ(selectorsOf(rules),
                  (QStringList{"QMenu::item", "QMenu::indicator", "QMenu::item:selected", "QMenu::item:checked",
                               "QMenu::item:unchecked", "QMenu::separator"}
                   + threeStates(menuIndicators, ":selected")));
        EXPECT_EQ(rules.at(0).declarations, QStringLiteral("padding:%1;background-color:palette(Window);").arg(row.itemPadding));
        // A single arg() fills both places marked %1, so at 144 dpi this expects a width and a
        // height of 20px.
        EXPECT_EQ(rules.at(1).declarations,
                  QStringLiteral("border:none;padding:6px 0px 6px 4px;width:%1px;height:%1px;").arg(row.size));
        EXPECT_EQ(rules.at(3).declarations, QStringLiteral("padding:%1;").arg(row.checkablePadding));
        // Six menu rules come first, so 6 and 8 are the plain and selected forms of the first menu
        // indicator.
        EXPECT_EQ(imageOf(rules.at(6)), QStringLiteral(":/images/checkbox/check-unchecked-c208-s%1.png").arg(row.size));
        EXPECT_EQ(imageOf(rules.at(8)), QStringLiteral(":/images/checkbox/check-unchecked-c255-s%1.png").arg(row.size));
        EXPECT_TRUE(rules.at(8).declarations.contains("border:none;"));
    }
}

} // namespace
