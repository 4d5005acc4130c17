/*
 * Exercises the manager on its own, without a browser or editor: each test makes its rows through
 * addProperty(), changes them through the public setters and reads the result back. The rows
 * belong to managers on the test's stack, so no test deletes one itself. Signal spies count what
 * is reported, and the steps within a test build on the values left by earlier ones.
 */
#include "propertybrowser/QtProperty.h"
#include "propertybrowser/QtVariantPropertyManager.h"

#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PropertyManager, MakesRowsOfTheSupportedTypesOnly)
{
    QtVariantPropertyManager manager;
    for (int type : {int(QMetaType::Double), int(QMetaType::Int), int(QMetaType::Bool), int(QMetaType::QString),
                     QtVariantPropertyManager::enumTypeId(), QtVariantPropertyManager::checkStateTypeId()}) {
        QtProperty* row = manager.addProperty(type, QStringLiteral("Row"));
        ASSERT_NE(row, nullptr) << QMetaType::typeName(type);
        EXPECT_EQ(manager.propertyType(row), type);
    }
    // Related types are not mapped to a supported one: float gets no row although double does. A
    // refused call leaves nothing behind, so the count stays at six.
    EXPECT_EQ(manager.addProperty(QMetaType::QPointF, QStringLiteral("Point")), nullptr);
    EXPECT_EQ(manager.addProperty(QMetaType::Float, QStringLiteral("Single")), nullptr);
    EXPECT_EQ(manager.properties().size(), 6);
}

// Each test runs in a program of its own, so nothing else has named the type yet.
TEST(PropertyManager, AManagerMakesCheckStatePropertiesReadAsCheckStates)
{
    // The manager has to exist before the lookup, which gives UnknownType for a name that was
    // never registered. checkStateTypeId() is asked only afterwards, so it cannot be what made the
    // name known.
    const QtVariantPropertyManager manager;
    const int known = QMetaType::type("Qt::CheckState");
    EXPECT_NE(known, int(QMetaType::UnknownType));
    EXPECT_EQ(known, QtVariantPropertyManager::checkStateTypeId());
}

TEST(PropertyManager, NumbersStayWithinTheirLimitsAndNaNIsRefused)
{
    QtVariantPropertyManager manager;
    QtProperty* row = manager.addProperty(QMetaType::Double, QStringLiteral("Temperature"));
    QSignalSpy changes(&manager, &QtVariantPropertyManager::valueChanged);
    manager.setValue(row, 77.0);
    // The float limit is widened to double and reads back as about 53.5999985, hence the tolerance
    // below; the int 122 converts exactly.
    manager.setAttribute(row, QStringLiteral("minimum"), 53.6f);
    manager.setAttribute(row, QStringLiteral("maximum"), 122);
    EXPECT_NEAR(manager.attributeValue(row, QStringLiteral("minimum")).toDouble(), 53.6, 1e-5);
    manager.setValue(row, 500.0);
    EXPECT_EQ(manager.value(row).toDouble(), 122.0);
    manager.setValue(row, std::nan(""));
    manager.setValue(row, QStringLiteral("warm"));
    EXPECT_EQ(manager.value(row).toDouble(), 122.0);
    manager.setValue(row, 122.0);
    // The two changes are the set to 77 and the cut of 500 to 122. Setting the limits added none,
    // because 77 lies between them.
    EXPECT_EQ(changes.count(), 2) << "a refused or unchanged value is no change";

    manager.setAttribute(row, QStringLiteral("maximum"), 100.0);
    EXPECT_EQ(manager.value(row).toDouble(), 100.0) << "the value follows a narrower limit";
    // A new minimum wins over the maximum: 150 against 100 lifts the maximum to 150, which leaves
    // 150 as the only possible value.
    manager.setAttribute(row, QStringLiteral("minimum"), 150.0);
    EXPECT_EQ(manager.attributeValue(row, QStringLiteral("maximum")).toDouble(), 150.0);
    EXPECT_EQ(manager.value(row).toDouble(), 150.0);

    manager.setAttribute(row, QStringLiteral("enumNames"), QStringList{"a"});
    manager.setAttribute(row, QStringLiteral("colour"), 3);
    EXPECT_FALSE(manager.attributeValue(row, QStringLiteral("enumNames")).isValid());
    EXPECT_FALSE(manager.attributeValue(row, QStringLiteral("colour")).isValid());
}

TEST(PropertyManager, ValueTextsFollowTheAttributes)
{
    QtVariantPropertyManager manager;
    QtProperty* level = manager.addProperty(QMetaType::Double, QStringLiteral("SPL"));
    manager.setValue(level, 93.46);
    manager.setAttribute(level, QStringLiteral("decimals"), 1);
    manager.setAttribute(level, QStringLiteral("suffix"), QStringLiteral(" dB"));
    EXPECT_EQ(manager.valueText(level), QStringLiteral("93.5 dB"));
    manager.setValue(level, 12345.0);
    EXPECT_EQ(manager.valueText(level), QStringLiteral("12345.0 dB")) << "no group separator";

    QtProperty* count = manager.addProperty(QMetaType::Int, QStringLiteral("Count"));
    // No value was set here: a new int row stands at 0, so a minimum of 0 is enough to show the
    // special text.
    manager.setAttribute(count, QStringLiteral("minimum"), 0);
    manager.setAttribute(count, QStringLiteral("specialValueText"), QStringLiteral("Auto"));
    EXPECT_EQ(manager.valueText(count), QStringLiteral("Auto"));
    manager.setValue(count, 4);
    EXPECT_EQ(manager.valueText(count), QStringLiteral("4"));

    // An index set before the names is kept, so a row may be filled in either order.
    QtProperty* choice = manager.addProperty(QtVariantPropertyManager::enumTypeId(), QStringLiteral("Mode"));
    manager.setValue(choice, 2);
    manager.setAttribute(choice, QStringLiteral("enumNames"), QStringList{"Narrow", "Wide", "Sweep"});
    EXPECT_EQ(manager.value(choice).toInt(), 2);
    EXPECT_EQ(manager.valueText(choice), QStringLiteral("Sweep"));
    // -1 stands for no choice and has an empty text. It is the lowest index a row holds, so -2
    // does not get through.
    manager.setValue(choice, -1);
    EXPECT_EQ(manager.valueText(choice), QString());
    manager.setValue(choice, -2);
    EXPECT_EQ(manager.value(choice).toInt(), -1);
}

TEST(PropertyManager, CheckStateRowsHoldThreeStatesAndToggleToChecked)
{
    QtVariantPropertyManager manager;
    QtProperty* row = manager.addProperty(QtVariantPropertyManager::checkStateTypeId(), QStringLiteral("Solo"));
    manager.setValue(row, QVariant::fromValue(Qt::PartiallyChecked));
    EXPECT_EQ(manager.value(row), QVariant(1));
    // 3 lies outside the states 0 to 2 and is refused rather than cut to 2, so the row still holds
    // 1.
    manager.setValue(row, 3);
    EXPECT_EQ(manager.value(row), QVariant(1));
    EXPECT_EQ(manager.toggledValue(row), QVariant(2));
    manager.setValue(row, 2);
    EXPECT_EQ(manager.toggledValue(row), QVariant(0));

    manager.setCheckableIcons(QStringLiteral(":/u.png"), QStringLiteral(":/p.png"), QStringLiteral(":/c.png"));
    EXPECT_EQ(manager.checkableIconPath(Qt::PartiallyChecked), QStringLiteral(":/p.png"));
    EXPECT_FALSE(manager.valueIcon(row).isNull());
}

TEST(PropertyManager, FindsRowsByLabelAndClearsThemAll)
{
    QtVariantPropertyManager manager;
    QtVariantPropertyManager other;
    QtProperty* location = other.addProperty(QMetaType::QString, QStringLiteral("Location"));
    QtProperty* x = manager.addProperty(QMetaType::Double, QStringLiteral("x"));
    // A row may hang below a row of another manager. Adding it twice gives one entry, and adding
    // its own parent below it would close a loop, so that call has no effect.
    location->addSubProperty(x);
    location->addSubProperty(x);
    x->addSubProperty(location);
    EXPECT_EQ(location->subProperties(), QList<QtProperty*>{x});
    EXPECT_TRUE(x->subProperties().isEmpty()) << "no circle";
    EXPECT_EQ(manager.findProperty(QStringLiteral("x")), x);
    EXPECT_EQ(manager.findProperty(QStringLiteral("Location")), nullptr) << "another manager's row";

    QSignalSpy destroyed(&manager, &QtVariantPropertyManager::propertyDestroyed);
    // Clearing deletes x although its parent belongs to the other manager, and the parent drops it
    // from its list. From here on the pointer x must not be used.
    manager.clear();
    EXPECT_EQ(destroyed.count(), 1);
    EXPECT_TRUE(location->subProperties().isEmpty());
    EXPECT_EQ(manager.findProperty(QStringLiteral("x")), nullptr);
}

} // namespace
