// The Haverstrand bindings: the parameter-control templates on HvParameter, driven
// through real controls.
#include "panels/haverstrand/HvParamControls.h"
#include "panels/haverstrand/tests/HvStripFixture.h"

#include <QCheckBox>
#include <QSlider>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

namespace zok::processor_ui {
namespace {

// Counts what a parameter tells its listeners.
class HvBindingEar : public ParamChangeListener
{
public:
    // Counts whatever the id or value, so the number is meaningful only while the ear sits on a
    // single parameter.
    void valueChanged(int, const QVariant&) override { ++heard; }
    int heard = 0;
};

class HvParamControls : public testing::HvStripFixture
{
};

// A spin binding that counts the notices it hears.
class HvCountingSpin : public HvSpinParam
{
public:
    void valueChanged(int parameterId, const QVariant& value) override
    {
        // Counted before the base class looks at the id, so notices that the binding goes on to
        // ignore are counted too.
        ++notices;
        HvSpinParam::valueChanged(parameterId, value);
    }
    int notices = 0;
};

TEST_F(HvParamControls, SpinBoxesShowTheScaledValueAndWriteItBackDivided)
{
    // One round of the table: the stored -6.5 must appear as shown, and typed, entered in the box,
    // must arrive in the parameter as written.
    struct Case
    {
        float scale;
        double shown;
        double typed;
        float written;
    };
    // GAIN_MIN of zone A runs from -80 to 12.
    const Case cases[] = {
        {-1000.0f, -6500.0, -2500.0, -2.5f},
        {1000.0f, -6500.0, 1250.0, 1.25f},
        {0.0f, -6.5, -3.0, -3.0f},
        {1.0f, -6.5, 4.5, 4.5f},
    };
    for (const Case& c : cases) {
        HvParameter& p = parameter("ZONE-A.GAIN_MIN");
        // Each round starts from -6.5 again, because the round before left its own written value
        // in the shared parameter.
        p.setFloat(-6.5f);
        QDoubleSpinBox box;
        // Declared after the box, so at the end of the round the binding is destroyed first and
        // lets go while its control still exists.
        HvSpinParam binding;
        binding.bind(&p, &box, 1, QStringLiteral(" ms"), c.scale, 0.5);
        EXPECT_DOUBLE_EQ(box.value(), c.shown) << c.scale;
        // The sign of a scale is dropped, and zero counts as 1 on a binding that has had no scale
        // yet. So -1000 works as 1000: -6.5 shows as -6500, not as 6500.
        const float size = c.scale == 0.0f ? 1.0f : std::fabs(c.scale);
        EXPECT_FLOAT_EQ(binding.scale(), size);
        EXPECT_FLOAT_EQ(binding.inverseScale(), 1.0f / size);
        // The limits are scaled like the value: a size of 1000 turns -80 to 12 into -80000 to
        // 12000. Without that the box would clamp -6500 to its lower limit.
        EXPECT_DOUBLE_EQ(box.minimum(), -80.0 * size);
        EXPECT_DOUBLE_EQ(box.maximum(), 12.0 * size);
        EXPECT_EQ(box.suffix(), QStringLiteral(" ms"));
        EXPECT_DOUBLE_EQ(box.singleStep(), 0.5);
        // A changed box value reports itself as typing would, and the binding divides it by the
        // size: 1250 / 1000 stores 1.25.
        box.setValue(c.typed);
        EXPECT_FLOAT_EQ(p.value().toFloat(), c.written) << c.scale;
    }
}

TEST_F(HvParamControls, AScaleOfZeroKeepsTheFormerOneAndSetFormatChangesThePresentation)
{
    HvParameter& p = parameter("ZONE-A.GAIN_MIN");
    p.setFloat(-6.5f);
    QDoubleSpinBox box;
    HvSpinParam binding;
    binding.bind(&p, &box, 0, QString(), -10.0f, 1.0);
    // The first bind left a scale of 10. The zero given here keeps it rather than falling back to
    // 1, so the box shows -6.5 * 10 = -65.
    binding.bind(&p, &box, 1, QString(), 0.0f, 1.0);
    EXPECT_FLOAT_EQ(binding.scale(), 10.0f);
    EXPECT_DOUBLE_EQ(box.value(), -65.0);
    binding.setFormat(3, QStringLiteral(" s"), 0.1f, 0.01);
    EXPECT_EQ(box.decimals(), 3);
    EXPECT_EQ(box.suffix(), QStringLiteral(" s"));
    EXPECT_DOUBLE_EQ(box.singleStep(), 0.01);
    // The factor 0.1f has no exact binary form, so -6.5 * 0.1 is compared with a small tolerance.
    EXPECT_NEAR(box.value(), -0.65, 1e-6);
    // Changing scale and decimals changes the number in the box. That change must not travel back
    // as if the user had typed it, or switching units would alter the device's setting.
    EXPECT_FLOAT_EQ(p.value().toFloat(), -6.5f) << "a new presentation writes nothing new";
}

TEST_F(HvParamControls, AFloatEchoEndsInsideTheParameterTolerance)
{
    HvParameter& p = parameter("ZONE-A.GAIN");
    HvBindingEar ear;
    p.addListener(&ear);
    QDoubleSpinBox box;
    HvSpinParam binding;
    binding.bind(&p, &box, 1, QString(), 1.0f, 0.1);
    // A device value the box rounds: the rounded one is written back once and ends.
    ear.heard = 0;
    // With one decimal the box turns -12.34 into -12.3 and writes that back. The second notice
    // finds -12.3 already shown, so the box reports no further change and the loop ends.
    p.applyFromDevice(-12.34f);
    EXPECT_DOUBLE_EQ(box.value(), -12.3);
    EXPECT_FLOAT_EQ(p.value().toFloat(), -12.3f);
    EXPECT_EQ(ear.heard, 2) << "the device's value and the rounded echo, then nothing";
    // Within 1e-4 relative the echo is no change at all.
    ear.heard = 0;
    // The step from -12.3 is about 1e-6, roughly 8e-8 of the value and far below the tolerance, so
    // listeners are not told.
    p.setFloat(-12.300001f);
    EXPECT_EQ(ear.heard, 0);
    // The parameter outlives this test body, while the ear is a local whose address it holds, so
    // the ear is taken off first.
    p.removeListener(&ear);
}

TEST_F(HvParamControls, ALineEditTakesTheParameterLengthAndWritesWhenEditingEnds)
{
    HvParameter& name = parameter("ZONE-A.NAME");
    name.setValue(QStringLiteral("Hall"));
    QLineEdit edit;
    HvLineEditParam binding;
    // Here the control comes before the parameter, the reverse of the check box test below. Either
    // order has to work.
    binding.setWidget(&edit);
    EXPECT_EQ(edit.text(), QString()) << "empty without a parameter";
    binding.setParameter(&name);
    EXPECT_EQ(edit.maxLength(), int(name.maxLength()));
    EXPECT_EQ(edit.maxLength(), 16);
    EXPECT_EQ(edit.text(), QStringLiteral("Hall"));

    // This text is exactly 16 characters, tags included, so it fits the limit uncut.
    edit.setText(QStringLiteral("Foyer <b>bar</b>"));
    EXPECT_EQ(name.value().toString(), QStringLiteral("Hall")) << "typing alone writes nothing";
    // Setting the text from code does not end the editing, so the signal that Return or a loss of
    // focus would send is emitted by hand.
    emit edit.editingFinished();
    EXPECT_EQ(name.value().toString(), QStringLiteral("Foyer <b>bar</b>"));
    name.setValue(QStringLiteral("A name longer than sixteen"));
    EXPECT_EQ(edit.text(), QStringLiteral("A name longer th")) << "the parameter cuts it";

    QLabel label;
    HvLabelParam shown;
    shown.setWidget(&label);
    shown.setParameter(&name);
    EXPECT_EQ(label.textFormat(), Qt::PlainText) << "what the amplifier sends is no markup";
    EXPECT_EQ(label.text(), QStringLiteral("A name longer th"));
    name.setValue(QStringLiteral("<b>Stage</b>"));
    // The tags must appear as characters. With automatic format detection the label would render
    // the name as bold text.
    EXPECT_EQ(label.text(), QStringLiteral("<b>Stage</b>"));
    shown.setParameter(nullptr);
    EXPECT_EQ(label.text(), QString());
}

TEST_F(HvParamControls, InvertedChecksShowAndWriteTheOtherWayRound)
{
    HvParameter& mute = parameter("ZONE-A.MUTE");
    QCheckBox box;
    HvCheckedParam binding;
    binding.setParameter(&mute);
    binding.setButton(&box);
    binding.inverted = true;
    // Setting inverted redraws nothing by itself. The box follows at the next refresh or notice.
    binding.refresh();
    EXPECT_TRUE(box.isChecked()) << "false shows checked";
    box.click();
    EXPECT_FALSE(box.isChecked());
    EXPECT_TRUE(mute.value().toBool());
    box.click();
    EXPECT_TRUE(box.isChecked());
    EXPECT_FALSE(mute.value().toBool()) << "checked writes false";
    binding.inverted = false;
    // No refresh is needed after the switch: the parameter's own notice redraws the box, and true
    // now shows as checked.
    mute.setBool(true);
    EXPECT_TRUE(box.isChecked());
}

TEST_F(HvParamControls, ANoticeOfAnotherIdChangesNothingAndOneBindingIsOneRegistration)
{
    HvParameter& gain = parameter("ZONE-A.GAIN");
    HvParameter& other = parameter("ZONE-B.GAIN");
    gain.setFloat(-5.0f);
    QDoubleSpinBox box;
    HvCountingSpin binding;
    binding.bind(&gain, &box, 1, QString(), 1.0f, 0.1);
    binding.bind(&gain, &box, 1, QString(), 1.0f, 0.1);
    binding.setParameter(&gain);

    // With signals blocked, 3.0 stays in the box while the parameter keeps -5. That gap makes it
    // visible whether a notice redraws the box.
    box.blockSignals(true);
    box.setValue(3.0);
    box.blockSignals(false);
    binding.valueChanged(other.id(), QVariant(7.0f));
    EXPECT_DOUBLE_EQ(box.value(), 3.0) << "another parameter's notice is ignored";
    binding.valueChanged(gain.id(), QVariant(7.0f));
    EXPECT_DOUBLE_EQ(box.value(), -5.0) << "the parameter's own value, not the notice's";

    // The notices sent by hand above were counted as well, so the count restarts here.
    binding.notices = 0;
    // -4.0 fits one decimal exactly, so no rounded echo adds a second notice; three registrations
    // would give three.
    gain.setFloat(-4.0f);
    EXPECT_EQ(binding.notices, 1) << "bound three times, registered once";
    other.setFloat(-4.0f);
    EXPECT_EQ(binding.notices, 1);

    binding.detach();
    EXPECT_EQ(binding.parameter(), nullptr);
    EXPECT_EQ(binding.control(), nullptr);
    // Both directions are tried after detaching: first the parameter changes, then the box.
    gain.setFloat(-2.0f);
    EXPECT_EQ(binding.notices, 1) << "detached, it hears nothing";
    box.setValue(1.0);
    EXPECT_FLOAT_EQ(gain.value().toFloat(), -2.0f) << "a detached box writes nothing";
}

TEST_F(HvParamControls, NothingIsWrittenBeforeParameterAndControlAreBothBound)
{
    HvParameter& gain = parameter("ZONE-A.GAIN");
    HvParameter& mute = parameter("ZONE-A.MUTE");
    HvParameter& name = parameter("ZONE-A.NAME");
    gain.setFloat(-5.0f);
    name.setValue(QStringLiteral("Hall"));
    HvSpinParam spin;
    HvCheckedParam check;
    HvLineEditParam text;
    spin.pushValue();
    check.pushValue();
    text.pushValue();
    spin.setParameter(&gain);
    check.setParameter(&mute);
    text.setParameter(&name);
    // Second round, with parameters but still no controls. A push must stop at the missing control
    // instead of writing a default such as 0, unchecked or an empty text.
    spin.pushValue();
    check.pushValue();
    text.pushValue();
    EXPECT_FLOAT_EQ(gain.value().toFloat(), -5.0f);
    EXPECT_FALSE(mute.value().toBool());
    EXPECT_EQ(name.value().toString(), QStringLiteral("Hall")) << "no control, no empty name written";
}

TEST_F(HvParamControls, AGainSliderKeepsItsOwnPresentationAndWritesItsReadOut)
{
    HvParameter& gain = parameter("ZONE-A.GAIN");
    gain.setFloat(-6.0f);
    GainSlider slider(-30.0f, 15.0f);
    HvGainParam binding;
    binding.attach(&gain, &slider);
    // The slider was built with -30 and 15, yet after attaching the read-out has the parameter's
    // limits, -80 to 12.
    EXPECT_DOUBLE_EQ(slider.readOut()->minimum(), -80.0);
    EXPECT_DOUBLE_EQ(slider.readOut()->maximum(), 12.0);
    EXPECT_DOUBLE_EQ(slider.readOut()->value(), -6.0);
    EXPECT_EQ(slider.readOut()->decimals(), 1);
    binding.setFormat(3, QStringLiteral(" x"), 1.0f, 0.25);
    EXPECT_EQ(slider.readOut()->decimals(), 1) << "the slider keeps its own format";
    EXPECT_EQ(slider.readOut()->suffix(), QStringLiteral(" dB"));
    // Slider positions are whole numbers, so the value may land slightly beside -12.5. The
    // parameter must equal the read-out, and 0.05 is half of the read-out's last digit.
    slider.slider()->setValue(slider.positionForValue(-12.5));
    EXPECT_FLOAT_EQ(gain.value().toFloat(), float(slider.readOut()->value()));
    EXPECT_NEAR(gain.value().toFloat(), -12.5f, 0.05f);
}

// Closing the program takes the document, and with it the amplifier, before the
// processor's window: its bindings outlive their parameters.
TEST_F(HvParamControls, BindingsThatOutliveTheirAmplifierReadAsUnboundAndLetGoQuietly)
{
    QLineEdit line;
    QCheckBox check;
    QDoubleSpinBox box;
    auto text = std::make_unique<HvLineEditParam>();
    auto checked = std::make_unique<HvCheckedParam>();
    auto spin = std::make_unique<HvSpinParam>();
    text->setParameter(&parameter("ZONE-A.NAME"));
    text->setWidget(&line);
    checked->attach(&parameter("ZONE-A.MUTE"), &check);
    spin->bind(&parameter("ZONE-A.GAIN_MIN"), &box, 1, QString(), 1.0f, 0.5);
    // Proves that the bindings were really bound, so the null results below come from the loss of
    // the amplifier.
    ASSERT_TRUE(text->parameter() && checked->parameter() && spin->parameter());

    amplifier.reset();
    EXPECT_EQ(text->parameter(), nullptr);
    EXPECT_EQ(checked->parameter(), nullptr);
    EXPECT_EQ(spin->parameter(), nullptr);
    // The controls still live and still send their signals, so each binding is asked to write to a
    // parameter that is gone.
    line.setText(QStringLiteral("Bar"));
    emit line.editingFinished();
    check.click();
    box.setValue(3.0);
    // Destroying a binding normally ends its registration. Here the parameter went first, so the
    // destructor must not reach for it.
    text.reset();
    checked.reset();
    spin.reset();
}

} // namespace
} // namespace zok::processor_ui
