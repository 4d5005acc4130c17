#include "spinbox/ClampingSpinBox.h"
#include "testing/TypedNumber.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using zok::testing::shownNumber;
using zok::testing::typedNumber;
using zok::testing::typeInto;

class ClampingSpinBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        box->setRange(0.0, 50.0);
        box->setDecimals(1);
        box->setSuffix(QStringLiteral("m"));
        box->setValue(7.0);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    static QString shown(double value) { return shownNumber(value, 1, QStringLiteral("m")); }

    QWidget window;
    ClampingDoubleSpinBox* box = new ClampingDoubleSpinBox(&window);
};

TEST_F(ClampingSpinBoxTest, ATypedNumberIsTakenWholeAndSettledOnWhatTheBoxHolds)
{
    struct Case
    {
        const char* keys;
        double value;
    };
    const Case cases[] = {
        {"200", 50.0},   // above the range: the upper limit, not "20"
        {"-5", 0.0},     // below it: the lower limit, not "5"
        {"30", 30.0},
        {"2.5", 2.5},
        {"2.56", 2.6},   // more decimals than shown are rounded, not cut off
        {"-0.04", 0.0},
        {"", 7.0},       // nothing typed gives the value back
        {"-", 7.0},
        {"abc", 7.0},    // letters are refused
    };
    for (const Case& c : cases) {
        box->setValue(7.0);
        typeInto(box, typedNumber(c.keys));
        EXPECT_DOUBLE_EQ(box->value(), c.value) << c.keys;
        EXPECT_EQ(box->text(), shown(c.value)) << c.keys;
    }
}

TEST_F(ClampingSpinBoxTest, EitherDecimalSignReadsAsTheLocalesOwn)
{
    for (bool otherSign : {false, true}) {
        box->setValue(7.0);
        typeInto(box, typedNumber("2.5", otherSign));
        EXPECT_DOUBLE_EQ(box->value(), 2.5) << otherSign;
    }
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, typedNumber("3.2", true));
    EXPECT_EQ(box->findChild<QLineEdit*>()->text(), typedNumber("3.2") + QStringLiteral("m")) << "as it is typed";
}

TEST_F(ClampingSpinBoxTest, AnOutOfRangeEntryIsReportedOnceCommittedOnly)
{
    QSignalSpy values(box, qOverload<double>(&QDoubleSpinBox::valueChanged));
    box->setKeyboardTracking(false);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("80"));
    EXPECT_TRUE(values.isEmpty());
    // A command started from elsewhere takes what is being typed.
    commitTypedNumbers(&window);
    ASSERT_EQ(values.size(), 1);
    EXPECT_DOUBLE_EQ(values.front().front().toDouble(), 50.0);
}

TEST(ClampingIntegerSpinBox, ACountIsSettledOnTheNearestWholeNumberInRange)
{
    ClampingSpinBox box;
    box.setRange(1, 50);
    box.setValue(8);
    box.show();
    QApplication::setActiveWindow(&box);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    struct Case
    {
        const char* keys;
        int value;
    };
    for (const Case& c : {Case{"12", 12}, Case{"60", 50}, Case{"0", 1}, Case{"-3", 1}, Case{"2.6", 3}, Case{"x", 8}}) {
        box.setValue(8);
        typeInto(&box, typedNumber(c.keys));
        EXPECT_EQ(box.value(), c.value) << c.keys;
        EXPECT_EQ(box.text(), QLocale().toString(c.value)) << c.keys;
    }
}

} // namespace
