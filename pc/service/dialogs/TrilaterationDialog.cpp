/*
 * Locates a measurement microphone from the sound delays of three loudspeaker modules. A click on
 * the start button reaches findSmaart, which announces a local port by datagram; the program's
 * handshake on that port leads to a connection, which later clicks reuse. runFindMe then sets the
 * modules' processing aside, lets one module sound at a time, averages its delay, restores
 * everything and solves for the position. Uploads and replies are awaited in nested event loops,
 * so slots run in the middle of a run. The flags running, aborted, uploaded, lastDelay and
 * errorFlag carry their news to the waiting code.
 */
#include "service/dialogs/TrilaterationDialog.h"

#include "acoustics/ModelQueries.h"
#include "assistant/services/FilterT.h"
#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/ParameterNames.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsMIRT.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/queue/ParameterQueue.h"
#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"
#include "measurement/SmaartConnection.h"
#include "measurement/SmaartFrames.h"
#include "measurement/Trilateration.h"
#include "model/Equalizer.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "model/Speaker.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"
#include "win/DebugOutput.h"

#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <algorithm>
#include <cmath>
#include <memory>

// Lets the combo boxes hold node pointers in a QVariant. A value comes back only as the type it
// was stored as, so arrays are cast to BaseNode* before storing and cast down again after reading.
Q_DECLARE_METATYPE(zok::node::BaseNode*)

namespace zok {

namespace {

const char trilaterationForm[] = ":/sonoplexisUiFiles/dialogs/trilaterationDialog/trilaterationDialog.ui";
const char resultName[] = "Find Me Result";
// Where we listen for the measurement program's handshake, and where the
// discovery datagram goes.
const char listenPortKey[] = "smaart/listenPort";
const char discoveryTargetKey[] = "smaart/discoveryTarget";

enum {
    DiscoveryTimeoutMs = 5000,
    HandshakeRounds = 5,
    HandshakeWaitMs = 200,
    TriesPerModule = 3,
    ProgressSteps = 8,
    // How often a wait looks at what it waits for.
    WaitPollMs = 5,
    AllDriverKinds = 7,
    // A reply that gives neither value nor error ends the link's exchange
    // within its own time-outs; the wait for it ends a second later.
    DelayWaitMs = SmaartConnection::ConnectTimeoutMs + SmaartConnection::ReplyTimeoutMs
                  + SmaartConnection::CollectDeadlineMs + 1000
};

// Kinds of the input channel's names.
enum InputKind { GlobalMute = 0, InputMute = 1, PeqBypass = 2, InputGain = 3, DelayEnable = 5, InputPolarity = 6 };
enum InputFilter { HighPass = 0, LowPass = 1 };
enum { FilterEnableField = 0 };
// The outputs the measurement sounds through.
const int measuredOutputs[] = {5, 6};

// Writes a module's parameters by name through the parameter queue; a name
// the product does not define is skipped.
class ModuleWriter
{
public:
    // Collects what a write needs; each of the four pointers may end up null, which usable()
    // reports. The queue is the one current at construction, so a writer is made for each use and
    // not kept.
    ModuleWriter(LineArrayItem* module, DanteDeviceSpecifics* specifics)
        : queue(ParameterQueue::current()), node(module->networkDevice()),
          device(dynamic_cast<ZOKDeviceParameterInterface*>(specifics)),
          dictionary(loudspeakerParameters(DefinitionLibrary::instance()->findByIdent(module->productId())))
    {
    }

    bool usable() const { return queue && node && device && dictionary; }
    // This and specifics() dereference their pointers, so usable() must have returned true first.
    const LoudspeakerParameterFile& names() const { return *dictionary; }
    ZOKDeviceParameterInterface& specifics() const { return *device; }

    void input(int kind, double value)
    {
        write(value, [&](int& group, int& id, Param& definition) {
            return device->inputParameter(*dictionary, kind, group, id, definition);
        });
    }
    void inputFilter(int filter, bool on)
    {
        write(on ? 1.0 : 0.0, [&](int& group, int& id, Param& definition) {
            return device->inputFilterParameter(*dictionary, FilterEnableField, filter, group, id, definition);
        });
    }
    void outputMute(int output, bool on)
    {
        write(on ? 1.0 : 0.0, [&](int& group, int& id, Param& definition) {
            return device->outputMuteParameter(*dictionary, output, group, id, definition);
        });
    }
    void values(const ZOKDeviceParameterInterface::TargetParameterMap& parameters)
    {
        if (!parameters.isEmpty())
            queue->queueUpload(node, parameters);
    }

private:
    // The value in the definition's own type, so that its limits hold.
    void write(double value, const std::function<bool(int&, int&, Param&)>& resolve)
    {
        // resolve looks up the address and definition of a parameter and returns false for one
        // that is not defined. It runs only after usable(), because its lambda dereferences the
        // device and the dictionary. The value then takes the definition's type: 1.0 becomes 1.0f,
        // 1 or true, and an integer is rounded, not cut off.
        int group = 0;
        int id = 0;
        Param definition;
        if (!usable() || !resolve(group, id, definition))
            return;
        switch (definition.value().kind()) {
        case ParamValue::FloatTag:
            definition.setFloat(float(value));
            break;
        case ParamValue::IntTag:
            definition.setInt(uint32_t(std::llround(value)));
            break;
        case ParamValue::BoolTag:
            definition.setBool(value != 0.0);
            break;
        }
        queue->queueUpload(node, group, id, definition);
    }

    ParameterQueue* queue;
    NetworkDanteDevice* node;
    ZOKDeviceParameterInterface* device;
    const LoudspeakerParameterFile* dictionary;
};

bool isMirt(const DanteDeviceSpecifics* specifics)
{
    return dynamic_cast<const DanteDeviceSpecificsMIRT*>(specifics) != nullptr;
}

// A column inside a group takes the group's equalizer.
Equalizer* arrayEqualizer(const LineArrayItem* module)
{
    // Climbs to the nearest array above the module and looks one level further for a group. A
    // module under no array yields null, which callers must handle.
    for (node::BaseNode* node = module->parent(); node; node = node->parent()) {
        auto* array = dynamic_cast<AbstractLineArray*>(node);
        if (!array)
            continue;
        if (auto* outer = dynamic_cast<AbstractLineArray*>(array->parent()))
            return outer->equalizer();
        return array->equalizer();
    }
    return nullptr;
}

// Unlike arrayEqualizer this looks at the direct parent alone and gives null for another kind of
// node.
LineArray* moduleArray(const LineArrayItem* module)
{
    return dynamic_cast<LineArray*>(module->parent());
}

// Six significant digits: 12.3456789 is shown as 12.3457.
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

QString pointText(double x, double y, double z)
{
    return QLatin1String("{") + number(x) + QLatin1Char(',') + number(y) + QLatin1Char(',') + number(z)
           + QLatin1Char('}');
}

} // namespace

// If the form cannot be loaded, form_ stays null and exec() returns Rejected at once.
TrilaterationDialog::TrilaterationDialog(QWidget* parent, Model* model) : QObject(parent), model(model)
{
    form_ = qobject_cast<QDialog*>(loadForm(QLatin1String(trilaterationForm), parent));
    if (!form_)
        return;
    prepareDialogWindow(form_, theme::darkTitleBar);
    // Takes the widget class from the member pointer itself. The members are used below without a
    // test, so the form must hold a widget of that class under each name.
    const auto child = [this](auto*& widget, const char* name) {
        widget = form_->findChild<std::remove_reference_t<decltype(*widget)>*>(QLatin1String(name));
    };
    child(startButton, "startButton");
    child(nameLineEdit, "nameLineEdit");
    child(progressBar, "progressBar");
    child(debugGroupBox, "debugGroupBox");
    child(column1ComboBox, "column1ComboBox");
    child(column2ComboBox, "column2ComboBox");
    child(speakerLineEdits[0], "speaker1LineEdit");
    child(speakerLineEdits[1], "speaker2LineEdit");
    child(speakerLineEdits[2], "speaker3LineEdit");
    child(location1LineEdit, "location1LineEdit");
    child(location2LineEdit, "location2LineEdit");
    child(finalLocationLineEdit, "finalLocationLineEdit");

    // Only arrays inside a group are offered, and both lists get the same entries.
    for (LineArray* array : findLineArrays(model)) {
        if (!dynamic_cast<LineArrayGroup*>(array->parent()))
            continue;
        const QString name = QString::fromUtf8(array->name().c_str());
        const QVariant data = QVariant::fromValue(static_cast<node::BaseNode*>(array));
        column1ComboBox->addItem(name, data);
        column2ComboBox->addItem(name, data);
    }
    // Both lists start on the same first array, so the user has to change one of them before
    // chooseModules accepts the pair. An empty list has no current entry.
    column1ComboBox->setCurrentIndex(column1ComboBox->count() > 0 ? 0 : -1);
    column2ComboBox->setCurrentIndex(column2ComboBox->count() > 0 ? 0 : -1);

    connect(startButton, &QPushButton::clicked, this, &TrilaterationDialog::findSmaart);
    // The debug rows must be shown or hidden before the height is worked out below, since hidden
    // widgets take no room in the layout.
    debugGroupBox->setVisible(isInternalMode());
    // At the form's width it is never shorter than its contents need: the wrapped
    // instructions and, in internal mode, the six debug rows would squeeze.
    QLayout* layout = form_->layout();
    const int width = form_->width();
    const int needed = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                   : layout->totalMinimumSize().height();
    const QSize least(form_->minimumWidth(), std::max(form_->minimumHeight(), needed));
    if (!isInternalMode()) {
        form_->setFixedSize(least);
    } else {
        form_->setMinimumSize(least);
        form_->resize(form_->size().expandedTo(least));
    }
    // Closing the form in the middle of a run only sets a flag. The run sees it at its next check,
    // restores the modules and unwinds; when it was started from the form's own event loop, exec()
    // returns after that.
    connect(form_, &QDialog::finished, this, [this] {
        if (running)
            aborted = true;
    });
}

TrilaterationDialog::~TrilaterationDialog()
{
    // The connection's destructor stops its thread and waits for it.
    delete connection;
    delete form_;
}

int TrilaterationDialog::exec()
{
    return form_ ? form_->exec() : QDialog::Rejected;
}

// Called while measureDelay waits; storing the value is what ends that wait, as -1.0 stands for no
// reply yet.
void TrilaterationDialog::result(const double& delay)
{
    lastDelay = delay;
}

// The detail goes to the debug output; the user gets the general message of runFindMe.
void TrilaterationDialog::error(int, const QString& text)
{
    errorFlag = true;
    win::outputDebugString(QStringLiteral("\n Error: ") + text);
}

// Only the arrival of a report counts: waitForParamSent looks for a non-null pointer and then
// clears it.
void TrilaterationDialog::paramSent(NetworkDanteDevice* device, bool)
{
    uploaded = device;
}

// With a connection from an earlier click the search is skipped. A click while the search is still
// going on ends at listen(), which fails on a server that already listens.
void TrilaterationDialog::findSmaart()
{
    if (connection) {
        runFindMe();
        return;
    }
    if (!server)
        server = new QTcpServer(this);
    QSettings* settings = WorkspaceSettings::instance()->settings;
    const quint16 port = quint16(settings->value(QLatin1String(listenPortKey), smaart::defaultPort).toUInt());
    // Only this machine: whoever answers the discovery names the host the
    // requests then go to.
    if (!server->listen(QHostAddress::LocalHost, port))
        return;
    // A search can be repeated after a time-out, so unique connections are needed to keep the slot
    // from running twice for one event. The server and the timer share the slot, which tells them
    // apart by sender().
    connect(server, &QTcpServer::newConnection, this, &TrilaterationDialog::initSmaartConnection,
            Qt::UniqueConnection);
    connect(&timer, &QTimer::timeout, this, &TrilaterationDialog::initSmaartConnection, Qt::UniqueConnection);
    timer.setSingleShot(true);
    timer.start(DiscoveryTimeoutMs);

    const QString target = settings->value(QLatin1String(discoveryTargetKey),
                                           QStringLiteral("127.0.0.1:%1").arg(smaart::defaultPort))
                               .toString();
    // The setting has the form address:port. QHostAddress does not resolve names, so the first
    // part must be a numeric address, and since the text is split at the first colon it must be
    // IPv4.
    const QHostAddress host(target.section(QLatin1Char(':'), 0, 0));
    const quint16 targetPort = quint16(target.section(QLatin1Char(':'), 1).toUInt());
    QUdpSocket discovery;
    // Sends the port the server really got, which also holds when the setting is 0 and the system
    // picks one.
    discovery.writeDatagram(smaart::discoveryDatagram(server->serverPort()), host, targetPort);
}

void TrilaterationDialog::initSmaartConnection()
{
    // Closing the server after the time-out lets the next click listen again.
    if (sender() == &timer) {
        tell(QMessageBox::Warning, tr("Connection timed out"),
             tr("Sonoplexis failed to connect to Smaart. Please verify that Smaart is running")
                 + tr(" on this machine and General -> API is enabled."));
        server->close();
        return;
    }
    if (!server)
        return;
    // An answer has come, so the time-out must not report a failure during the steps below.
    timer.stop();
    std::unique_ptr<QTcpSocket> peer(server->nextPendingConnection());
    if (!peer)
        return;
    // A pending socket is a child of the server; detaching it leaves the unique_ptr as its one
    // owner.
    peer->setParent(nullptr);
    if (!peer->peerAddress().isLoopback()) {
        server->close();
        return;
    }
    const QString host = peer->peerAddress().toString();
    QByteArray handshake;
    // The handshake may arrive in pieces, so each round asks only for the bytes still missing.
    // Five rounds of 200 ms limit this blocking wait to about a second.
    for (int round = 0; round < HandshakeRounds && handshake.size() < smaart::handshakeSize; ++round) {
        peer->waitForReadyRead(HandshakeWaitMs);
        handshake += peer->read(smaart::handshakeSize - handshake.size());
    }
    server->close();
    // A handshake that cannot be read leaves connection null, so the next click searches again.
    quint16 apiPort = 0;
    if (!smaart::handshakePort(handshake, apiPort))
        return;
    connection = new SmaartConnection(this, host, nameLineEdit->text(), apiPort);
    connect(connection, &SmaartConnection::result, this, &TrilaterationDialog::result);
    connect(connection, &SmaartConnection::error, this, &TrilaterationDialog::error);
    listenForUploads();
    runFindMe();
}

// May be called repeatedly: the unique connection adds nothing for a queue that is already
// connected, and without a queue nothing happens.
void TrilaterationDialog::listenForUploads()
{
    if (ParameterQueue* queue = ParameterQueue::current())
        connect(queue, &ParameterQueue::paramsUploaded, this, &TrilaterationDialog::paramSent, Qt::UniqueConnection);
}

// Maps each module of the model to the specifics of its device. Bindings without a name, without a
// known device or not placed under a module are left out, so a module found in the map can be
// written to.
TrilaterationDialog::DeviceMap TrilaterationDialog::boundDevices() const
{
    DeviceMap devices;
    DanteManager* manager = DanteManager::instance();
    for (NetworkDanteDevice* binding : node::findDescendants<NetworkDanteDevice>(model)) {
        if (binding->name().empty())
            continue;
        DanteDevice* device = manager->getDevice(QString::fromLatin1(binding->name().c_str()));
        auto* module = dynamic_cast<LineArrayItem*>(binding->parent());
        if (device && device->specifics() && module)
            devices[module] = device->specifics();
    }
    return devices;
}

bool TrilaterationDialog::chooseModules(const DeviceMap& devices, LineArrayItem* modules[3])
{
    const auto column = [](QComboBox* list) {
        return dynamic_cast<LineArray*>(list->currentData().value<node::BaseNode*>());
    };
    LineArray* columns[2] = {column(column1ComboBox), column(column2ComboBox)};
    // Two empty lists also end here, because both columns are then null and compare equal.
    if (columns[0] == columns[1]) {
        tell(QMessageBox::Warning, tr("Insufficient columns"),
             tr("Please pick two different columns to use for trilateration."));
        return false;
    }
    std::vector<LineArrayItem*> sequence;
    for (LineArray* array : columns) {
        if (!array)
            continue;
        const std::vector<LineArrayItem*>& items = array->items();
        // Takes the first module with a device from the top of the list and then the last one from
        // its end. A column with a single such module contributes it twice.
        for (auto item = items.begin(); item != items.end(); ++item) {
            if (devices.count(*item)) {
                sequence.push_back(*item);
                break;
            }
        }
        for (auto item = items.rbegin(); item != items.rend(); ++item) {
            if (devices.count(*item)) {
                sequence.push_back(*item);
                break;
            }
        }
    }
    // Keeps the first three different modules. If column A offers only A2 and column B offers B1
    // and B4, the sequence A2, A2, B1, B4 gives A2, B1 and B4. If both offer two, the last one of
    // the second column is left over.
    int chosen = 0;
    for (LineArrayItem* module : sequence) {
        if (chosen < 3 && std::find(modules, modules + chosen, module) == modules + chosen)
            modules[chosen++] = module;
    }
    if (chosen < 3) {
        tell(QMessageBox::Warning, tr("Insufficient devices"),
             tr("The two columns provided do not have a total of three or more online devices.")
                 + tr(" To use this feature you must have a minimum of three available devices (two in one "
                      "column, one in the other). Please verify your devices are connected and assigned."));
        return false;
    }
    return true;
}

// running keeps a second run from starting while this one waits in a nested event loop. Once it is
// set, each way out has to pass through finishRun; that is why the modules are chosen before it.
void TrilaterationDialog::runFindMe()
{
    if (running || !connection)
        return;
    const DeviceMap devices = boundDevices();
    LineArrayItem* modules[3] = {};
    if (!chooseModules(devices, modules))
        return;
    // The document's queue may have come since the handshake.
    listenForUploads();
    running = true;
    aborted = false;
    // Starting a thread that is already running does nothing, so a later run can use the same
    // connection.
    connection->start(QThread::InheritPriority);
    progressBar->setEnabled(true);
    startButton->setEnabled(false);

    setMeasurementDsp(true, modules, devices);
    setProgress(1);
    for (LineArrayItem* module : modules)
        setModuleMuted(module, devices, true);
    tell(QMessageBox::Information, tr("System Muting..."), tr("The system is now muted.\nPlease verify and click OK."));

    double delays[3] = {0.0, 0.0, 0.0};
    // Each pass lets one module sound and mutes the others. The passes report steps 2 and 3, 4 and
    // 5, then 6 and 7; step 1 was the preparation and step 8 is the restored system.
    for (int i = 0; i < 3 && !aborted; ++i) {
        setModuleMuted(modules[i], devices, false);
        setProgress(2 + 2 * i);
        if (i == 0)
            tell(QMessageBox::Information, tr("System Unmuting..."),
                 tr("One device is unmuted.\nSet your mixer level accordingly.\nClick OK to proceed."));
        // The message box and the waits process events, so the form may have been closed since the
        // loop's own check.
        if (aborted)
            break;
        if (!measureDelay(delays[i])) {
            tell(QMessageBox::Warning, QStringLiteral("Error"),
                 QStringLiteral("A network error occurred. Please confirm Smaart is connected."));
            restoreAndFinish(modules, devices);
            return;
        }
        setProgress(3 + 2 * i);
    }
    // An aborted run still has to give the modules their mutes and processing back.
    if (aborted) {
        restoreAndFinish(modules, devices);
        return;
    }

    tell(QMessageBox::Information, tr("System restoring..."),
         tr("Click OK to re-apply DSP settings\nand unmute the system."));
    restoreMutes(devices);
    setMeasurementDsp(false, modules, devices);
    setProgress(ProgressSteps);

    Point3D location;
    // Checked once more because restoring also waits: a form closed during it gets no microphone.
    if (!aborted && solveLocation(location, delays, modules)) {
        auto* microphone = new SpotMeasure(model->venue(), QString::fromLatin1(resultName));
        // The solved location is a thousandth of the model's scale, so 2.5 becomes 2500;
        // solveLocation divides model positions by the same 1000 for its text.
        microphone->setPosition(location * 1000.0f);
        microphone->setMovementLocked(true);
        microphone->notifyChanged(false, false);
        model->venue()->addSpotMeasure(microphone);
        tell(QMessageBox::Information, QStringLiteral("Success"),
             tr("Find Me complete. A microphone with name \"Find Me Result\"")
                 + tr(" has been added to your venue. If you have sent array parameters to your")
                 + tr(" devices you will need to resend them."));
    } else if (!aborted) {
        tell(QMessageBox::Warning, QStringLiteral("Failed"),
             tr("Find Me failed. Please verify that your devices are configured ")
                 + tr("correctly and you are using the correct Smaart measurement name."));
    }
    finishRun();
}

bool TrilaterationDialog::measureDelay(double& delay)
{
    double sum = 0.0;
    int counted = 0;
    for (int attempt = 0; attempt < TriesPerModule; ++attempt) {
        connection->requestDelay();
        const bool answered = waitUntil([this] { return lastDelay != -1.0 || errorFlag; }, DelayWaitMs);
        if (errorFlag || !answered) {
            // Both fields are reset here, or the next request would take the old error or reply
            // for its own.
            errorFlag = false;
            lastDelay = -1.0;
            return false;
        }
        if (lastDelay != 0.0) {
            sum += lastDelay;
            ++counted;
        }
        lastDelay = -1.0;
    }
    delay = counted > 0 ? sum / counted : 0.0;
    return true;
}

// The way out of a run that stops early; it solves nothing and adds no microphone.
void TrilaterationDialog::restoreAndFinish(LineArrayItem* const modules[3], const DeviceMap& devices)
{
    restoreMutes(devices);
    setMeasurementDsp(false, modules, devices);
    setProgress(ProgressSteps);
    finishRun();
}

void TrilaterationDialog::finishRun()
{
    progressBar->setValue(0);
    progressBar->setEnabled(false);
    startButton->setEnabled(true);
    running = false;
}

void TrilaterationDialog::setProgress(int step)
{
    // 0.125 is one of the eight steps: step 3 gives 37.5, cut to 37, and step 8 gives 100.
    progressBar->setValue(int(step * 0.125 * 100));
}

// Writes to all devices in the map and not just to the given module. Unmuting lets that module
// sound and mutes the rest; muting silences all of them, whichever module is given.
bool TrilaterationDialog::setModuleMuted(LineArrayItem* module, const DeviceMap& devices, bool mute)
{
    if (!ParameterQueue::current())
        return false;
    for (const auto& [entry, specifics] : devices) {
        if (isMirt(specifics)) {
            ModuleWriter writer(entry, specifics);
            const bool sounds = entry == module && !mute;
            // The global mute is taken off in either case, so the input mute alone decides whether
            // the module sounds.
            writer.input(GlobalMute, 0.0);
            writer.input(InputMute, sounds ? 0.0 : 1.0);
        }
        waitForParamSent();
        win::outputDebugString(mute ? "TrilaterationDialog: Muted device\n" : "TrilaterationDialog: Unmuted device\n");
    }
    pause(pauses_.muteSettleMs);
    return true;
}

// Takes the mutes from the model and not from what the devices had before the run. A module
// without a speaker or equalizer is unmuted.
void TrilaterationDialog::restoreMutes(const DeviceMap& devices)
{
    for (const auto& [entry, specifics] : devices) {
        if (isMirt(specifics)) {
            ModuleWriter writer(entry, specifics);
            const Equalizer* own = entry->speaker() ? entry->speaker()->equalizer() : nullptr;
            writer.input(GlobalMute, 0.0);
            writer.input(InputMute, own && own->isMuted() ? 1.0 : 0.0);
        }
        waitForParamSent();
    }
    pause(pauses_.muteSettleMs);
}

// With measuring set, takes the processing of the three modules out of the signal path; without
// it, writes back the state the model describes. Both directions go through the same statements,
// so a parameter changed for the measurement is also covered by the restore.
void TrilaterationDialog::setMeasurementDsp(bool measuring, LineArrayItem* const modules[3],
                                            const DeviceMap& devices)
{
    for (int i = 0; i < 3; ++i) {
        const auto found = devices.find(modules[i]);
        if (found == devices.end() || !isMirt(found->second))
            continue;
        ModuleWriter writer(modules[i], found->second);
        const Equalizer* equalizer = arrayEqualizer(modules[i]);
        if (writer.usable()) {
            // on also guarantees that equalizer is not null, which the gain and polarity lines
            // below rely on.
            const bool on = equalizer && equalizer->isEnabled();
            const int outputs = writer.specifics().driverCount(AllDriverKinds);
            // Outputs count from 1. With eight of them, 1 to 4, 7 and 8 are muted for the
            // measurement and unmuted afterwards, while 5 and 6 are not touched here.
            for (int output = 1; output <= outputs; ++output) {
                if (output != measuredOutputs[0] && output != measuredOutputs[1])
                    writer.outputMute(output, measuring);
            }
            for (int output : measuredOutputs)
                writer.values(DanteDeviceSpecificsYub::outputProcessingParameters(!measuring, output, writer.names()));
            eq_data::FilterT key;
            bool filterOn = false;
            int type = 0;
            int slope = 0;
            if (equalizer && equalizer->findFilterKey(eq_data::FilterT(eq_data::HPF, 0, 0), 0, &key)) {
                const int subtype = equalizer->filterSubtype(key);
                // Only the return value matters here: it tells whether the product knows this
                // filter. The three values it fills in are not used further.
                if (writer.specifics().crossoverFilterValues(filterOn, type, slope, HighPass, subtype,
                                                             writer.names())) {
                    // Both filters come back only for a subtype other than 0 and an enabled
                    // equalizer; while measuring they are off.
                    const bool restored = !measuring && subtype != 0 && on;
                    writer.inputFilter(HighPass, restored);
                    writer.inputFilter(LowPass, restored);
                }
            }
            // A disabled equalizer is restored as bypassed, with gain 0 and normal polarity,
            // although it may hold other values.
            writer.input(PeqBypass, measuring || !on ? 1.0 : 0.0);
            writer.input(InputGain, !measuring && on ? double(equalizer->gain()) : 0.0);
            // A delay set in the module would add to the time being measured.
            writer.input(DelayEnable, measuring ? 0.0 : 1.0);
            writer.input(InputPolarity, !measuring && on && equalizer->isInverted() ? 1.0 : 0.0);
            ZOKDeviceParameterInterface::TargetParameterMap crossovers;
            DanteDeviceSpecificsYub::crossoverProcessingParameters(crossovers, !measuring, writer.names());
            writer.values(crossovers);
        }
        waitForParamSent();
        pause(pauses_.dspSettleMs);
    }
}

void TrilaterationDialog::waitForParamSent()
{
    // The result is ignored on purpose of the flow: without a report the run goes on after
    // uploadReportMs. Clearing the pointer makes the next wait need a new report.
    waitUntil([this] { return uploaded != nullptr; }, pauses_.uploadReportMs);
    uploaded = nullptr;
}

bool TrilaterationDialog::solveLocation(Point3D& location, const double delays[3], LineArrayItem* const modules[3])
{
    // Gives the distances for the debug rows: a delay of 10 at a speed of 343 is shown as 10 * 343
    // / 1000 = 3.43.
    const double c = speedOfSound(model->venue()->temperature());
    Point3D positions[3];
    for (int i = 0; i < 3; ++i) {
        LineArray* array = moduleArray(modules[i]);
        // A module not directly under a column gets a default position.
        positions[i] = array ? array->itemPosition(modules[i], true) : Point3D();
        const double x = double(positions[i].x / 1000.0f);
        const double y = double(positions[i].y / 1000.0f);
        const double z = double(positions[i].z / 1000.0f);
        speakerLineEdits[i]->setText(modules[i]->productDisplayName() + QLatin1String(" - Location: ")
                                     + pointText(x, y, z) + QLatin1String(" - Delay: ") + number(delays[i])
                                     + QLatin1String(" - Distance: ") + number(delays[i] * c / 1000.0));
    }
    // The speaker rows are filled before this, so they show the inputs even when no location is
    // found.
    const bool solved = locateFromDelays(positions, delays, model->venue()->temperature(), location);
    finalLocationLineEdit->setText(modules[2]->productDisplayName() + QLatin1String("Computed mic location: ")
                                   + pointText(location.x, location.y, location.z));
    return solved;
}

// Waits without freezing the window: events are processed meanwhile, which is how the awaited
// signals reach their slots. The condition is tested first, then every 5 ms until it holds or the
// time is up. Slots can change the dialog's state during the wait, so callers have to check
// aborted again; aborting does not shorten a wait.
bool TrilaterationDialog::waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QTimer poll;
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    deadline.start(timeoutMs);
    poll.start(WaitPollMs);
    loop.exec();
    // Tested once more, so a condition met just as the time ran out still counts.
    return condition();
}

void TrilaterationDialog::pause(int ms)
{
    // A condition that never holds makes the wait last its full time while events are still
    // processed, unlike a sleep.
    waitUntil([] { return false; }, ms);
}

void TrilaterationDialog::tell(int icon, const QString& title, const QString& text)
{
    // After the form was closed the run still has to restore the modules; this keeps it from
    // opening message boxes on the way.
    if (aborted || !form_)
        return;
    showThemedMessageBox(QMessageBox::Icon(icon), title, text, QMessageBox::Ok, form_);
}

} // namespace zok
