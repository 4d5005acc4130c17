/*
 * Checks the input selection dialog of Tovra processors, which has a row per input with fallover,
 * source type, trim and Dante source. The tests drive it from both sides: they change its combos
 * and spin boxes and read the amplifier's parameters, or write parameters and read the widgets.
 * Dante devices come from the fixture, and tests play the manager's notices by calling its
 * listeners themselves. Inputs count from 0 in parameters, records and receive channels, but from
 * 1 in dialog rows, because row 0 holds the headers.
 */
#include "devices/processor/services/PParam.h"
#include "model/AbstractNetworkDevice.h"
#include "panels/DanteSelector.h"
#include "panels/dialog/ProcessorDialog.h"
#include "panels/ProcessorInputDialogTovra.h"
#include "panels/SignalRoutingWidget.h"
#include "panels/tests/InputSelectionFixture.h"
#include "testing/ShotFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zok;
using namespace zok::processor_ui;
using zok::testing::paramId;

namespace {

// Trim ranges of the demo amplifier's inputs.
constexpr double inputDialogAesMin = -20.0;
// The AES and Dante ranges differ at both ends, so a trim box left with the limits of the wrong
// source type is caught.
constexpr double inputDialogAesMax = 10.0;
constexpr double inputDialogDanteMin = -30.0;
constexpr double inputDialogDanteMax = 6.0;
// Its source types.
constexpr int inputDialogAnalog = 0;
constexpr int inputDialogAes = 1;
// These are parameter values, not item positions. On the amplifier's inputs 3 and 4 the list is
// "Analog", "Dante", so the Dante item is at position 1 while its value is 2. The tests therefore
// find items by their text.
constexpr int inputDialogDante = 2;

class TovraInputDialog : public zok::testing::InputSelectionFixture
{
protected:
    void SetUp() override
    {
        InputSelectionFixture::SetUp();
        amplifier = std::make_unique<TovraProcessor>(nullptr, QStringLiteral("KVQ7116"));
        // A failed assertion in SetUp keeps the test body from running, so the tests can use the
        // map and its four inputs without checking them again.
        ASSERT_TRUE(amplifier->paramMap());
        ASSERT_EQ(amplifier->paramMap()->inputCount(), 4);
    }

    void TearDown() override
    {
        // Takes things down in the reverse order of SetUp: the amplifier goes while the base
        // fixture is still in place.
        amplifier.reset();
        InputSelectionFixture::TearDown();
    }

    // Counts from 0, so input(0) belongs to dialog row 1.
    TovraChanMap* input(int i) const { return amplifier->paramMap()->input(i); }

    void setInputParam(int i, const char* suffix, const QVariant& value)
    {
        // A failed assertion leaves only this helper, not the test that called it. It does mark
        // the test as failed.
        ASSERT_TRUE(input(i)->setParam(paramId(input(i), suffix), value, ParamManagerI::FromProgram, true));
    }
    // Reads the parameter itself and not the dialog, which shows whether a change in a widget was
    // really stored. The suffix has to match a parameter, since the result is used without a
    // check.
    QVariant inputParam(int i, const char* suffix) const
    {
        return input(i)->param(paramId(input(i), suffix))->value();
    }

    // The amplifier bound to a device and its Dante module named, as a bound device
    // whose Dante name is known would do.
    void bindWithDanteName(ProcessorInputDialogTovra& dialog, const QString& danteName)
    {
        ASSERT_TRUE(amplifier->networkDevice());
        ASSERT_TRUE(amplifier->networkDevice()->setDeviceFromTexts(QStringLiteral("00:11:22:33:44:55"),
                                                                   QStringLiteral("Amp")));
        // The tests call refreshRow afterwards for the rows they read, so that the connection
        // boxes take up the new name and binding.
        dialog.setDanteDeviceName(danteName);
    }

    // Null when the cell is empty or holds another kind of widget, so it also serves to test
    // whether a combo is there.
    static QComboBox* combo(ProcessorInputDialog& dialog, int row, int column)
    {
        return qobject_cast<QComboBox*>(dialog.widgetAt(row, column));
    }
    static QDoubleSpinBox* trim(ProcessorInputDialog& dialog, int row)
    {
        return qobject_cast<QDoubleSpinBox*>(dialog.widgetAt(row, ProcessorInputDialogTovra::TrimColumn));
    }
    static QStringList itemTexts(const QComboBox* box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }

    // The dialogs work on it through a raw pointer. They are locals of the test bodies and so are
    // gone before TearDown resets it.
    std::unique_ptr<TovraProcessor> amplifier;
};

TEST_F(TovraInputDialog, ShowsAHeaderAndOneRowPerInput)
{
    ProcessorInputDialogTovra dialog(amplifier.get(), nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Input Selection");
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    ASSERT_TRUE(grid);
    // One header row and four inputs.
    EXPECT_EQ(grid->rowCount(), 5);
    QStringList headers;
    for (int column = 0; column < 5; ++column)
        headers << qobject_cast<QLabel*>(dialog.widgetAt(0, column))->text();
    EXPECT_EQ(headers, (QStringList{"Input", "Fallover", "Source Type", "Trim", "Dante Source"}));
    for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ(qobject_cast<QLabel*>(dialog.widgetAt(row, 0))->text(), QString::number(row));
        EXPECT_TRUE(combo(dialog, row, ProcessorInputDialogTovra::FalloverColumn));
        EXPECT_TRUE(combo(dialog, row, ProcessorInputDialogTovra::SourceTypeColumn));
        EXPECT_TRUE(trim(dialog, row));
        EXPECT_TRUE(dialog.danteConnectionWidget(row));
        // rowOfWidget is the reverse of widgetAt: it searches the given column for the widget. A
        // widget that is not in that column gives -1, as the dialog itself does below.
        EXPECT_EQ(dialog.rowOfWidget(dialog.danteConnectionWidget(row), 4), row);
    }
    EXPECT_EQ(dialog.inputCount(), 4);
    EXPECT_EQ(dialog.rowOfWidget(&dialog, 4), -1);
    // A cell outside the grid gives null.
    EXPECT_FALSE(dialog.widgetAt(9, 9));
    EXPECT_FALSE(dialog.selectComboAt(1, 0, 0)) << "no combo in the number column";
    EXPECT_EQ(itemTexts(combo(dialog, 1, ProcessorInputDialogTovra::FalloverColumn)),
              (QStringList{"Off", "To Analog", "To AES3"}));
}

TEST_F(TovraInputDialog, DriverProtectionTakesAesFromTheSecondInputPair)
{
    TovraProcessor processor(nullptr, QStringLiteral("KV72"));
    struct Case
    {
        TovraProcessor* device;
        QStringList firstPair;
        QStringList secondPair;
    };
    const QStringList all{"Analog", "AES3", "Dante"};
    // The amplifier loses AES3 on rows 3 and 4, while the KV72 keeps all types on all four rows.
    for (const Case& c : {Case{amplifier.get(), all, {"Analog", "Dante"}}, Case{&processor, all, all}}) {
        ProcessorInputDialogTovra dialog(c.device, nullptr);
        for (int row = 1; row <= 4; ++row)
            EXPECT_EQ(itemTexts(combo(dialog, row, ProcessorInputDialogTovra::SourceTypeColumn)),
                      row <= 2 ? c.firstPair : c.secondPair)
                << row;
    }
}

TEST_F(TovraInputDialog, AesTurnsOnAndOffInPairs)
{
    ProcessorInputDialogTovra dialog(amplifier.get(), nullptr);
    QComboBox* first = combo(dialog, 1, ProcessorInputDialogTovra::SourceTypeColumn);
    QComboBox* second = combo(dialog, 2, ProcessorInputDialogTovra::SourceTypeColumn);
    // Changing the index by code emits the same change signal as a user's choice, so the dialog
    // writes the parameters.
    first->setCurrentIndex(first->findText("AES3"));
    EXPECT_EQ(second->currentText(), "AES3");
    EXPECT_EQ(inputParam(0, "PhysicalInputSourceType").toInt(), inputDialogAes);
    EXPECT_EQ(inputParam(1, "PhysicalInputSourceType").toInt(), inputDialogAes);
    // The partner's whole row has to follow, not just its combo: AES3 has a trim, so the box of
    // row 2 must be usable.
    EXPECT_TRUE(trim(dialog, 2)->isEnabled());

    // Leaving AES3 works from the second input as well and takes the first one back to Analog.
    second->setCurrentIndex(second->findText("Analog"));
    EXPECT_EQ(first->currentText(), "Analog");
    EXPECT_EQ(inputParam(0, "PhysicalInputSourceType").toInt(), inputDialogAnalog);
    EXPECT_EQ(inputParam(1, "PhysicalInputSourceType").toInt(), inputDialogAnalog);

    // Dante is no pair: the partner keeps its type.
    second->setCurrentIndex(second->findText("Dante"));
    EXPECT_EQ(first->currentText(), "Analog");
    // inputSource and isDanteInput take an input counted from 0, so 1 is the second row. An input
    // that does not exist gives -1.
    EXPECT_EQ(dialog.inputSource(1), inputDialogDante);
    EXPECT_TRUE(dialog.isDanteInput(1));
    EXPECT_FALSE(dialog.isDanteInput(0));
    EXPECT_EQ(dialog.inputSource(7), -1);
}

TEST_F(TovraInputDialog, TheTrimFollowsTheSourceType)
{
    // Written before the dialog exists, so the first checks cover what it loads when it is built.
    // The two trims differ, which shows which one the box took.
    setInputParam(0, "PhysicalInputSourceType", inputDialogDante);
    setInputParam(0, "PhysicalInputDanteTrim", 3.0);
    setInputParam(0, "PhysicalInputAESTrim", -4.0);
    ProcessorInputDialogTovra dialog(amplifier.get(), nullptr);
    QDoubleSpinBox* box = trim(dialog, 1);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_DOUBLE_EQ(box->value(), 3.0);
    EXPECT_DOUBLE_EQ(box->minimum(), inputDialogDanteMin);
    EXPECT_DOUBLE_EQ(box->maximum(), inputDialogDanteMax);
    EXPECT_EQ(box->suffix(), " dB");

    // A trim goes to the parameter of the source type.
    box->setValue(-2.5);
    EXPECT_DOUBLE_EQ(inputParam(0, "PhysicalInputDanteTrim").toDouble(), -2.5);
    EXPECT_DOUBLE_EQ(inputParam(0, "PhysicalInputAESTrim").toDouble(), -4.0);

    QComboBox* type = combo(dialog, 1, ProcessorInputDialogTovra::SourceTypeColumn);
    // Changing the type swaps both the range and the value in the box. The AES trim must still be
    // the -4.0 stored before, so the change to the box on the way must not be written back.
    type->setCurrentIndex(type->findText("AES3"));
    EXPECT_DOUBLE_EQ(box->value(), -4.0);
    EXPECT_DOUBLE_EQ(box->minimum(), inputDialogAesMin);
    EXPECT_DOUBLE_EQ(box->maximum(), inputDialogAesMax);
    box->setValue(1.5);
    EXPECT_DOUBLE_EQ(inputParam(0, "PhysicalInputAESTrim").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(inputParam(0, "PhysicalInputDanteTrim").toDouble(), -2.5);

    // Dante to analog: no trim, shown as 0, nothing written.
    type->setCurrentIndex(type->findText("Dante"));
    type->setCurrentIndex(type->findText("Analog"));
    EXPECT_FALSE(box->isEnabled());
    EXPECT_DOUBLE_EQ(box->value(), 0.0);
    EXPECT_DOUBLE_EQ(inputParam(0, "PhysicalInputDanteTrim").toDouble(), -2.5);
    EXPECT_DOUBLE_EQ(inputParam(0, "PhysicalInputAESTrim").toDouble(), 1.5);

    // The device's values reach the dialog.
    setInputParam(0, "PhysicalInputSourceType", inputDialogDante);
    EXPECT_EQ(type->currentText(), "Dante");
    EXPECT_TRUE(box->isEnabled());
    setInputParam(0, "PhysicalInputDanteTrim", 4.0);
    EXPECT_DOUBLE_EQ(box->value(), 4.0);
}

TEST_F(TovraInputDialog, AFalloverOutsideTheItemsIsStoredAsZeroAndChoicesAreWritten)
{
    // A value no item has, as a device of another firmware may hold it.
    input(0)->param(paramId(input(0), "PhysicalInputAutoFallover"))->toPParam()->setRecord(
        PParam::ValueRecord, PParam::ParamValue::enumeration(3));
    // Confirms that the record kept 3 although the items cover 0 to 2, so the dialog really meets
    // a value outside its list.
    ASSERT_EQ(inputParam(0, "PhysicalInputAutoFallover").toInt(), 3);
    ProcessorInputDialogTovra dialog(amplifier.get(), nullptr);
    // The records are in input order, so entry 0 belongs to row 1.
    EXPECT_EQ(dialog.records()[0]->fallover, 0);
    QComboBox* fallover = combo(dialog, 1, ProcessorInputDialogTovra::FalloverColumn);
    // For the fallover, item position and value agree: "Off" is 0, "To Analog" 1 and "To AES3" 2.
    fallover->setCurrentIndex(2);
    EXPECT_EQ(inputParam(0, "PhysicalInputAutoFallover").toInt(), 2);
    EXPECT_EQ(dialog.records()[0]->fallover, 2);
    setInputParam(0, "PhysicalInputAutoFallover", 1);
    EXPECT_EQ(fallover->currentText(), "To Analog");
}

TEST_F(TovraInputDialog, OnlyTheFirstInputsTrimLimitsSetTheRanges)
{
    // The second input's AES trim claims other limits.
    PParam* second = input(1)->param(paramId(input(1), "PhysicalInputAESTrim"))->toPParam();
    // Both limits are moved, and before the dialog is built, so reading either of them from this
    // input would show up in the range of row 2.
    second->setRecord(PParam::MinimumRecord, PParam::ParamValue::real(-50.0f));
    second->setRecord(PParam::MaximumRecord, PParam::ParamValue::real(0.0f));
    // Row 2 needs the AES type for its box to take the AES range. That range must then be -20 to
    // 10, as on the first input, and not -50 to 0.
    setInputParam(1, "PhysicalInputSourceType", inputDialogAes);
    ProcessorInputDialogTovra dialog(amplifier.get(), nullptr);
    EXPECT_DOUBLE_EQ(trim(dialog, 2)->minimum(), inputDialogAesMin);
    EXPECT_DOUBLE_EQ(trim(dialog, 2)->maximum(), inputDialogAesMax);
}

TEST_F(TovraInputDialog, TheDanteBoxesNeedADanteNameAndABoundDevice)
{
    // The empty list means no transmit channels; the 4 stands for the receive channels, one per
    // amplifier input.
    addDanteDevice(QStringLiteral("Amp-Dante"), QStringLiteral("Tovra"), {}, 4);
    setInputParam(0, "PhysicalInputSourceType", inputDialogDante);
    {
        // Input 1 is set to Dante already, so its disabled box is due to the missing name and
        // binding and not to its source type.
        ProcessorInputDialogTovra dialog(amplifier.get(), nullptr);
        for (int row = 1; row <= 4; ++row)
            EXPECT_FALSE(dialog.danteConnectionWidget(row)->isEnabled()) << row;
    }
    // A Dante name without a bound device is not enough either.
    ProcessorInputDialogTovra named(amplifier.get(), nullptr);
    named.setDanteDeviceName(QStringLiteral("Amp-Dante"));
    named.refreshRow(1);
    EXPECT_FALSE(named.danteConnectionWidget(1)->isEnabled());
    // Adds the bound device to the name that is already set. With both present, the source type
    // alone decides: row 1 is enabled, row 2 is not.
    bindWithDanteName(named, QStringLiteral("Amp-Dante"));
    named.refreshRow(1);
    EXPECT_TRUE(named.danteConnectionWidget(1)->isEnabled());
    named.refreshRow(2);
    EXPECT_FALSE(named.danteConnectionWidget(2)->isEnabled()) << "an analog input";
    EXPECT_EQ(named.danteConnectionWidget(2)->itemText(0), QString());
}

TEST_F(TovraInputDialog, FollowsTheDanteLayerAndItsDevices)
{
    DanteDevice* module = addDanteDevice(QStringLiteral("Amp-Dante"), QStringLiteral("Tovra"), {}, 4);
    addDanteDevice(QStringLiteral("Mixer"), QStringLiteral("Other Audio"), {"L", "R"});
    // Receive channel 0 feeds input 1 and channel 2 feeds input 3, so the connections appear on
    // rows 1 and 3.
    module->rxChannels()[0]->subscribedDevice = QStringLiteral("Mixer");
    module->rxChannels()[0]->subscribedChannel = QStringLiteral("L");
    module->rxChannels()[2]->subscribedDevice = QStringLiteral("Mixer");
    module->rxChannels()[2]->subscribedChannel = QStringLiteral("R");
    setInputParam(0, "PhysicalInputSourceType", inputDialogDante);
    setInputParam(2, "PhysicalInputSourceType", inputDialogDante);
    ProcessorInputDialogTovra dialog(amplifier.get(), nullptr);
    bindWithDanteName(dialog, QStringLiteral("Amp-Dante"));
    for (int row = 1; row <= 4; ++row)
        dialog.refreshRow(row);
    EXPECT_EQ(dialog.danteConnectionWidget(1)->itemText(0), "Mixer => L");
    EXPECT_EQ(dialog.danteConnectionWidget(3)->itemText(0), "Mixer => R");
    // The dialog hears of Dante changes only as a registered listener. The notices below are sent
    // by walking this same list.
    const auto& listeners = dante->listeners();
    EXPECT_NE(std::find(listeners.begin(), listeners.end(), &dialog), listeners.end()) << "joined on construction";

    for (DanteManagerListener* listener : dante->listeners())
        listener->danteStopped();
    // Only rows with a Dante input turn to "Offline"; the Analog row 2 keeps its empty text.
    for (int row : {1, 3}) {
        EXPECT_FALSE(dialog.danteConnectionWidget(row)->isEnabled()) << row;
        EXPECT_EQ(dialog.danteConnectionWidget(row)->itemText(0), "Offline") << row;
    }
    EXPECT_EQ(dialog.danteConnectionWidget(2)->itemText(0), QString()) << "not a Dante input";

    // Changed while the layer is stopped. Row 3 has to show L afterwards, which proves that the
    // start notice reads the subscriptions again and does not bring back the old text.
    module->rxChannels()[2]->subscribedChannel = QStringLiteral("L");
    for (DanteManagerListener* listener : dante->listeners())
        listener->danteStarted();
    EXPECT_TRUE(dialog.danteConnectionWidget(1)->isEnabled());
    EXPECT_EQ(dialog.danteConnectionWidget(1)->itemText(0), "Mixer => L");
    EXPECT_EQ(dialog.danteConnectionWidget(3)->itemText(0), "Mixer => L");
    EXPECT_FALSE(dialog.danteConnectionWidget(2)->isEnabled());

    // The connection boxes list their sources in their selectors: device notices
    // leave their items alone, so item 0 keeps showing the connection.
    DanteDevice* lobby = addDanteDevice(QStringLiteral("Lobby"), QStringLiteral("Other Audio"), {"01"});
    for (DanteManagerListener* listener : dante->listeners())
        listener->deviceAdded(lobby);
    EXPECT_EQ(itemTexts(dialog.danteConnectionWidget(1)), QStringList{"Mixer => L"});
    // Stands for a choice made in the selector, which replaces the shown connection at once.
    dialog.danteConnectionWidget(1)->onDanteChanged(0, QStringLiteral("Lobby"), QStringLiteral("01"));
    EXPECT_EQ(dialog.danteConnectionWidget(1)->currentText(), "Lobby => 01");
}

TEST_F(TovraInputDialog, DeviceNoticesSortNamesIntoTheSourceLists)
{
    // A family dialog whose source combos list device names, one per input row.
    class SourceListInputDialog : public ProcessorInputDialog
    {
    public:
        SourceListInputDialog()
            : ProcessorInputDialog(nullptr)
        {
            auto* cells = new QGridLayout;
            setLayout(cells);
            // The combos sit in column 1 of rows 1 and 2, which leaves row 0 free, as the header
            // row of the real dialog would be.
            for (int row = 1; row <= 2; ++row)
                cells->addWidget(new QComboBox, row, 1);
        }
        // This override and the ones below for parameters and input sources answer "nothing
        // there", so only the handling of the source combos is at work in this test.
        DanteCxnWidget* danteConnectionWidget(int) override { return nullptr; }
        QComboBox* sourceCombo(int row) override { return qobject_cast<QComboBox*>(widgetAt(row, 1)); }
        bool setChannelParam(int, int, const QVariant&) override { return false; }
        int inputSource(int) override { return -1; }
    };
    SourceListInputDialog dialog;
    // Takes the notice as a pointer to a member function, so one helper can send added, changed
    // and removed notices to each listener.
    const auto notify = [this](void (DanteManagerListener::*notice)(DanteDevice*), DanteDevice* device) {
        for (DanteManagerListener* listener : dante->listeners())
            (listener->*notice)(device);
    };
    QComboBox* first = dialog.sourceCombo(1);
    QComboBox* second = dialog.sourceCombo(2);
    DanteDevice* mixer = addDanteDevice(QStringLiteral("Mixer"), QStringLiteral("Other Audio"), {"01"});
    notify(&DanteManagerListener::deviceAdded, mixer);
    EXPECT_EQ(itemTexts(first), QStringList{"Mixer"}) << "an empty combo takes the name";
    // Only the first combo gets this entry, so the two lists differ from here on. It is also
    // selected, to see whether the selection survives insertions before it.
    first->addItem(QStringLiteral("Stage"));
    first->setCurrentIndex(1);
    DanteDevice* lobby = addDanteDevice(QStringLiteral("Lobby"), QStringLiteral("Other Audio"), {"01"});
    notify(&DanteManagerListener::deviceAdded, lobby);
    // "Lobby" is sorted in at the front, which moves "Stage" from position 1 to 2. The selection
    // has to follow the text and not the position.
    EXPECT_EQ(itemTexts(first), (QStringList{"Lobby", "Mixer", "Stage"}));
    EXPECT_EQ(first->currentText(), "Stage");
    DanteDevice* tower = addDanteDevice(QStringLiteral("Tower"), QStringLiteral("Other Audio"), {"01"});
    // A change notice for a name not listed yet adds it, just as an added notice does.
    notify(&DanteManagerListener::deviceChanged, tower);
    EXPECT_EQ(itemTexts(first).last(), "Tower");
    EXPECT_EQ(first->currentText(), "Stage");
    // A name already listed ends the reaction before the later rows.
    DanteDevice* stage = addDanteDevice(QStringLiteral("Stage"), QStringLiteral("Other Audio"), {"01"});
    // The first combo lists "Stage" already, so the second never receives it and stays at three
    // names.
    notify(&DanteManagerListener::deviceChanged, stage);
    EXPECT_EQ(itemTexts(second), (QStringList{"Lobby", "Mixer", "Tower"}));
    // Removal reaches both rows. In the first combo it moves the selected "Stage" back from
    // position 2 to 1, and the selection must hold again.
    notify(&DanteManagerListener::deviceRemoved, lobby);
    EXPECT_EQ(itemTexts(first), (QStringList{"Mixer", "Stage", "Tower"}));
    EXPECT_EQ(itemTexts(second), (QStringList{"Mixer", "Tower"}));
    EXPECT_EQ(first->currentText(), "Stage");
}

TEST_F(TovraInputDialog, ChoosingASourceSubscribesTheInputsReceiveChannel)
{
    DanteDevice* module = addDanteDevice(QStringLiteral("Amp-Dante"), QStringLiteral("Tovra"), {}, 4);
    // The first channel has a label after the bar, and the choice below goes by that label.
    addDanteDevice(QStringLiteral("Mixer"), QStringLiteral("Other Audio"), {"01|Main L", "02"});
    // Input index 1 is followed through the whole test: it is row 2 of the dialog, entry 1 of the
    // records and receive channel 1 of the module.
    setInputParam(1, "PhysicalInputSourceType", inputDialogDante);
    ProcessorInputDialogTovra dialog(amplifier.get(), nullptr);
    bindWithDanteName(dialog, QStringLiteral("Amp-Dante"));
    dialog.refreshRow(2);
    DanteCxnWidget* box = dialog.danteConnectionWidget(2);
    ASSERT_TRUE(box->isEnabled());
    // The choice is kept in the record at once, device first and channel second, whatever becomes
    // of the subscription itself.
    box->onDanteChanged(0, QStringLiteral("Mixer"), QStringLiteral("Main L"));
    EXPECT_EQ(dialog.records()[1]->danteFirst, "Mixer");
    EXPECT_EQ(dialog.records()[1]->danteSecond, "Main L");
    // The subscription is a job for the Dante manager's worker, which is not
    // running here; the wire test follows it to the hub.
    EXPECT_EQ(module->rxChannels()[1]->subscribedDevice, QString());
}

TEST_F(TovraInputDialog, ConfigureOnTheRoutingPanelOpensTheDialogModally)
{
    ProcessorDialog window(nullptr, amplifier.get());
    window.show();
    // The window counts channels from 1, so this selects the first input.
    window.selectChannel(AudioChannelInfo::input(1));
    auto* routing = dynamic_cast<SignalRoutingWidgetTovra*>(window.signalRoutingPanel());
    ASSERT_TRUE(routing && routing->buttonConfigure);
    QString title;
    int rows = 0;
    // A guarded pointer, which turns null by itself when the dialog is deleted. The last check
    // depends on that.
    QPointer<QWidget> opened;
    // Has to be set up before the click, because click() does not return until the modal dialog is
    // closed. The timer fires inside the dialog's own event loop, reads what is needed, and closes
    // it so that the test can go on.
    QTimer::singleShot(0, [&] {
        opened = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<ProcessorInputDialogTovra*>(opened.data())) {
            // Title and row count are copied out here, since the dialog is gone by the time they
            // are checked.
            title = dialog->windowTitle();
            rows = dialog->inputCount();
            saveShot(dialog, QStringLiteral("tovra-input-selection"));
            dialog->close();
        }
    });
    routing->buttonConfigure->click();
    EXPECT_EQ(title, "Input Selection");
    EXPECT_EQ(rows, 4);
    // Deletion through deleteLater waits in the event queue, and outside a running event loop it
    // has to be delivered by asking for this event type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(opened) << "deleted once closed";
}

} // namespace
