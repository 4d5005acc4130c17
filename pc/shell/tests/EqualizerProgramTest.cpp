// The equalizer panels of the running program's processor window, for an amplifier
// bound to a simulated Tarix amplifier on loopback.
#include "assistant/EqualizerView.h"
#include "assistant/services/EQData.h"
#include "core/SelectionManager.h"
#include "core/VersionString.h"
#include "core/WorkspaceSettings.h"
#include "definitions/tests/DemoProducts.h"
#include "devices/processor/ProcessorRegistry.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/tarix/TarixMethodCode.h"
#include "devices/tarix/tests/link/SimTarixProcess.h"
#include "devices/tarix/tests/online/OnlineTestSupport.h"
#include "panels/EQWidget.h"
#include "panels/OffThresholdDoubleSpinBox.h"
#include "panels/ParameterUnit.h"
#include "panels/dialog/ProcessorDialog.h"
#include "resources/Resources.h"
#include "shell/Sonoplexis.h"
#include "shell/SonoplexisUpdater.h"
#include "shell/tests/TovraAmplifierProgramFixture.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"
#include "win/IpHelper.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace zok;
using namespace zok::testing;
using processor_ui::EQRow;
using processor_ui::EQWidget;
using tarix::MethodCode;

constexpr int waitMs = 15000;
// Input 1's first PEQ band on the wire, and its gain method.
constexpr int input1PeqBand0 = 104;
constexpr int peqGainMethod = 1;

// An amplifier of two inputs with gain, polarity, delay and two PEQ bands, and two
// outputs with gain and two PEQ bands.
const char* const amplifierParameters = R"(<?xml version="1.0" encoding="UTF-8"?>
<EqualizerTestAmplifier>
  <DorsimDevice version="1" product="KVQ7116" family="Tovra" model="3547"/>
  <Device type="amplifier">
    <Segment name="global">
      <Channel name="Device">
        <Object name="Device" offset="3">
          <Param name="Device Name" method="1" type="Blob" ctype="string" min="0" max="32"/>
        </Object>
      </Channel>
      <Channel name="Input" offset="100,200">
        <Object name="Meter" offset="1">
          <Param name="Level" method="1" type="dB" min="-100" max="20" save="0"/>
        </Object>
        <Object name="Gain" offset="2">
          <Param name="Gain" method="1" type="dB" min="-60" max="12" def="0"/>
          <Param name="Mute" method="2" type="Bool"/>
          <Param name="Polarity" method="3" type="Bool"/>
        </Object>
        <Object name="Delay" offset="3">
          <Param name="Delay" method="1" type="mS" min="0" max="100" def="0"/>
        </Object>
        <Object name="PEQ" ftype="peq" offset="4,5">
          <Param name="Gain" method="1" type="dB" min="-15" max="15" def="0"/>
          <Param name="Frequency" method="2" type="Multiply" min="20" max="20000" def="1000"/>
          <Param name="Width" method="3" type="Octaves" min="0.05" max="4" def="1"/>
        </Object>
      </Channel>
      <Channel name="Output" offset="500,600">
        <Object name="Meter" offset="1">
          <Param name="Level" method="1" type="dB" min="-100" max="20" save="0"/>
        </Object>
        <Object name="Gain" offset="2">
          <Param name="Gain" method="1" type="dB" min="-60" max="12" def="0"/>
          <Param name="Mute" method="2" type="Bool"/>
        </Object>
        <Object name="PEQ" ftype="peq" offset="3,4">
          <Param name="Gain" method="1" type="dB" min="-15" max="15" def="0"/>
          <Param name="Frequency" method="2" type="Multiply" min="20" max="20000" def="1000"/>
          <Param name="Width" method="3" type="Octaves" min="0.05" max="4" def="1"/>
        </Object>
      </Channel>
    </Segment>
  </Device>
</EqualizerTestAmplifier>
)";

const EQRow* rowLabelled(const processor_ui::EQControls* controls, const QString& label)
{
    for (const EQRow& row : controls->rows) {
        if (row.label == label)
            return &row;
    }
    return nullptr;
}

OffThresholdDoubleSpinBox* spinBoxOf(const EQRow* row)
{
    return row ? qobject_cast<OffThresholdDoubleSpinBox*>(row->control->control) : nullptr;
}

class EqualizerInTheProgram : public TovraAmplifierProgramTest
{
protected:
    void SetUp() override
    {
        clearSettings()->setValue(QStringLiteral("metric"), true);
        ASSERT_NO_FATAL_FAILURE(startAmplifier({QStringLiteral("KVQ7116")}, {}, amplifierParameters));
    }

    void TearDown() override
    {
        closeProgram();
        WorkspaceSettings::instance()->settings->setValue(QStringLiteral("metric"), true);
    }

    int gainSetParams() const
    {
        return countAtSim(*tarix, MethodCode::SetParam, input1PeqBand0, peqGainMethod);
    }
};

TEST_F(EqualizerInTheProgram, TheProcessorWindowEditsTheBoundAmplifiersEqualizer)
{
    TovraProcessor* amplifier = nullptr;
    ASSERT_NO_FATAL_FAILURE(connectAmplifier(QStringLiteral("KVQ7116"), amplifier));

    SelectionManager::instance()->select(nullptr, false);
    SelectionManager::instance()->select(amplifier, true);
    trigger("actionEditProcessor", QVariant::fromValue(AudioChannelInfo::output(1)));
    ProcessorDialog* control = ProcessorDialog::openDialogFor(amplifier);
    ASSERT_TRUE(control && control->isVisible());
    EQWidget* outputs = control->outputEqualizer();
    EQWidget* inputs = control->inputEqualizer();
    ASSERT_TRUE(outputs && inputs);
    EXPECT_TRUE(outputs->isVisible());
    EXPECT_EQ(outputs->lblTitle->text(), QStringLiteral("EQ/Xover Filters"));
    EqualizerView* view = control->equalizerView();
    EXPECT_TRUE(view->isVisible());
    EXPECT_LT(view->mapTo(control, QPoint()).x(), outputs->mapTo(control, QPoint()).x()) << "the graph at the left";

    // Picking a band in the combo selects its handle, and the other way round.
    QComboBox* bands = outputs->comboSelectFilter;
    ASSERT_EQ(bands->count(), 2);
    bands->setCurrentIndex(1);
    EXPECT_EQ(view->selectedFilter(), 1);
    QTest::keyClick(bands, Qt::Key_Up);
    EXPECT_EQ(bands->currentText(), QStringLiteral("PEQ 1"));
    EXPECT_EQ(view->selectedFilter(), 0);
    view->setSelectedFilter(1);
    EXPECT_EQ(bands->currentText(), QStringLiteral("PEQ 2"));
    saveShot(control, QStringLiteral("processor-dialog-equalizer"));

    // A gain typed on input A's first band goes to the amplifier once and moves the curve.
    control->selectChannel(AudioChannelInfo::input(1));
    ASSERT_TRUE(inputs->isVisible());
    inputs->setCurrentFilter(0);
    EQData* data = amplifier->channelEQ(AudioChannelInfo::input(0));
    ASSERT_EQ(view->eqData(), data);
    OffThresholdDoubleSpinBox* gain = spinBoxOf(rowLabelled(inputs->channel()->filterAt(0), "Gain"));
    ASSERT_TRUE(gain);
    runEventLoopFor(200);
    const int before = gainSetParams();
    gain->setFocus();
    gain->selectAll();
    QTest::keyClicks(gain, "-3.0");
    QTest::keyClick(gain, Qt::Key_Return);
    EXPECT_FLOAT_EQ(data->peqGain(0), -3.0f);
    ASSERT_TRUE(tarix->waitFor([&] { return gainSetParams() > before; }, waitMs));
    runEventLoopFor(300);
    EXPECT_EQ(gainSetParams(), before + 1);

    // The main window's unit switch turns the delay distance into feet.
    const EQRow* distance = rowLabelled(inputs->channel(), "Delay Dist");
    ASSERT_TRUE(distance);
    amplifier->paramMap()->input(0)->setParam(distance->id, 10.0f, ParamManagerI::FromProgram, false);
    EXPECT_EQ(spinBoxOf(distance)->text(), QStringLiteral("3.46") + unitLabel(MetresUnit));
    trigger("actionUS_Units");
    EXPECT_EQ(spinBoxOf(distance)->text(), QStringLiteral("11.36") + unitLabel(FeetUnit));
    trigger("actionSI_Units");
    EXPECT_EQ(spinBoxOf(distance)->text(), QStringLiteral("3.46") + unitLabel(MetresUnit));
    EXPECT_TRUE(dialogTitles.isEmpty()) << dialogTitles.join(", ").toStdString();
}

} // namespace
