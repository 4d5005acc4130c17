// The module reset question over the device layer's product fixture: which parts
// it offers, what it sends when accepted, and the choice kept in the settings.
#include "service/dialogs/ResetMirtDialog.h"

#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteDeviceSpecificsMIRT2.h"
#include "devices/dante/tests/products/ProductFixture.h"
#include "resources/Resources.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace zok {
namespace {

using producttest::SentFrame;

// Runs the reset question against the product named by the template argument, so the same helpers
// serve modules with different numbers of DSPs.
template <typename Specifics>
class ResetQuestion : public producttest::ProductFixture<Specifics>
{
protected:
    void SetUp() override
    {
        producttest::ProductFixture<Specifics>::SetUp();
        initSonoplexisResources();
        question = std::make_unique<ResetMirtDialog>(this->specifics);
        ASSERT_TRUE(question->form());
    }

    // Null stands for both a missing and a hidden box, so a test can ask whether a part is
    // offered. isHidden is used because isVisible is also false for children of a form that has
    // not been shown.
    QCheckBox* box(const char* name) const
    {
        auto* found = question->form()->findChild<QCheckBox*>(QLatin1String(name));
        return found && !found->isHidden() ? found : nullptr;
    }
    QPushButton* ok() const
    {
        return question->form()->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(
            QDialogButtonBox::Ok);
    }
    static QSettings& settings() { return *WorkspaceSettings::instance()->settings; }

    std::unique_ptr<ResetMirtDialog> question;
};

using LoskReset = ResetQuestion<DanteDeviceSpecificsLosk>;
using DornetReset = ResetQuestion<DanteDeviceSpecificsDornetHP>;

// A product whose governor reports two DSPs.
class TwoDspProduct : public DanteDeviceSpecificsLosk
{
public:
    // The mask decides the boxes: 7 has three bits set and gives the Dante module, the governor
    // and one DSP, while 15 sets a fourth bit and adds the second DSP.
    int processorMask() const override { return 15; }
    // Keeps the override in copies; a clone of the base class would lose the mask of 15.
    DanteDeviceSpecifics* clone() const override { return new TwoDspProduct(*this); }
};
using TwoDspReset = ResetQuestion<TwoDspProduct>;

TEST_F(LoskReset, MaskSevenOffersTheDanteModuleTheGovernorAndOneDsp)
{
    EXPECT_EQ(question->form()->windowTitle(), "Reboot");
    EXPECT_EQ(question->form()->findChild<QLabel*>(QStringLiteral("label"))->text(), "Reboot Product-1?");
    // Fatal, because the next line uses dsp1 without a check.
    ASSERT_TRUE(box("brooklyn") && box("governor") && box("dsp1"));
    EXPECT_EQ(box("dsp1")->text(), "DSP");
    EXPECT_FALSE(box("dsp2"));
    EXPECT_FALSE(box("dsp3"));
}

TEST_F(TwoDspReset, MaskFifteenAddsTheSecondDsp)
{
    ASSERT_TRUE(box("dsp2"));
    // The label gains its number once there is a second DSP; a lone one reads plain "DSP".
    EXPECT_EQ(box("dsp1")->text(), "DSP 1");
    EXPECT_EQ(box("dsp2")->text(), "DSP 2");
    EXPECT_FALSE(box("dsp3"));
}

TEST_F(DornetReset, EveryPartCheckedRebootsTheDspsTheGovernorThenTheDanteModule)
{
    ASSERT_TRUE(box("dsp3"));
    EXPECT_EQ(box("dsp3")->text(), "DSP 3");
    for (const char* name : {"brooklyn", "governor", "dsp1", "dsp2", "dsp3"})
        ASSERT_TRUE(box(name)->isChecked()) << name << " starts from the default";
    // Timing around the click works because the pauses and the sending happen inside the click's
    // handler.
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(ok(), Qt::LeftButton);
    // Four pauses of 100 ms, each at least that long.
    EXPECT_GE(clock.elapsed(), 400);
    const std::vector<SentFrame> frames = sent();
    ASSERT_EQ(frames.size(), 5u);
    // The low half of the first word is the target and the high half the request: DSP 3 is target
    // 5, DSP 2 is 4 and DSP 1 is 3. Comparing by index also checks the order, highest DSP first.
    const std::vector<std::vector<uint32_t>> payloads = {{5u | MANDOLIN_ID_REBOOT << 16, 2},
                                                         {4u | MANDOLIN_ID_REBOOT << 16, 2},
                                                         {3u | MANDOLIN_ID_REBOOT << 16, 2}};
    for (size_t i = 0; i < payloads.size(); ++i) {
        EXPECT_EQ(frames[i].id, MANDOLIN_ID_NESTED) << i;
        EXPECT_EQ(frames[i].payload, payloads[i]) << i;
    }
    // The governor's request goes directly, not nested, after the three DSPs.
    EXPECT_EQ(frames[3].id, MANDOLIN_ID_REBOOT);
    EXPECT_EQ(frames[3].payload, (std::vector<uint32_t>{0}));
    EXPECT_EQ(frames[4].client, 0u) << "the Dante module's own reboot request, no MANDOLIN frame";
}

TEST_F(DornetReset, TheChoiceIsKeptOnOkOnlyAndOkFollowsTheBoxes)
{
    // The boxes start checked, so one click on each clears them all, and OK must then be disabled.
    for (const char* name : {"brooklyn", "governor", "dsp1", "dsp2", "dsp3"})
        QTest::mouseClick(box(name), Qt::LeftButton);
    EXPECT_FALSE(ok()->isEnabled());
    QTest::mouseClick(box("dsp2"), Qt::LeftButton);
    EXPECT_TRUE(ok()->isEnabled());
    // The form is used again after the rejection, and dsp2 is still checked for the OK below.
    question->form()->reject();
    EXPECT_FALSE(settings().contains(QStringLiteral("resetMirt/dsp2"))) << "Cancel writes nothing";
    EXPECT_TRUE(sent().empty());

    QTest::mouseClick(ok(), Qt::LeftButton);
    EXPECT_TRUE(settings().value(QStringLiteral("resetMirt/dsp2")).toBool());
    // The default of true makes a missing key fail as well: unchecked parts have to be written as
    // false, not left out.
    for (const char* key : {"resetMirt/brooklyn", "resetMirt/governor", "resetMirt/dsp1", "resetMirt/dsp3"})
        EXPECT_FALSE(settings().value(QLatin1String(key), true).toBool()) << key;
    const std::vector<SentFrame> frames = sent();
    ASSERT_EQ(frames.size(), 1u);
    // DSP 2 alone is checked, so its target 4 is the whole of what is sent.
    EXPECT_EQ(frames[0].payload, (std::vector<uint32_t>{4u | MANDOLIN_ID_REBOOT << 16, 2}));

    // The next question starts from the kept choice; a module without a third DSP
    // ignores the one kept for it.
    ResetMirtDialog again(specifics);
    // Looked up on the new form directly, since box() searches the fixture's first question.
    EXPECT_FALSE(again.form()->findChild<QCheckBox*>(QStringLiteral("governor"))->isChecked());
    EXPECT_TRUE(again.form()->findChild<QCheckBox*>(QStringLiteral("dsp2"))->isChecked());
}

} // namespace
} // namespace zok
