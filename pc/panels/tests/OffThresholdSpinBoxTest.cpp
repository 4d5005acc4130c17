/*
 * Checks OffThresholdDoubleSpinBox first through its validator and its text and value conversions,
 * called directly, and then through keys typed into a shown box. Number input depends on the
 * application's default locale, which InLocale swaps for a scope, while the box writes a decimal
 * point in both locales tried.
 */
#include "panels/OffThresholdDoubleSpinBox.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using zok::OffThresholdDoubleSpinBox;

// validate may rewrite its text, so this works on a copy and drops both the rewrite and the
// position. A test that needs the rewritten text has to call validate itself.
QValidator::State validated(const OffThresholdDoubleSpinBox& box, QString text)
{
    int pos = 0;
    return box.validate(text, pos);
}

// Sets the locale the box reads typed numbers in, for the test's life.
class InLocale
{
public:
    // The old default is saved before the new one is set. Nested guards unwind in reverse order,
    // so a German one inside an English one first gives back English, then the original locale.
    explicit InLocale(const QLocale& locale) : previous(QLocale()) { QLocale::setDefault(locale); }
    ~InLocale() { QLocale::setDefault(previous); }

private:
    QLocale previous;
};

TEST(OffThresholdSpinBox, ValidatorAcceptsOnlyWellFormedDecimals)
{
    const InLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    OffThresholdDoubleSpinBox box;
    // Intermediate marks a text that more typing can complete, such as "-0" on the way to "-0.5".
    // Invalid makes the spin box refuse the key that would lead there.
    const struct {
        const char* text;
        QValidator::State state;
    } cases[] = {
        {"0", QValidator::Acceptable},      {"-0.5", QValidator::Acceptable}, {".5", QValidator::Acceptable},
        {"12", QValidator::Acceptable},     {"0.25", QValidator::Acceptable}, {"-10", QValidator::Acceptable},
        {"", QValidator::Intermediate},     {"-", QValidator::Intermediate},  {"-0", QValidator::Intermediate},
        {"-0.0", QValidator::Intermediate}, {"12.", QValidator::Intermediate}, {".", QValidator::Intermediate},
        {"007", QValidator::Invalid},       {"1e5", QValidator::Invalid},     {"1.2.3", QValidator::Invalid},
        {"abc", QValidator::Invalid},       {"1,5", QValidator::Invalid},     {"+1", QValidator::Invalid},
        {" 1", QValidator::Invalid},
    };
    for (const auto& c : cases)
        EXPECT_EQ(validated(box, c.text), c.state) << '"' << c.text << '"';

    box.unitSuffix = " dB";
    EXPECT_EQ(validated(box, "12 dB"), QValidator::Acceptable);
    EXPECT_EQ(validated(box, " dB"), QValidator::Intermediate);
    EXPECT_EQ(validated(box, "12 DB"), QValidator::Invalid);

    // The box was made under the English locale, so accepting a comma now shows that the locale is
    // looked up at each check.
    const InLocale german(QLocale(QLocale::German, QLocale::Germany));
    QString typed = "-1,5 dB";
    int pos = 0;
    EXPECT_EQ(box.validate(typed, pos), QValidator::Acceptable);
    EXPECT_EQ(typed, "-1.5 dB") << "the locale's decimal comma becomes the point";
    EXPECT_EQ(validated(box, "1.000,5"), QValidator::Invalid) << "no group separators";
    EXPECT_EQ(validated(box, "1,2,3"), QValidator::Invalid);
}

TEST(OffThresholdSpinBox, ShowsTheLowTextBeyondTheThresholdAndTheSuffixAfterNumbers)
{
    OffThresholdDoubleSpinBox box;
    box.setRange(-80, 20);
    box.lowThreshold = -40;
    box.lowText = "Off";
    box.unitSuffix = " dB";
    // precision sets the digits shown and setDecimals those the value keeps, which is why -12.34
    // reads "-12.3 dB".
    box.precision = 1;
    box.setDecimals(4);
    EXPECT_EQ(box.textFromValue(-50), "Off");
    EXPECT_EQ(box.textFromValue(-12.34), "-12.3 dB");
    EXPECT_EQ(box.textFromValue(-40), "-40.0 dB") << "the threshold itself is a number";
    // Above 5 the replacement "7" is shown; it parses as a number and so gets the suffix, which
    // "Off" did not.
    box.highThreshold = 5;
    box.highText = "7";
    EXPECT_EQ(box.textFromValue(6), "7 dB") << "a replacement that reads as a number gets the suffix";

    EXPECT_EQ(box.valueFromText("12 dB"), 12);
    EXPECT_EQ(box.valueFromText("-12.5 dB"), -12.5);
    // With the suffix left in place the text is no number, and that gives 0, just as "Off" does.
    EXPECT_EQ(box.valueFromText("12 DB"), 0) << "the suffix is cut only as written";
    EXPECT_EQ(box.valueFromText("Off"), 0);
    EXPECT_EQ(box.valueFromText("-200"), -80) << "clamped to the range";
    EXPECT_EQ(box.valueFromText("30 dB"), 20);

    box.setRange(-80, 10);
    box.setValueBounded(1000);
    EXPECT_EQ(box.value(), 10);
    box.setValueBounded(-1000);
    EXPECT_EQ(box.value(), -80);
    EXPECT_EQ(box.contextMenuPolicy(), Qt::NoContextMenu);
}

// What a user types into the box, finished with Return: the values it ends with
// and what the box shows.
TEST(OffThresholdSpinBox, TypedInputIsCheckedAndClampedWhenEditingEnds)
{
    const InLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    OffThresholdDoubleSpinBox box;
    box.setRange(-80, 10);
    box.unitSuffix = " dB";
    box.precision = 1;
    box.setDecimals(4);
    // Without tracking, valueChanged waits for the end of editing. With it, typing "-12.5" would
    // also report values on the way, such as -12, and spoil the count below.
    box.setKeyboardTracking(false);
    box.setValue(-3);
    box.show();
    QSignalSpy changes(&box, qOverload<double>(&QDoubleSpinBox::valueChanged));

    // The cases run in order on one box, so "" and "abc" keep the -80 left by "-500". In "1,5" the
    // comma is refused, which leaves 15, clamped to 10.
    const struct {
        const char* typed;
        double value;
        const char* shown;
    } cases[] = {
        {"-12.5", -12.5, "-12.5 dB"},
        {"500", 10, "10.0 dB"},
        {"-500", -80, "-80.0 dB"},
        {"", -80, "-80.0 dB"},
        {"abc", -80, "-80.0 dB"},
        {"4x", 4, "4.0 dB"},
        {"1,5", 10, "10.0 dB"},  // the comma is no decimal sign here
    };
    for (const auto& c : cases) {
        box.selectAll();
        // Empties the box, which for the "" case is the only edit before Return.
        QTest::keyClick(&box, Qt::Key_Backspace);
        QTest::keyClicks(&box, c.typed);
        // Must come before Return, after which the box shows " dB" again and its d would match.
        EXPECT_FALSE(box.text().contains(QRegExp("[a-z,]"))) << c.typed << ": refused keys stay out";
        QTest::keyClick(&box, Qt::Key_Return);
        EXPECT_EQ(box.value(), c.value) << c.typed;
        EXPECT_EQ(box.text(), c.shown) << c.typed;
    }
    // From -3 the value goes to -12.5, 10, -80, 4 and 10; the two cases that stay at -80 report
    // nothing.
    EXPECT_EQ(changes.count(), 5) << "each change reported once, when editing ends";

    const InLocale german(QLocale(QLocale::German, QLocale::Germany));
    box.selectAll();
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClicks(&box, "-1,5");
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.value(), -1.5);
    EXPECT_EQ(box.text(), "-1.5 dB") << "the box writes its point in every locale";
}

} // namespace
