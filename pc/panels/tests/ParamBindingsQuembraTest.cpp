// The parameter-control templates on the simulated amplifier's data map: what each
// binding shows, what it writes and when it stays silent.
#include "definitions/QuembraParameterDefinitionFile.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraEnum.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraPayload.h"
#include "panels/CheckedParam.h"
#include "panels/ComboParam.h"
#include "panels/DoubleParam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace zok;
using namespace zok::processor_ui;

// Parses the definition once per process and shares it read-only among the tests. A file that
// can't be opened or parsed gives null, which SetUp turns into a failure.
std::shared_ptr<const QuembraParameterDefinitionFile> bindingsFixture()
{
    static const auto file = [] {
        auto parsed = std::make_shared<QuembraParameterDefinitionFile>();
        QFile text(QStringLiteral(SIM_QUEMBRA_DEFINITION));
        if (!text.open(QIODevice::ReadOnly) || !parsed->read(QString::fromUtf8(text.readAll())))
            return std::shared_ptr<const QuembraParameterDefinitionFile>();
        // The conversion to a const pointer is spelled out because both returns of the lambda must
        // have the same type for its return type to be deduced.
        return std::shared_ptr<const QuembraParameterDefinitionFile>(parsed);
    }();
    return file;
}

// Googletest builds a new fixture object for each test, so each one starts with its own data map
// and no value or listener carries over; only the parsed definition is shared.
class QuembraParamBindings : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NE(bindingsFixture(), nullptr); }
    // The path must exist in the definition, since the pointer found is dereferenced at once.
    QuembraParameter& member(const char* path) { return *map.findParameter(QLatin1String(path)); }
    // Counts how often one listener is registered, by address: 1 is a proper binding, 0 a released
    // one, and 2 would mean every change is handled twice.
    static size_t registrations(const QuembraParameter& parameter, const ParamChangeListener* listener)
    {
        const auto& list = parameter.listeners();
        return size_t(std::count(list.begin(), list.end(), listener));
    }

    QuembraDataMap map{bindingsFixture(), nullptr};
};

TEST_F(QuembraParamBindings, DoubleParamScalesBothWaysAndKeepsItsScaleForZero)
{
    // The box shows stored times scale, and a typed number is divided by it on the way back. With
    // -1000 the sign is dropped: 0.0125 shows as 12.5, and typing 7000 stores 7. A scale of 0
    // leaves the current one, which is 1 in a new binding.
    struct Case
    {
        float scale;
        float expectedScale;
        double stored;
        double shown;
        double typed;
        double written;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 2.5, 2.5, -4.0, -4.0},
        {1.0f, 1.0f, -3.0, -3.0, 6.5, 6.5},
        {-1000.0f, 1000.0f, 0.0125, 12.5, 7000.0, 7.0},
        {1000.0f, 1000.0f, -0.5, -500.0, 250.0, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        QuembraParameter& gain = member("ampli/main_gain/gain");
        gain.setValue(c.stored);
        QDoubleSpinBox box;
        // Must be new for each case, or the scale of the case before would carry over.
        DoubleParam<QuembraParameter, QDoubleSpinBox> binding;
        binding.bind(&gain, &box, 3, QStringLiteral(" dB"), c.scale, 0.5);
        EXPECT_FLOAT_EQ(binding.scale(), c.expectedScale);
        EXPECT_FLOAT_EQ(binding.inverseScale(), 1.0f / c.expectedScale);
        EXPECT_NEAR(box.value(), c.shown, 1e-3);
        // The parameter's own limits, -60 and 12, are scaled too, so at 1000 the box runs from
        // -60000 to 12000.
        EXPECT_NEAR(box.minimum(), -60.0 * c.expectedScale, 1e-3);
        EXPECT_NEAR(box.maximum(), 12.0 * c.expectedScale, 1e-3);
        EXPECT_EQ(box.decimals(), 3);
        EXPECT_EQ(box.suffix(), QStringLiteral(" dB"));
        EXPECT_DOUBLE_EQ(box.singleStep(), 0.5);
        box.setValue(c.typed);
        EXPECT_NEAR(gain.value().toDouble(), c.written, 1e-5);
        // A second bind with scale 0 keeps the scale the first one set.
        binding.bind(&gain, &box, 3, QString(), 0.0f, 1.0);
        EXPECT_FLOAT_EQ(binding.scale(), c.expectedScale);
        // Binding the same parameter again must not register the listener twice.
        EXPECT_EQ(registrations(gain, &binding), 1u);
    }
}

TEST_F(QuembraParamBindings, NothingIsWrittenUntilParameterAndControlAreBound)
{
    QuembraParameter& gain = member("ampli/main_gain/gain");
    QuembraParameter& mute = member("spkr/0/in_mute/enable");
    QuembraParameter& type = member("spkr/0/user_eq/peq0_type");
    // Values other than 0, so that a stray write of a default would show.
    gain.setValue(1.5);
    type.setValue(2);

    QDoubleSpinBox box;
    box.setRange(-100, 100);
    DoubleParam<QuembraParameter, QDoubleSpinBox> onlyControl;
    // Each half-bound object below has either a control or a parameter; a change or a push must
    // then end without a write.
    onlyControl.attach(nullptr, &box);
    box.setValue(9.0);
    DoubleParam<QuembraParameter, QDoubleSpinBox> onlyParameter;
    onlyParameter.setParameter(&gain);
    onlyParameter.pushValue();
    EXPECT_FLOAT_EQ(gain.value().toFloat(), 1.5f);

    QCheckBox check;
    CheckedParam<QuembraParameter> checkNoParameter;
    checkNoParameter.attach(nullptr, &check);
    check.click();
    CheckedParam<QuembraParameter> checkNoButton;
    checkNoButton.setParameter(&mute);
    checkNoButton.pushValue();
    EXPECT_EQ(mute.value().toUInt(), 0u);

    // Index mode shows the value as the index and never writes.
    QComboBox combo;
    // The data 10 to 13 differ from the indexes 0 to 3, so a mix-up of the two would show.
    for (int data : {10, 11, 12, 13})
        combo.addItem(QString::number(data), data);
    ComboParam<QuembraParameter> byIndex;
    byIndex.attach(&type, &combo);
    byIndex.itemDataMode = false;
    // Setting the mode alone redraws nothing, so refresh is needed to turn the value 2 into index
    // 2.
    byIndex.refresh();
    EXPECT_EQ(combo.currentIndex(), 2);
    combo.setCurrentIndex(3);
    EXPECT_EQ(type.value().toUInt(), 2u);
    // currentValue gives the item's data even in index mode: 13 for index 3.
    EXPECT_EQ(byIndex.currentValue(), QVariant(13));
    ComboParam<QuembraParameter> unattached;
    EXPECT_FALSE(unattached.currentValue().isValid());
}

TEST_F(QuembraParamBindings, ComboParamFallsToTheFirstItemAndWritesItsData)
{
    QuembraParameter& type = member("spkr/0/user_eq/peq0_type");
    type.setValue(2);
    QComboBox combo;
    for (int data : {1, 2, 3})
        combo.addItem(QString::number(data), data);
    ComboParam<QuembraParameter> binding;
    binding.attach(&type, &combo);
    EXPECT_TRUE(binding.itemDataMode);
    EXPECT_EQ(combo.currentIndex(), 1);

    // No item carries 7, so the combo falls back to its first item and that item's data, 1,
    // replaces the 7 in the parameter. Merely showing an unknown value can therefore change it.
    type.setValue(7);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(type.value().toUInt(), 1u);

    combo.setCurrentIndex(2);
    EXPECT_EQ(type.value().toUInt(), 3u);
    EXPECT_EQ(binding.currentValue(), QVariant(3));
}

TEST_F(QuembraParamBindings, InvertedCheckedParamShowsZeroAsChecked)
{
    QuembraParameter& enable = member("spkr/0/in_mute/enable");
    enable.setValue(0);
    QCheckBox check;
    CheckedParam<QuembraParameter> binding;
    // Set before attach, because attaching shows the current value at once.
    binding.inverted = true;
    binding.attach(&enable, &check);
    EXPECT_TRUE(check.isChecked());
    check.click();
    EXPECT_FALSE(check.isChecked());
    EXPECT_EQ(enable.value().toUInt(), 1u);
    enable.setValue(0);
    EXPECT_TRUE(check.isChecked());
}

TEST_F(QuembraParamBindings, ANoticeOfAnotherParameterChangesNothing)
{
    QuembraParameter& gain = member("ampli/main_gain/gain");
    QuembraParameter& delay = member("spkr/0/user_delay/delay");
    gain.setValue(4.0);
    QDoubleSpinBox box;
    DoubleParam<QuembraParameter, QDoubleSpinBox> binding;
    binding.bind(&gain, &box, 2, QString(), 1.0f, 1.0);
    {
        // Keeps the -7 from being written to the parameter, so the box and the gain of 4 differ on
        // purpose and any refresh becomes visible.
        const QSignalBlocker quiet(&box);
        box.setValue(-7.0);
    }
    binding.valueChanged(delay.id(), QVariant(4.0));
    EXPECT_DOUBLE_EQ(box.value(), -7.0);
    // The notice carries an empty value, yet the box returns to 4: the binding reads the parameter
    // itself, not the value passed along.
    binding.valueChanged(gain.id(), QVariant());
    EXPECT_DOUBLE_EQ(box.value(), 4.0);
}

TEST_F(QuembraParamBindings, ADeviceValueTheSpinBoxRoundsIsWrittenBackAsShown)
{
    struct Heard : ParamChangeListener
    {
        void valueChanged(int, const QVariant& value) override { values.push_back(value.toFloat()); }
        std::vector<float> values;
    };
    QuembraParameter& delay = member("spkr/0/user_delay/delay");
    QuembraPayload* payload = delay.payload();
    QDoubleSpinBox box;
    DoubleParam<QuembraParameter, QDoubleSpinBox> binding;
    // One decimal, so a received 12.34 can only be shown as 12.3.
    binding.bind(&delay, &box, 1, QString(), 1.0f, 0.1);
    Heard later;
    // Registered after the binding, so the binding has already handled a change when this listener
    // hears of it.
    delay.addListener(&later);
    // Brings a value in as the device does, as four little-endian bytes through the payload
    // instead of setValue.
    auto fromDevice = [&](float value) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        payload->receive(bytes);
    };

    fromDevice(12.34f);
    EXPECT_DOUBLE_EQ(box.value(), 12.3);
    EXPECT_FLOAT_EQ(delay.value().toFloat(), 12.3f);
    // Who listens after the binding hears the value written back, never the older one after it.
    ASSERT_FALSE(later.values.empty());
    EXPECT_FLOAT_EQ(later.values.back(), 12.3f);
    // The write-back happens while the notice of 12.34 is still being handed out, and the
    // listeners that follow must not get that stale value.
    EXPECT_EQ(std::count(later.values.begin(), later.values.end(), 12.34f), 0);

    // The box shows 12.3 already: the same device value again is still written back.
    fromDevice(12.34f);
    // The box does not change this time and so emits no signal; the write-back can't rely on
    // valueChanged.
    EXPECT_FLOAT_EQ(delay.value().toFloat(), 12.3f);
    fromDevice(7.0f);
    EXPECT_DOUBLE_EQ(box.value(), 7.0);
    EXPECT_FLOAT_EQ(delay.value().toFloat(), 7.0f);
    // The listener is a local while the map belongs to the fixture and outlives it, so it has to
    // be taken off here.
    delay.removeListener(&later);
}

TEST_F(QuembraParamBindings, RebindingMovesTheSingleRegistration)
{
    QuembraParameter& first = member("spkr/0/in_mute/enable");
    QuembraParameter& second = member("spkr/1/in_mute/enable");
    QCheckBox check;
    // Taken before the binding exists, so the later comparison allows for listeners that were
    // there already.
    const size_t othersOnSecond = second.listeners().size();
    {
        // The inner scope ends the binding's life while the check box and both parameters live on.
        CheckedParam<QuembraParameter> binding;
        binding.attach(&first, &check);
        binding.attach(&first, &check);
        EXPECT_EQ(registrations(first, &binding), 1u);
        binding.setParameter(&second);
        EXPECT_EQ(registrations(first, &binding), 0u);
        EXPECT_EQ(registrations(second, &binding), 1u);
        // One connection too: a click writes once.
        check.click();
        EXPECT_EQ(second.value().toUInt(), 1u);
    }
    // The destructor has to take the binding off the parameter it was last set to.
    EXPECT_EQ(second.listeners().size(), othersOnSecond);
    // The control outlives the binding without a connection left behind.
    check.click();
    // This click unchecks the box, so a connection left behind would have written 0.
    EXPECT_EQ(second.value().toUInt(), 1u);
}

// The expected texts come from enumerations 1 and 2 of the definition file, so a change there has
// to be matched here.
TEST_F(QuembraParamBindings, DisplayTextPrefersTheShortLabel)
{
    const QuembraEnum* types = map.enumerationById(1);
    const QuembraEnum* power = map.enumerationById(2);
    ASSERT_TRUE(types && power);
    EXPECT_EQ(types->item(1).displayText(), QStringLiteral("lsf"));
    EXPECT_EQ(power->item(0).displayText(), QStringLiteral("Standby"));
    EXPECT_EQ(power->item(1).displayText(), QStringLiteral("on"));
}

} // namespace
