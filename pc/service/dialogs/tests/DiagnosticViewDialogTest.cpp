// The diagnostics window of governor loudspeakers on its form, driven as a user
// would, against the device layer's product fixture: what the window sends is read
// back from the Dante manager's queue.
#include "service/dialogs/DiagnosticViewDialog.h"

#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteDeviceSpecificsDrup.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteDeviceSpecificsMIRT.h"
#include "devices/dante/DanteRoutingInfo.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/dante/DanteRxChannel.h"
#include "devices/dante/DanteVersions.h"
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/dante/tests/names/NamesTestSupport.h"
#include "devices/dante/tests/products/ProductFixture.h"
#include "model/NetworkDanteDevice.h"
#include "resources/Resources.h"
#include "service/dialogs/ResetMirtDialog.h"
#include "testing/ModalWindows.h"
#include "testing/ShotFolder.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

namespace zok {
namespace {

using producttest::SentFrame;

// Gives the page titles in tab order. A window without the tab widget yields an empty list, so a
// comparison fails instead of crashing.
QStringList tabTitles(QWidget* window)
{
    QStringList titles;
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    for (int i = 0; tabs && i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    return titles;
}

// Adds the diagnostics window to the product fixture, once per type of device specifics. Inherited
// members are reached through "this->" because the base depends on the template parameter and its
// names are not found otherwise.
template <typename Specifics>
class DiagnosticViewFixture : public producttest::ProductFixture<Specifics>
{
protected:
    void SetUp() override
    {
        producttest::ProductFixture<Specifics>::SetUp();
        initSonoplexisResources();
    }

    void TearDown() override
    {
        // The window refers to the fixture's device, so it goes before the base tears down. If it
        // has already closed itself the QPointer is null, and deleting null does nothing.
        delete window.data();
        producttest::ProductFixture<Specifics>::TearDown();
    }

    void setFirmware(const char* version)
    {
        DanteManfVersions manf;
        const QStringList parts = QString::fromLatin1(version).split(QLatin1Char('.'));
        manf.model = QStringLiteral("Module");
        manf.firmwareVersion = parts[0].toUInt() << 24 | parts[1].toUInt() << 16 | parts[2].toUInt();
        manf.firmwareBuild = parts[3].toUInt();
        this->device->setManfVersions(manf);
    }

    DiagnosticViewDialog* open()
    {
        // The last argument is the window's binding, left null here. For a device whose window is
        // already open the same window comes back, so a test that wants a fresh one deletes the
        // old one first.
        window = qobject_cast<DiagnosticViewDialog*>(
            DiagnosticViewDialog::openForDanteDevice(this->device, nullptr, nullptr));
        return window;
    }

    template <class Widget>
    Widget* child(const char* name) const
    {
        // Matches both type and object name and gives null when there is no such child, which the
        // tests also use to show that a page is absent.
        return window->findChild<Widget*>(QLatin1String(name));
    }

    // What went out since the last call.
    std::vector<SentFrame> drain()
    {
        // The frames are read out before the queues are freed, so the next call sees only what was
        // sent in between.
        std::vector<SentFrame> frames = this->sent();
        cmc_free_queues(&this->worker->context);
        this->acceptRecords();
        return frames;
    }

    // The frames of one message kind since the last drain; the window's own
    // queries (notes, software versions) run beside the action.
    std::vector<SentFrame> drainOf(quint8 id)
    {
        // Frames of other kinds are dropped as well, because drain() empties the whole queue.
        // After one action only one kind can be checked this way; a second call would find nothing
        // left from it.
        std::vector<SentFrame> kept;
        for (const SentFrame& frame : drain())
            if (frame.id == id)
                kept.push_back(frame);
        return kept;
    }

    // Once the shown window's layouts have settled.
    void shoot(const char* name)
    {
        window->show();
        testing::runEventLoopFor(100);
        saveShot(window, QLatin1String(name));
    }

    // Becomes null by itself when the window is deleted, whether by a test, by TearDown() or by
    // the removal of its device.
    QPointer<DiagnosticViewDialog> window;
};

using LoskWindow = DiagnosticViewFixture<DanteDeviceSpecificsLosk>;
using DornetWindow = DiagnosticViewFixture<DanteDeviceSpecificsDornetHP>;

TEST_F(LoskWindow, ShowsItsPagesWithClearTiltBesideCalibrateTilt)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(tabTitles(window), (QStringList{"Meters", "Maintenance", "Temperature Log", "Impedance Log",
                                              "Error Log", "Acoustic Measurements"}));
    auto* calibrate = child<QPushButton>("pushButtonCalibrateTilt");
    auto* clear = child<QPushButton>("pushButtonClearTilt");
    ASSERT_TRUE(calibrate && clear);
    EXPECT_EQ(clear->text(), "Clear Tilt");
    auto* grid = qobject_cast<QGridLayout*>(child<QWidget>("scrollAreaSidebarContents")->layout());
    ASSERT_TRUE(grid);
    int row[2], column[2], rowSpan[2], columnSpan[2];
    // The two buttons must share a row, in columns 0 and 1. The span of one column matters too: a
    // wider Calibrate Tilt would reach into the cell of Clear Tilt.
    grid->getItemPosition(grid->indexOf(calibrate), &row[0], &column[0], &rowSpan[0], &columnSpan[0]);
    grid->getItemPosition(grid->indexOf(clear), &row[1], &column[1], &rowSpan[1], &columnSpan[1]);
    EXPECT_EQ(row[0], row[1]);
    EXPECT_EQ(column[0], 0);
    EXPECT_EQ(column[1], 1);
    EXPECT_EQ(columnSpan[0], 1);
    // isVisible() is true only when the ancestors are shown too, so without this the checks for
    // hidden areas would pass for the wrong reason.
    window->show();
    EXPECT_TRUE(child<QWidget>("widgetNotesArea")->isVisible());
    EXPECT_FALSE(child<QWidget>("widgetKestorArea")->isVisible());
    EXPECT_FALSE(child<QWidget>("widgetDryContact")->isVisible());
    EXPECT_FALSE(child<QWidget>("widgetWarningArea")->isVisible());
    EXPECT_EQ(window->windowTitle(), "Diagnostics: Product-1");
    shoot("diagnostics-losk");
}

TEST_F(DornetWindow, ShowsTheDriverTestAndTheDryContactsWithoutAnImpedanceLog)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(tabTitles(window),
              (QStringList{"Meters", "Maintenance", "Temperature Log", "Error Log", "Driver Test"}));
    window->show();
    EXPECT_TRUE(child<QWidget>("widgetDryContact")->isVisible());
    EXPECT_FALSE(child<QWidget>("micSweepPushButton")->isVisible());
    // A null child means that no widget of that name is left in the window, which is stronger than
    // a hidden page.
    EXPECT_FALSE(child<QWidget>("impedanceLogTab"));
    shoot("diagnostics-dornet");
}

TEST_F(LoskWindow, RefreshShowsLatencyInMillisecondsAndTiltInDegrees)
{
    DanteRoutingInfo routing;
    // The routing values are in microseconds: 1500 shows as 1.5 ms and 250 as 0.25 ms, without
    // trailing zeros.
    routing.rxLatency = 1500;
    routing.txLatency = 250;
    device->setRoutingInfo(routing);
    DanteRxChannel channel;
    // The same channel is listed twice because only the number of entries reaches the label.
    std::vector<DanteRxChannel*> channels = {&channel, &channel};
    device->setRxChannels(channels);
    ASSERT_TRUE(open());
    EXPECT_EQ(child<QLabel>("labelRXLatencyVal")->text(), "1.5 ms");
    EXPECT_EQ(child<QLabel>("labelTXLatencyVal")->text(), "0.25 ms");
    EXPECT_EQ(child<QLabel>("labelRXChannelsVal")->text(), "2");
    EXPECT_TRUE(child<QLabel>("labelTXChannelsVal")->text().isEmpty());
    window->show();
    EXPECT_TRUE(child<QLabel>("labelRXLatencyVal")->isVisible());
    // The transmit latency has its text already, yet its label stays hidden because the device has
    // no transmit channels.
    EXPECT_FALSE(child<QLabel>("labelTXLatencyVal")->isVisible()) << "no transmit channels";
    // Fixes the form and not the value: an optional minus, digits and exactly one decimal, so
    // "-0.5 degrees" matches and "12 degrees" does not.
    const QRegularExpression degrees(QStringLiteral("^-?\\d+\\.\\d degrees$"));
    EXPECT_TRUE(degrees.match(child<QLabel>("labelTiltXVal")->text()).hasMatch());
    EXPECT_TRUE(degrees.match(child<QLabel>("labelTiltYVal")->text()).hasMatch());
}

TEST_F(LoskWindow, AModuleWhosePollsStayUnansweredIsMarkedAndItsControlsDisabled)
{
    ASSERT_TRUE(open());
    EXPECT_TRUE(child<QPushButton>("tempGetLogButton")->isEnabled());
    // Status polls nobody answers; the specifics announce the silence.
    for (int poll = 0; poll < 3; ++poll)
        specifics->pollStatus();
    // The title and the disabled controls follow from the specifics' silent count, which the
    // unanswered polls raise. The reboot test further down sets that count to 2 directly to get
    // the same state.
    ASSERT_GE(specifics->governorSilentCount(), 2);
    EXPECT_EQ(window->windowTitle(), "Diagnostics: Product-1: UNRESPONSIVE");
    for (const char* name : {"tempGetLogButton", "tempExportLogButton", "errorGetLogButton", "errorExportLogButton",
                             "impedanceGetLogButton", "checkBoxLEDGlobal", "checkBoxLEDClip",
                             "pushButtonCalibrateTilt", "pushButtonClearLogs"})
        EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
    EXPECT_TRUE(child<QWidget>("pushButtonReset")->isEnabled()) << "a silent module is rebooted through Dante";
}

TEST_F(DornetWindow, DifferingDspFirmwareShowsTheMismatchWarning)
{
    // Each pair is a module number and a firmware version. Numbers 1 and 2 agree, but number 7
    // appears twice with 0x01000100 and 0x01000200, and that difference brings up the warning. The
    // pairs are in place before the window opens.
    specifics->softwareInfo.pairs = {{1, 0x01000000}, {2, 0x01000000}, {7, 0x01000100}, {7, 0x01000200}};
    ASSERT_TRUE(open());
    window->show();
    auto* warning = child<QLabel>("labelWarningArea");
    EXPECT_TRUE(child<QWidget>("widgetWarningArea")->isVisible());
    EXPECT_TRUE(warning->text().startsWith("<b>There is a mismatch in firmware betwen DSP modules."));
    EXPECT_EQ(warning->styleSheet(), "color:black;border:3px solid orange;");
    // The text carries a bold tag, which would be shown literally as plain text.
    EXPECT_EQ(warning->textFormat(), Qt::RichText);
    EXPECT_FALSE(child<QLabel>("labelWarningIcon")->pixmap(Qt::ReturnByValue).isNull());
    shoot("diagnostics-dornet-warning");
}

// Hands a product its parameter dictionary as loading its definition would.
struct DictionaryGiver : DanteDeviceSpecificsDornetHP
{
    // Naming the method through a derived struct satisfies the access check for a protected
    // member. The resulting pointer has the type of the class that declares the method, so it can
    // be called on the given object without a cast, although that object is no DictionaryGiver.
    static void give(DanteDeviceSpecificsYub& specifics, const LoudspeakerParameterFile& dictionary)
    {
        (specifics.*(&DictionaryGiver::useDictionary))(dictionary);
    }
};

TEST_F(DornetWindow, TheLedMaskOfAQk5ModuleCarriesBitSixAndGlobalGatesTheOthers)
{
    // The window's LED mask depends on the kind of module, so a steerable QK5 definition is put in
    // the shared library before the window opens.
    ZokDefinitionFile qk5;
    qk5.ident = QStringLiteral("QK5");
    qk5.acousticData = std::make_unique<AcousticData>();
    qk5.acousticData->steerable = true;
    DefinitionLibrary::instance()->addDefinition(qk5);
    LoudspeakerParameterFile dictionary;
    ASSERT_TRUE(dictionary.read(namestest::globalDictionaryXml(
        {QStringLiteral("DSP1_IDLEDFLAGS"), QStringLiteral("DSP2_IDLEDFLAGS"), QStringLiteral("DSP3_IDLEDFLAGS")})));
    DictionaryGiver::give(*specifics, dictionary);
    const int global = specifics->globalGroup;
    const auto idOf = [&](const char* name) {
        // EXPECT_TRUE is used because the fatal ASSERT macros cannot stand in a function that
        // returns a value.
        int id = 0;
        EXPECT_TRUE(dictionary.parameterId(global, QLatin1String(name), id)) << name;
        return id;
    };
    const int dsp1 = idOf("ePID_GLOBAL_DSP1_IDLEDFLAGS");
    {
        // The module reported Global alone.
        QMutexLocker locker(&specifics->parameterMutex);
        // All three DSPs report the value 1, which is the Global bit alone, within a range of 0 to
        // 255. The enclosing block releases the mutex before the window opens.
        for (const char* name :
             {"ePID_GLOBAL_DSP1_IDLEDFLAGS", "ePID_GLOBAL_DSP2_IDLEDFLAGS", "ePID_GLOBAL_DSP3_IDLEDFLAGS"})
            specifics->currentParameters[global][idOf(name)] = Param(1.0f, 0.0f, 0.0f, 255.0f);
    }
    ASSERT_TRUE(open());
    const auto written = [&] {
        QMutexLocker locker(&specifics->parameterMutex);
        // Reads the value the window wrote locally for the first DSP, under the same mutex as the
        // specifics. If nothing was written the result is 0, which matches none of the expected
        // masks.
        return specifics->localParameters.value(global).value(dsp1).toInt();
    };
    auto* globalBox = child<QCheckBox>("checkBoxLEDGlobal");
    ASSERT_TRUE(globalBox->isChecked());
    ASSERT_TRUE(globalBox->isEnabled());
    const char* const others[] = {"checkBoxLEDPowerOn", "checkBoxLEDIdentify", "checkBoxLEDFault",
                                  "checkBoxLEDLimit", "checkBoxLEDClip"};
    for (const char* name : others)
        ASSERT_TRUE(child<QCheckBox>(name)->isEnabled()) << name;
    QTest::mouseClick(child<QCheckBox>("checkBoxLEDPowerOn"), Qt::LeftButton);
    // Global is 1, Power On is 2 and bit six adds 64, so the first click on a reported mask of 1
    // writes 67. Clip then adds 32, which makes 99.
    EXPECT_EQ(written(), 1 | 2 | 64);
    QTest::mouseClick(child<QCheckBox>("checkBoxLEDClip"), Qt::LeftButton);
    EXPECT_EQ(written(), 1 | 2 | 32 | 64);
    QTest::mouseClick(globalBox, Qt::LeftButton);
    // Switching Global off takes away only its own 1, from 99 to 98. The other boxes are disabled
    // but keep their bits, so their states are not lost while Global is off.
    EXPECT_EQ(written(), 2 | 32 | 64) << "the others keep their states in the mask";
    for (const char* name : others)
        EXPECT_FALSE(child<QCheckBox>(name)->isEnabled()) << name;
    // The window goes first, then the shared library is deleted so that the QK5 definition does
    // not reach later tests.
    delete window.data();
    DefinitionLibrary::deleteInstance();
}

TEST_F(DornetWindow, TiltCalibrationAsksUprightFromFirmware1_0_24_0AndFaceUpBefore)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1.0.24.0", "Place QK5 upright, then press OK to calibrate tilt."},
        {"1.0.23.9", "Place QK5 face up, then press OK to calibrate tilt."},
        {nullptr, "Place QK5 face up, then press OK to calibrate tilt."}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.first ? entry.first : "no product record");
        if (entry.first)
            setFirmware(entry.first);
        ASSERT_TRUE(open());
        // Opening the window sends queries of its own; they are cleared so that the frames counted
        // below come from the click.
        drain();
        // Has to exist before the click, because the message box is modal and the click does not
        // return until the box is answered.
        testing::AnsweredBoxes boxes;
        QTest::mouseClick(child<QPushButton>("pushButtonCalibrateTilt"), Qt::LeftButton);
        ASSERT_EQ(boxes.texts, QStringList{QLatin1String(entry.second)});
        EXPECT_EQ(boxes.titles, QStringList{"Calibrate Tilt"});
        const std::vector<SentFrame> frames = drainOf(MANDOLIN_ID_CUSTOM);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].id, MANDOLIN_ID_CUSTOM);
        EXPECT_EQ(frames[0].payload, (std::vector<uint32_t>{13, 2, 0}));
        // Opening again for the same device would return this window, so it is deleted to let the
        // next case start with a new one.
        delete window.data();
    }
}

// Typed tests need a fixture template with the type as its parameter; the test below is then run
// once for each type in the list.
template <typename Specifics>
using GovernorLineWindow = DiagnosticViewFixture<Specifics>;
using QuietTiltLines = ::testing::Types<DanteDeviceSpecificsLosk, DanteDeviceSpecificsMIRT, DanteDeviceSpecificsDrup>;
TYPED_TEST_SUITE(GovernorLineWindow, QuietTiltLines);

TYPED_TEST(GovernorLineWindow, TiltCalibrationSendsTheTiltCommandWithoutAsking)
{
    ASSERT_TRUE(this->open());
    this->drain();
    // No box is expected. Should one appear, it is answered and recorded, so the test fails on the
    // next check instead of hanging in a modal loop.
    testing::AnsweredBoxes boxes;
    // The "template" keyword is required because child is a member template of a dependent base;
    // without it the angle bracket would be parsed as less-than.
    QTest::mouseClick(this->template child<QPushButton>("pushButtonCalibrateTilt"), Qt::LeftButton);
    EXPECT_TRUE(boxes.texts.isEmpty());
    const std::vector<SentFrame> frames = this->drainOf(MANDOLIN_ID_CUSTOM);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].id, MANDOLIN_ID_CUSTOM);
    // The same command as the QK5 sends after its question; only the asking differs between the
    // lines.
    EXPECT_EQ(frames[0].payload, (std::vector<uint32_t>{13, 2, 0}));
}

TEST_F(LoskWindow, TheApiSwitchGoesNestedToTheDanteModuleThenItsStateIsAsked)
{
    setFirmware("1.0.34.0");
    ASSERT_TRUE(open());
    window->show();
    auto* api = child<QCheckBox>("checkBoxVelmaricAPIEnable");
    ASSERT_TRUE(api->isVisible());
    drain();
    // Each change of the box sends two frames, one that sets the state and one that asks for it,
    // so switching on and off makes four. The drain before keeps the window's opening queries out
    // of the count.
    api->setChecked(true);
    api->setChecked(false);
    const std::vector<SentFrame> frames = drainOf(MANDOLIN_ID_NESTED);
    ASSERT_EQ(frames.size(), 4u);
    // The first word holds 1 in its low half and the custom message id in its high half. Then 40
    // with 1 or 0 sets the switch, and 39 without an argument asks for the state.
    const std::vector<std::vector<uint32_t>> payloads = {
        {1u | MANDOLIN_ID_CUSTOM << 16, 40, 1}, {1u | MANDOLIN_ID_CUSTOM << 16, 39},
        {1u | MANDOLIN_ID_CUSTOM << 16, 40, 0}, {1u | MANDOLIN_ID_CUSTOM << 16, 39}};
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].id, MANDOLIN_ID_NESTED) << i;
        EXPECT_EQ(frames[i].payload, payloads[i]) << i;
        EXPECT_NE(frames[i].sequence, 0) << i;
    }
    EXPECT_FALSE(specifics->apiEnabled());
}

TEST_F(LoskWindow, ApiSequenceNumbersSkipZeroWhenTheyWrap)
{
    setFirmware("1.0.34.0");
    ASSERT_TRUE(open());
    drain();
    auto* api = child<QCheckBox>("checkBoxVelmaricAPIEnable");
    std::set<int> sequences;
    // The parity of i flips the box in every round, and a flip sends two frames, so 140 rounds use
    // 280 sequence numbers. That is more than the 255 non-zero values of a byte, so the count must
    // wrap. Draining in each round collects the numbers as they come.
    for (int i = 0; i < 140; ++i) {
        api->setChecked(i % 2 == 0);
        for (const SentFrame& frame : drainOf(MANDOLIN_ID_NESTED))
            sequences.insert(frame.sequence);
    }
    EXPECT_EQ(sequences.count(0), 0u);
    // At most 255 different numbers are possible once zero is left out; more than 200 shows that
    // the sequence really advances and does not repeat a few values.
    EXPECT_GT(sequences.size(), 200u) << "280 numbers wrap past 255";
}

TEST_F(LoskWindow, RebootOfAnAnsweringModuleOpensTheResetDialog)
{
    ASSERT_TRUE(open());
    QString shownLabel;
    // Registered before the click, since the click blocks until the dialog is closed. The label is
    // copied while the dialog is open, and rejecting it ends the test without confirming a reboot.
    testing::whenModal<QDialog>([&](QDialog* dialog) {
        if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("label")))
            shownLabel = label->text();
        dialog->reject();
    });
    QTest::mouseClick(child<QPushButton>("pushButtonReset"), Qt::LeftButton);
    EXPECT_EQ(shownLabel, "Reboot Product-1?");
}

TEST_F(LoskWindow, RebootOfASilentModuleAsksAboutItsDanteDeviceAndNoRebootsNothing)
{
    DanteVersions versions;
    versions.model = QStringLiteral("Brooklyn II");
    device->setVersions(versions);
    ASSERT_TRUE(open());
    // Sets the silent state directly in place of unanswered polls, so the button takes the path of
    // a module that no longer answers: a message box about its Dante device and not the reset
    // dialog.
    specifics->governorSilent = 2;
    drain();
    QString text;
    testing::whenModal<QMessageBox>([&](QMessageBox* box) {
        text = box->windowTitle();
        box->button(QMessageBox::No)->click();
    });
    QTest::mouseClick(child<QPushButton>("pushButtonReset"), Qt::LeftButton);
    EXPECT_EQ(text, "Reboot Product-1's Brooklyn II device?");
    // The Dante module's own reboot request has message id 0, apart from the custom messages meant
    // for the loudspeaker module.
    EXPECT_TRUE(drainOf(0).empty()) << "no Dante reboot request";

    // Without a model name the question falls back to "Dante device". This time Yes is clicked,
    // and exactly one request must go out.
    device->setVersions(DanteVersions());
    testing::whenModal<QMessageBox>([&](QMessageBox* box) {
        text = box->windowTitle();
        box->button(QMessageBox::Yes)->click();
    });
    QTest::mouseClick(child<QPushButton>("pushButtonReset"), Qt::LeftButton);
    EXPECT_EQ(text, "Reboot Product-1's Dante device?");
    EXPECT_EQ(drainOf(0).size(), 1u) << "the Dante module's reboot";
}

TEST_F(LoskWindow, OpeningAgainReturnsTheOpenWindowWithTheNewBinding)
{
    NetworkDanteDevice first;
    NetworkDanteDevice second;
    // Calls the opener directly because open() passes no binding. The result is still kept in the
    // fixture's pointer, so TearDown() can delete the window if a check fails.
    ASSERT_TRUE(window = qobject_cast<DiagnosticViewDialog*>(
                    DiagnosticViewDialog::openForDanteDevice(device, nullptr, &first)));
    EXPECT_EQ(window->binding(), &first);
    // A second call for the same device makes no second window; it replaces the binding of the
    // open one, and the list of open dialogs still holds a single entry.
    EXPECT_EQ(DiagnosticViewDialog::openForDanteDevice(device, nullptr, &second), window.data());
    EXPECT_EQ(window->binding(), &second);
    EXPECT_EQ(DiagnosticViewDialog::openDialogs().count(window.data()), 1);
    EXPECT_FALSE(window->ownBinding()) << "a governor loudspeaker's window makes no binding";
    EXPECT_FALSE(window->isModal());
    // Deleting the window takes it off the list of open dialogs, and does so while both bindings
    // are still alive.
    delete window.data();
    EXPECT_TRUE(DiagnosticViewDialog::openDialogs().isEmpty());
}

TEST_F(LoskWindow, RemovingTheDeviceClosesItsWindow)
{
    ASSERT_TRUE(open());
    // The device leaves the worker's table first, while its name can still be read, so the table
    // holds no pointer to a deleted object. Clearing the fixture's pointer afterwards serves the
    // same end.
    worker->liveTable.remove(device->name());
    delete device;
    device = nullptr;
    // The window is not expected to be gone on return from the delete, so the event loop runs
    // until the QPointer turns null, for five seconds at most.
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return window.isNull(); }, 5000));
}

} // namespace
} // namespace zok
