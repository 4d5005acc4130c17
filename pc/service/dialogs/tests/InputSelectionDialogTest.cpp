// The array input selection driven as a user would, over demo modules and sources
// in the Dante manager's live table. What the workers send to the modules is read
// from the ConMon queue and refused as a loudspeaker would refuse it, so that
// every worker ends at once.
#include "service/dialogs/InputSelectionDialog.h"

#include "devices/dante/DanteRoutingInfo.h"
#include "devices/dante/DanteRxChannel.h"
#include "devices/dante/DanteTxChannel.h"
#include "devices/dante/DanteVersions.h"
#include "devices/dante/ZOKDeviceParameterInterface.h"
#include "devices/dante/tests/yub/YubTestSupport.h"
#include "network/tests/manager/ParameterManagerFixture.h"
#include "resources/Resources.h"
#include "testing/QtTextPrinters.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace zok {
namespace {

using testing::runEventLoopUntil;

// Named arrays, because a string literal cannot be a template argument; InselModule takes its
// product name and model from them.
inline constexpr char inselCabinet[] = "DEMO-SUB18";
inline constexpr char inselNetName[] = "INSEL-NET";
inline constexpr char inselNetModel[] = "INSELNET";
inline constexpr char inselBothName[] = "INSEL-BOTH";
inline constexpr char inselBothModel[] = "INSELBTH";
inline constexpr char inselCaseName[] = "INSEL-CASE";
inline constexpr char inselCaseModel[] = "INSELCAS";

// Governor loudspeakers of the test's own products, whose unanswered polls the test
// sets.
template <const char* ProductName, const char* Model>
class InselModule : public YubProductClass<InselModule<ProductName, Model>, DanteDeviceSpecificsLosk>
{
public:
    // The product class is given InselModule itself as its template argument, so these two
    // constants are how a product tells it apart from the others. Each pair of name and model
    // makes a type of its own.
    static constexpr const char* ModelText = Model;
    static constexpr const char* Name = ProductName;

    // Returns the number the test has set instead of counting polls. With 0 the module counts as
    // answering; the tests set 2 to have it listed as unresponsive.
    int governorSilentCount() override { return silent; }
    int silent = 0;
};
using NetModule = InselModule<inselNetName, inselNetModel>;

// Gives one enumeration as dictionary text, with the labels in the order passed. {{"net1", 4}}
// becomes an EnumValue labelled net1 with the content 4.
QString inselEnum(const char* type, const std::vector<std::pair<const char*, int>>& labels)
{
    QString text = QStringLiteral("<EnumType type='%1'>").arg(QLatin1String(type));
    for (const auto& [label, value] : labels)
        text += QStringLiteral("<EnumValue label='%1'>%2</EnumValue>").arg(QLatin1String(label)).arg(value);
    return text + QStringLiteral("</EnumType>");
}

// A dictionary with the enumerations and the input source parameter.
QString inselDictionary(const QString& enums)
{
    // The enumerations go into the table "enum", and audiosrc takes values from 0 to 5, which
    // leaves room for net1's 4. The global idledflags parameter, 0 to 63, is what the LED test
    // reads back.
    return "<LoudspeakerDefinitions><Table name='enum'>" + enums
           + "</Table><Device type='speaker'><Segment name='Global'>"
             "<Param name='mute' format='bool' default='false' min='false' max='true'/>"
             "<Param name='idledflags' format='int' default='0' min='0' max='63'/>"
             "<Param name='tilty' format='float' default='0' min='0' max='360'/></Segment>"
             "<Segment name='Snapshot'><Channel name='input' type='input' instances='1'>"
             "<Param name='audiosrc' format='int' default='0' min='0' max='5'/>"
             "</Channel></Segment></Device></LoudspeakerDefinitions>";
}

// The value words of the input source writes queued for a device.
struct QueuedWrite
{
    // The device is kept by name, since the queue holds names; a reader looks it up again and may
    // find it gone.
    QString device;
    yubtest::SentFrame frame;
};

// Copies the queue under its mutex, as workers add to it from their own side, and decodes each
// body. Nothing is taken out: the messages stay in place for later calls, and the index kept in
// refused relies on that.
std::vector<QueuedWrite> queuedWrites(DanteManager::PrivateImpl& worker)
{
    QMutexLocker locker(&worker.queueMutex);
    std::vector<QueuedWrite> writes;
    for (const CmcMessage* message = worker.context.messageList; message; message = message->next)
        writes.push_back({QString::fromLatin1(message->deviceName),
                          yubtest::decodeSent(yubtest::Bytes(message->body, message->body + message->length))});
    return writes;
}

// Copies the queued routing tasks under their mutex as plain lists that a test can compare. The
// kind comes first, then the task's texts: a subscription of Net-1 to a channel "Stage" of "Desk"
// reads subscribe, Net-1, In 1, Stage, Desk. Whatever is not a subscription is called "flow".
std::vector<QStringList> inselRoutingTasks(DanteManager::PrivateImpl& worker)
{
    QMutexLocker locker(&worker.taskMutex);
    std::vector<QStringList> tasks;
    for (const auto& task : worker.taskQueue) {
        QStringList texts(std::begin(task.texts), std::end(task.texts));
        texts.prepend(task.kind == DanteManager::PrivateImpl::DanteTask::Subscribe ? "subscribe" : "flow");
        tasks.push_back(texts);
    }
    return tasks;
}

// Sets up products, modules and sources, and follows a choice from the form to the network. A test
// adds modules and sources, binds an array to them, runs the dialog, and checks the bindings
// first. After an accepted dialog, workers queue parameter writes and routing tasks on their own
// time, so those are waited for. Each write has to be refused through refuseUntil(), or its worker
// goes on waiting for an answer.
class InputSelectionDialogTest : public pmtest::ManagerFixture
{
protected:
    static void SetUpTestSuite() { initSonoplexisResources(); }

    void SetUp() override
    {
        // The base comes first, as the lines below use its manager.
        ManagerFixture::SetUp();
        // net1 is listed first although its value is the highest, so a test that expects analog1,
        // analog2, net1 shows that the modes do not simply follow the dictionary.
        dictionarytest::writeProduct(QLatin1String(inselNetName),
                                     inselDictionary(inselEnum("inputsource", {{"net1", 4}, {"analog1", 0},
                                                                               {"analog2", 1}})));
        // "audio_mode" sorts before "inputsource" and wins.
        dictionarytest::writeProduct(QLatin1String(inselBothName),
                                     inselDictionary(inselEnum("inputsource", {{"analog1", 0}, {"net1", 4}})
                                                     + inselEnum("audio_mode", {{"manual", 0}, {"auto", 2}})));
        // "Net1" with a capital letter, to tell the places that compare with regard to case from
        // those that do not.
        dictionarytest::writeProduct(QLatin1String(inselCaseName),
                                     inselDictionary(inselEnum("inputsource", {{"analog", 0}, {"Net1", 4}})));
        // Dropped after the products are written, so that the new instance is made when they
        // exist. The assertion stops the setup if the product was not picked up.
        DefinitionLibrary::deleteInstance();
        DefinitionLibrary* library = DefinitionLibrary::instance();
        ASSERT_TRUE(library->findByIdent(QLatin1String(inselNetName)));
        // The demo subwoofer stacks on itself; networked, each of its items is bound.
        ZokDefinitionFile networked = *library->findByIdent(QLatin1String(inselCabinet));
        // Only the copy is changed; it is then added to the library under the same ident, which is
        // the one mainArray() uses.
        networked.networkData = std::make_unique<NetworkData>();
        library->addDefinition(networked);
        // Stored atomically with release order: a thread that loads the flag with acquire order
        // and sees 1 also sees the setup done before it.
        __atomic_store_n(&dante->worker()->context.running, 1u, __ATOMIC_RELEASE);
    }

    void TearDown() override
    {
        // Workers still waiting for an answer get refused, so none outlives the manager.
        refuseUntil([] { return false; }, 300);
        ManagerFixture::TearDown();
    }

    // A module with receive channel "In 1".
    template <class Product = NetModule>
    DanteDevice* addModule(const QString& name)
    {
        // The device is made through the fixture with the product's own specifics, which the tests
        // reach later through specifics().
        DanteDevice* device = addDevice(name, Product());
        auto* input = new DanteRxChannel;
        input->name = QStringLiteral("In 1");
        // Any status other than 0 would serve: the steerable test expects it to be 0 once a source
        // has been assigned.
        input->subscriptionStatus = 9;
        device->setRxChannels({input});
        // The channel is still owned here after the call and is deleted here; the tests read the
        // device's channels through rxChannels().
        delete input;
        return device;
    }

    // A transmitter of the maker, with the channels given as (id, name, label);
    // no label for an empty one.
    DanteDevice* addSource(const QString& name, const QString& maker,
                           const std::vector<std::tuple<quint32, QString, QString>>& channels, quint64 makerId = 0,
                           quint32 model = 0)
    {
        // The id is the name with "id-" before it, so a binding that stored one in place of the
        // other is noticed.
        auto* device = new DanteDevice(name, name, QStringLiteral("id-") + name);
        std::vector<DanteTxChannel*> list;
        for (const auto& [id, channelName, label] : channels) {
            auto* channel = new DanteTxChannel;
            channel->id = id;
            channel->name = channelName;
            if (!label.isEmpty())
                channel->appendLabel(new DanteLabel(label));
            list.push_back(channel);
        }
        device->setTxChannels(list);
        // The channels made above are still owned here.
        qDeleteAll(list);
        DanteManfVersions versions;
        versions.manufacturer = maker;
        versions.manufacturerId = makerId;
        versions.modelId = model;
        device->setManfVersions(versions);
        // Put straight into the live table under its name, with no discovery. The form finds its
        // sources there, and a test that lets a source go removes it by the same key.
        dante->worker()->liveTable.insert(name, device);
        return device;
    }

    // The source's channel carried in a multicast flow.
    static void carryMulticast(DanteDevice* source, quint32 channel)
    {
        // One multicast flow with a single slot. The channel is given by its id, not by its place
        // in the list: carryMulticast(desk, 2) marks the channel with id 2, "Out2".
        DanteRoutingInfo routing;
        DanteRoutingTxFlow flow;
        flow.id = 1;
        flow.multicast = true;
        flow.slotChannels = {channel};
        routing.flows.push_back(flow);
        source->setRoutingInfo(routing);
    }

    // An array "Main" of one demo subwoofer per device, each bound to it; a null device
    // leaves its item unbound, a text binds it to an id nobody has.
    LineArray* mainArray(const std::vector<DanteDevice*>& devices, const QStringList& absentIds = {})
    {
        // Bound items come first, then those with absent ids. mainArray({silent}, {"gone-1",
        // "gone-2"}) gives three items: item 0 bound to the module, items 1 and 2 to ids that no
        // device has. The form counts from 1, so its texts call them Main 1 to Main 3.
        auto* array = new LineArray();
        array->setName("Main");
        document->addArray(array);
        const int count = int(devices.size() + size_t(absentIds.size()));
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(array->addItemForProduct(QLatin1String(inselCabinet), -1, false, false));
        int item = 0;
        // The item number advances for a null device too, so an unbound item keeps its place in
        // the array.
        for (DanteDevice* device : devices) {
            if (device) {
                EXPECT_TRUE(bindingOf(array, item)->setDeviceFromTexts(device->id(), device->name()));
            }
            ++item;
        }
        for (const QString& id : absentIds)
            EXPECT_TRUE(bindingOf(array, item++)->setDeviceFromTexts(id, id));
        return array;
    }

    // The texts in the order shown, so that a comparison checks order and duplicates as well as
    // content.
    static QStringList entries(const QComboBox* box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }

    // Finds a child by object name and type at any depth of the form. A name that does not fit is
    // reported with the name itself, which tells a renamed widget from a wrong value.
    template <class Widget>
    static Widget* widget(const InputSelectionDialog& dialog, const char* name)
    {
        auto* found = dialog.form()->findChild<Widget*>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }

    // Shorthand for the type asked for most.
    static QComboBox* combo(const InputSelectionDialog& dialog, const char* name)
    {
        return widget<QComboBox>(dialog, name);
    }

    // Runs the form with the source; the script runs once it shows. A form the
    // script left open is cancelled.
    static bool run(InputSelectionDialog& dialog, DanteDevice* source, const std::function<void()>& script)
    {
        // Queued before the call below, which does not return while the form is open; the script
        // therefore runs inside the form's own event loop. Rejecting a form that is still open
        // lets that call return, so a script that presses nothing gives false instead of hanging
        // the test.
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(runEventLoopUntil([&] { return dialog.form()->isVisible(); }, 5000));
            script();
            if (dialog.form()->isVisible())
                dialog.form()->reject();
        });
        return dialog.execWithSource(source);
    }

    // Presses OK; a problems box that comes up is answered with the button and its
    // title, text and buttons noted.
    struct ProblemsBox
    {
        // Stays false when OK brings up no box, with the other fields empty.
        bool shown = false;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
    };
    // The click on OK does not return while a problems box is up, so the answer has to come from a
    // timer that runs in the box's event loop. Without a box the timer finds nothing to answer and
    // ends with this function.
    static ProblemsBox pressOk(InputSelectionDialog& dialog, QMessageBox::StandardButton answer)
    {
        ProblemsBox seen;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Stopped before the picture is taken and the button clicked, as either may let events
            // run and would answer the box twice.
            poll.stop();
            // Noted before the click, which closes the box.
            seen = {true, box->windowTitle(), box->text(), box->standardButtons()};
            saveShot(box, QStringLiteral("input-selection-problems"));
            box->button(answer)->click();
        });
        poll.start(20);
        QTest::mouseClick(widget<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
        return seen;
    }

    // Refuses every input source write queued from now on until the condition holds.
    bool refuseUntil(const std::function<bool()>& done, int timeoutMs = 20000)
    {
        // Both steps run on each pass of the event loop: first the writes that are new since the
        // last pass are refused, then the condition is asked, so it sees the queue with those
        // writes dealt with. The wait ends with false when the time runs out.
        return runEventLoopUntil(
            [&] {
                const std::vector<QueuedWrite> writes = queuedWrites(*dante->worker());
                // The index belongs to the fixture and not to this call, so a write refused
                // earlier is not refused again by a later call. Writes to a device that is gone or
                // of another kind are passed over and still counted.
                for (; refused < writes.size(); ++refused) {
                    DanteDevice* device = dante->getDevice(writes[refused].device);
                    auto* yub = device ? dynamic_cast<DanteDeviceSpecificsYub*>(device->specifics()) : nullptr;
                    if (!yub)
                        continue;
                    // The reply repeats the write's sequence number and message id, so that it is
                    // an answer to that very write; the NACK flag makes it a refusal.
                    yubtest::Message reply;
                    yubtest::buildWords(reply, writes[refused].frame.sequence, writes[refused].frame.id, {1},
                                        MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK);
                    const yubtest::Bytes bytes =
                        yubtest::frameOf(reply.message, DanteDeviceSpecificsYub::mandolinClientId());
                    // Handed straight to the device as if it had come from the network, so no
                    // socket is involved.
                    yub->handleVendorMessage(bytes.data(), int(bytes.size()));
                }
                return done();
            },
            timeoutMs);
    }

    // The values written to the parameter of that name, by device, as the writes
    // were queued.
    std::map<QString, std::vector<quint32>> writesOf(const char* name)
    {
        // Collects values from each queued write that sets application parameters. The name is
        // turned into group and id with the device's own dictionary, so one name may have
        // different numbers on different products. Writes to devices that are gone, of another
        // kind or without that parameter are left out.
        std::map<QString, std::vector<quint32>> values;
        for (const QueuedWrite& write : queuedWrites(*dante->worker())) {
            // Word 0 is the first id, word 1 holds the group in bits 8 to 15 and word 2 is the
            // first value. With made-up numbers, the payload 5, 0x0300, 4, 7, 1 is for group 3 and
            // gives 4 to id 5 and 1 to id 7.
            const std::vector<uint32_t>& payload = write.frame.payload;
            DanteDevice* device = dante->getDevice(write.device);
            auto* yub = device ? dynamic_cast<DanteDeviceSpecificsYub*>(device->specifics()) : nullptr;
            int group = 0;
            int id = 0;
            if (write.frame.id != MANDOLIN_ID_SET_APPLICATION_PARAMETER || payload.size() < 3 || !yub
                || !ZOKDeviceParameterInterface::parseParameterName(*yub->parameterDictionary(), QLatin1String(name),
                                                                     &group, &id)
                || int((payload[1] >> 8) & 0xFF) != group)
                continue;
            // The first pair, then (id, value) pairs.
            if (int(payload[0]) == id)
                values[write.device].push_back(payload[2]);
            // Starts behind the first value; the bound on word + 1 leaves out a last id that has
            // no value.
            for (size_t word = 3; word + 1 < payload.size(); word += 2)
                if (int(payload[word]) == id)
                    values[write.device].push_back(payload[word + 1]);
        }
        return values;
    }

    // The values of the input source, by device; the tests compare them with the value of the
    // chosen mode, such as 4 for net1.
    std::map<QString, std::vector<quint32>> inputWrites() { return writesOf("ePID_SNAPSHOT_INPUT1_AUDIOSRC"); }

    // The input source values written to each device once that many devices were
    // written to, refusing each write; a write resent before its refusal arrived
    // counts again.
    std::map<QString, std::vector<quint32>> writtenValues(size_t devices)
    {
        std::map<QString, std::vector<quint32>> values;
        // Waits for at least that many devices. The values are those of the last pass, so they go
        // with the condition that ended the wait.
        EXPECT_TRUE(refuseUntil([&] {
            values = inputWrites();
            return values.size() >= devices;
        }));
        return values;
    }

    // Refuses writes until the device was written to once more than before.
    void refuseNextWrite(const QString& device, size_t before)
    {
        // The queue keeps old writes, so a new one shows only as a higher count. The caller takes
        // the count before the step that causes the write; 0 stands for a device not written to
        // yet.
        EXPECT_TRUE(refuseUntil([&] { return inputWrites()[device].size() > before; }));
    }

    // Every value written to the device is the one given, and there is one.
    static bool allAre(const std::map<QString, std::vector<quint32>>& written, const char* device, quint32 value)
    {
        // The check for an empty list is needed, because all_of holds for an empty range and a
        // device without writes would pass.
        const auto found = written.find(QLatin1String(device));
        return found != written.end() && !found->second.empty()
               && std::all_of(found->second.begin(), found->second.end(), [&](quint32 each) { return each == value; });
    }

    // How many entries at the front of the queue refuseUntil() has dealt with.
    size_t refused = 0;
};

TEST_F(InputSelectionDialogTest, TheModesAreTheProductsInputSources)
{
    // Filled beforehand, so the empty list afterwards shows that loadInputs() clears it even when
    // there is no device.
    QList<int> values{4};
    EXPECT_TRUE(InputSelectionDialog::loadInputs(nullptr, values).isEmpty());
    EXPECT_TRUE(values.isEmpty());
    // A Losk of the demo packages names no input source.
    values = {4};
    EXPECT_TRUE(InputSelectionDialog::loadInputs(addLosk("Plain-1"), values).isEmpty());
    EXPECT_TRUE(values.isEmpty());

    struct Case
    {
        // The module, the modes and values expected of it in the same order, and whether the mode
        // box is shown.
        DanteDevice* module;
        QStringList modes;
        QList<int> values;
        bool modeShown;
    };
    // Both-1 has two enumerations. "audio_mode" gives manual 0 and auto 2, of which auto alone is
    // offered, and none of "inputsource" appears. With a single mode there is nothing to choose,
    // so the box and its label are hidden.
    const Case cases[] = {
        {addModule<InselModule<inselBothName, inselBothModel>>("Both-1"), {"auto"}, {2}, false},
        {addModule("Net-1"), {"analog1", "analog2", "net1"}, {0, 1, 4}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module->name().toStdString());
        EXPECT_EQ(InputSelectionDialog::loadInputs(c.module, values), c.modes);
        EXPECT_EQ(values, c.values);
        LineArray* array = mainArray({c.module});
        InputSelectionDialog dialog(array, nullptr);
        // Compared with the name the array reports, as the second pass adds another array that was
        // also given the name "Main".
        EXPECT_EQ(dialog.form()->windowTitle(), "Array Configuration: " + QString::fromStdString(array->name()));
        EXPECT_EQ(entries(combo(dialog, "comboBoxMode")), c.modes);
        // Each entry carries its input source value, so the choice does not depend on its place in
        // the box: net1 is entry 2 and has the value 4.
        for (int i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(combo(dialog, "comboBoxMode")->itemData(i).toInt(), c.values[i]);
        EXPECT_EQ(!combo(dialog, "comboBoxMode")->isHidden(), c.modeShown);
        EXPECT_EQ(!widget<QLabel>(dialog, "labelMode")->isHidden(), c.modeShown);
        EXPECT_TRUE(widget<QCheckBox>(dialog, "checkBoxClearDante")->isHidden());
        // Neither steerable nor QK5 modules.
        EXPECT_TRUE(widget<QGroupBox>(dialog, "groupBox")->isHidden());
        EXPECT_TRUE(widget<QGroupBox>(dialog, "groupBoxDryContact")->isHidden());
    }
}

TEST_F(InputSelectionDialogTest, TheSourceControlsServeOnlyANetworkMode)
{
    DanteDevice* module = addModule("Net-1");
    addSource("Desk", "Other", {{1, "Out1", ""}});
    InputSelectionDialog dialog(mainArray({module}), nullptr);
    QComboBox* mode = combo(dialog, "comboBoxMode");
    QComboBox* master = combo(dialog, "comboBoxMaster");
    QPushButton* ok = widget<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok);
    // net1 is visited twice with an analog mode in between: the source list has to be emptied on
    // leaving and filled once on return, without doubled entries.
    for (const char* text : {"analog1", "net1", "analog2", "net1"}) {
        SCOPED_TRACE(text);
        mode->setCurrentText(QLatin1String(text));
        const bool network = QLatin1String(text).startsWith(QLatin1String("net"));
        EXPECT_EQ(master->isEnabled(), network);
        EXPECT_EQ(combo(dialog, "comboBoxChannel")->isEnabled(), network);
        EXPECT_EQ(entries(master), network ? QStringList({"None (Analog)", "Desk"}) : QStringList());
        // None (Analog) comes first and has no channels.
        EXPECT_TRUE(entries(combo(dialog, "comboBoxChannel")).isEmpty());
        // Holds in a network mode too: None (Analog) is a choice that can be confirmed.
        EXPECT_TRUE(ok->isEnabled());
        if (!network) {
            EXPECT_TRUE(widget<QLabel>(dialog, "labelWarning")->isHidden());
        }
    }
    EXPECT_EQ(widget<QLabel>(dialog, "labelMasterSource")->text(), "Dante Source:");
}

TEST_F(InputSelectionDialogTest, SourcesLeaveOutTheArraysModulesTovraAndSilentDevicesAndListTheMakersLast)
{
    // Two modules, so that both items of the array are shown to be left out, not just the first.
    DanteDevice* first = addModule("Net-1");
    DanteDevice* second = addModule("Net-2");
    // Modules of the maker with transmit channels, yet of this array.
    for (DanteDevice* module : {first, second}) {
        // Given the maker's name and a channel, the modules differ from Alpha-Own and Gamma-Own
        // only by belonging to the array. That must be what keeps them out, not the lack of
        // channels.
        DanteManfVersions own;
        own.manufacturer = QStringLiteral("ZOK");
        module->setManfVersions(own);
        std::vector<DanteTxChannel*> channels{new DanteTxChannel};
        module->setTxChannels(channels);
        qDeleteAll(channels);
    }
    addSource("Alpha-Own", "ZOK", {{1, "Out1", ""}});
    addSource("Beta-Desk", "Other", {{1, "Out1", ""}});
    // Has no transmit channel and so nothing to offer.
    addSource("Mute-Desk", "Other", {});
    addSource("Amp-Tovra", "Tovra", {{1, "Out1", ""}}, packedAsciiCode(QByteArrayLiteral("TovraRes")), 3481);
    addSource("Zeta-Desk", "Other", {{1, "Out1", ""}});
    addSource("Gamma-Own", "ZOK", {{1, "Out1", ""}});
    LineArray* array = mainArray({first, second});
    // The two forms share the list of sources and differ in the None (Analog) entry, which a
    // steerable array does not get.
    for (const bool steerable : {false, true}) {
        SCOPED_TRACE(steerable);
        InputSelectionDialog dialog(steerable, false, nullptr);
        // The constructor with the two flags leaves the form without an array, so setupForm() has
        // to come before its boxes are read.
        dialog.setupForm(QStringLiteral("Main"), array->speakerItems(false));
        combo(dialog, "comboBoxMode")->setCurrentText(QStringLiteral("net1"));
        // The sources of other makers come first and those of "ZOK" last, by name within each
        // group: Alpha-Own stands behind Zeta-Desk.
        QStringList expected{"Beta-Desk", "Zeta-Desk", "Alpha-Own", "Gamma-Own"};
        if (!steerable)
            expected.prepend("None (Analog)");
        EXPECT_EQ(entries(combo(dialog, "comboBoxMaster")), expected);
        EXPECT_EQ(!widget<QGroupBox>(dialog, "groupBox")->isHidden(), steerable);
    }
}

TEST_F(InputSelectionDialogTest, AMulticastChannelIsMarkedAndNeedsNoFlowOption)
{
    DanteDevice* module = addModule("Net-1");
    // Channel 1 has a label, which is shown in place of its name; channel 2 has none and is shown
    // by name.
    DanteDevice* desk = addSource("Desk", "Other", {{1, "Out1", "Main L"}, {2, "Out2", ""}});
    carryMulticast(desk, 2);
    InputSelectionDialog dialog(mainArray({module}), nullptr);
    combo(dialog, "comboBoxMode")->setCurrentText(QStringLiteral("net1"));
    combo(dialog, "comboBoxMaster")->setCurrentText(QStringLiteral("Desk"));
    QComboBox* channel = combo(dialog, "comboBoxChannel");
    EXPECT_EQ(entries(channel), QStringList({"Main L", "Out2 [multicast]"}));
    // Channel 1 is in no multicast flow, so the option for one and the warning are offered.
    // Choosing "Out2", which is already sent that way, hides both.
    EXPECT_EQ(channel->currentIndex(), 0);
    EXPECT_FALSE(widget<QCheckBox>(dialog, "checkBoxMulticast")->isHidden());
    EXPECT_FALSE(widget<QLabel>(dialog, "labelWarning")->isHidden());
    channel->setCurrentIndex(1);
    EXPECT_TRUE(widget<QCheckBox>(dialog, "checkBoxMulticast")->isHidden());
    EXPECT_TRUE(widget<QLabel>(dialog, "labelWarning")->isHidden());
    // None (Analog) has no channels.
    combo(dialog, "comboBoxMaster")->setCurrentIndex(0);
    // Going back to the first entry has to empty the channel box and hide the option, or they
    // would still speak of the former source.
    EXPECT_TRUE(entries(channel).isEmpty());
    EXPECT_TRUE(widget<QCheckBox>(dialog, "checkBoxMulticast")->isHidden());
}

TEST_F(InputSelectionDialogTest, ReopeningPresetsTheStoredSourceChannelAndMulticastChoice)
{
    DanteDevice* module = addModule("Net-1");
    // The stored channel is the middle one of three and its source stands behind None (Analog), so
    // a form left at its first entries would fail.
    DanteDevice* desk = addSource("Desk", "Other", {{1, "Out1", ""}, {2, "Out2", ""}, {3, "Out3", ""}});
    addSource("Other-Desk", "Other", {{1, "Out1", ""}});
    LineArray* array = mainArray({module});
    NetworkDanteDevice* binding = bindingOf(array);
    binding->setInputType("net1");
    // Source and channel are stored with both id and name.
    binding->setDanteSource(desk->id().toStdString(), desk->name().toStdString());
    binding->setDanteChannel(2, "Out2");
    binding->setDanteSourceIsMulticast(true);
    InputSelectionDialog dialog(array, nullptr);
    EXPECT_EQ(combo(dialog, "comboBoxMode")->currentText(), "net1");
    EXPECT_EQ(combo(dialog, "comboBoxMaster")->currentText(), "Desk");
    EXPECT_EQ(combo(dialog, "comboBoxChannel")->currentText(), "Out2");
    EXPECT_TRUE(widget<QCheckBox>(dialog, "checkBoxMulticast")->isChecked());
    // Another channel of the source is not the stored choice.
    combo(dialog, "comboBoxChannel")->setCurrentIndex(0);
    // The stored mark belongs to Out2 of Desk; it must not pass to Out1 of the same source.
    EXPECT_FALSE(widget<QCheckBox>(dialog, "checkBoxMulticast")->isChecked());
}

TEST_F(InputSelectionDialogTest, ASourceGivenPicksTheFirstNetworkModeAndItselfWhateverTheCase)
{
    struct Case
    {
        // The mode and the source expected once the form has been opened with Desk.
        DanteDevice* module;
        const char* mode;
        const char* source;
    };
    DanteDevice* desk = addSource("Desk", "Other", {{1, "Out1", ""}});
    // Stands before Desk in the list, so taking the first source would not pass for taking the one
    // given.
    addSource("Another", "Other", {{1, "Out1", ""}});
    const Case cases[] = {
        {addModule("Net-1"), "net1", "Desk"},
        // Chosen without regard to case, though only "net" opens the source list.
        {addModule<InselModule<inselCaseName, inselCaseModel>>("Case-1"), "Net1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        InputSelectionDialog dialog(mainArray({c.module}), nullptr);
        // Until a source is given the form stays at its first mode, an analog one.
        EXPECT_EQ(combo(dialog, "comboBoxMode")->currentIndex(), 0);
        // The form is only looked at: the script presses nothing, run() cancels it, and the result
        // does not matter.
        run(dialog, desk, [&] {
            EXPECT_EQ(combo(dialog, "comboBoxMode")->currentText(), QLatin1String(c.mode));
            EXPECT_EQ(combo(dialog, "comboBoxMaster")->currentText(), QLatin1String(c.source));
        });
    }
}

TEST_F(InputSelectionDialogTest, OptionBoxesFollowTheirOverridesWithoutChangingTheirMarks)
{
    // Both option flags are set here, so the LED boxes and the dry contact boxes can be followed
    // in one form.
    InputSelectionDialog dialog(true, true, nullptr);
    dialog.setupForm(QStringLiteral("Main"), mainArray({addModule("Net-1")})->speakerItems(false));
    const auto box = [&](const char* name) { return widget<QCheckBox>(dialog, name); };
    const char* const leds[] = {"checkBoxPowerOn", "checkBoxIdentify", "checkBoxLimit", "checkBoxFault",
                                "checkBoxClip"};
    const char* const contacts[] = {"checkBoxDCInputOverrideEnable", "checkBoxDCPresetSelectEnable",
                                    "checkBoxDCFaultEnable"};
    // The marks as six digits, from Global to Clip. "111000" means that Global, Power On and
    // Identify are checked.
    const auto marks = [&] {
        QString text;
        for (const char* name : {"checkBoxGlobal", "checkBoxPowerOn", "checkBoxIdentify", "checkBoxLimit",
                                 "checkBoxFault", "checkBoxClip"})
            text += box(name)->isChecked() ? '1' : '0';
        return text;
    };
    // The box is checked but disabled until the override is on; mark and enabled state are
    // separate things here.
    EXPECT_FALSE(box("checkBoxGlobal")->isEnabled());
    EXPECT_EQ(marks(), "111000");
    struct Step
    {
        // The box to toggle and the enabled states expected after it.
        const char* toggle;
        bool global, leds, contacts, source;
    };
    // The steps build on each other. The LED boxes need both the override and Global: they go on
    // with step 1, off with step 2, on with step 3 and off with step 4. The source box needs the
    // contact override and its own enable box: it goes on with step 6 and off with step 7,
    // although the enable box is still checked then.
    const Step steps[] = {
        {"checkBoxOverride", true, true, false, false},
        {"checkBoxGlobal", true, false, false, false},
        {"checkBoxGlobal", true, true, false, false},
        {"checkBoxOverride", false, false, false, false},
        {"checkBoxDCOverride", false, false, true, false},
        {"checkBoxDCInputOverrideEnable", false, false, true, true},
        {"checkBoxDCOverride", false, false, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.toggle);
        box(step.toggle)->setChecked(!box(step.toggle)->isChecked());
        EXPECT_EQ(box("checkBoxGlobal")->isEnabled(), step.global);
        for (const char* name : leds)
            EXPECT_EQ(box(name)->isEnabled(), step.leds) << name;
        for (const char* name : contacts)
            EXPECT_EQ(box(name)->isEnabled(), step.contacts) << name;
        EXPECT_EQ(combo(dialog, "comboBoxDCOverrideSource")->isEnabled(), step.source);
        EXPECT_EQ(widget<QLabel>(dialog, "labelDCOverrideSource")->isEnabled(), step.source);
    }
    // Global was unchecked and checked again; the rest kept their marks.
    EXPECT_EQ(marks(), "111000");
    // The override's source offers the same modes as the module itself.
    EXPECT_EQ(entries(combo(dialog, "comboBoxDCOverrideSource")), QStringList({"analog1", "analog2", "net1"}));
}

TEST_F(InputSelectionDialogTest, OfflineModulesOnlyGiveAnAbortAndNothingIsWritten)
{
    // A source exists, so its absence cannot be the reason for the abort.
    addSource("Desk", "Other", {{1, "Out1", ""}});
    // The one module on the network, which gives the modes, does not answer.
    DanteDevice* silent = addModule("Net-1");
    // The module is in the live table and still gives the form its modes, but the check on OK has
    // to turn it down.
    static_cast<NetModule*>(silent->specifics())->silent = 2;
    // Item 0 is on the network but silent, items 1 and 2 are offline: none can take an input.
    LineArray* array = mainArray({silent}, {"gone-1", "gone-2"});
    InputSelectionDialog dialog(array, nullptr);
    ProblemsBox box;
    const bool accepted = run(dialog, nullptr, [&] { box = pressOk(dialog, QMessageBox::Abort); });
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.title, "Input assignment problems");
    // Ignore is not offered, as there would be nothing left to assign.
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Abort));
    // Offline modules are named by array, item number and product, since there is no device to
    // ask; the unresponsive one is named by its device.
    EXPECT_EQ(box.text, "Several issues are preventing proper input assignment.\n\n"
                        "The following modules are offline:\nMain 2 (Demo Subwoofer 18), Main 3 (Demo Subwoofer 18)\n\n"
                        "The following modules are unresponsive:\nNet-1");
    // Nothing was written, and the caller is told so.
    EXPECT_FALSE(accepted);
    // The choice must not reach a binding before the problems are answered.
    for (int item = 0; item < 3; ++item)
        EXPECT_EQ(bindingOf(array, item)->inputType(), "");
    // An empty queue at this point shows that no worker had queued a write or a routing task.
    EXPECT_TRUE(queuedWrites(*dante->worker()).empty());
    EXPECT_TRUE(inselRoutingTasks(*dante->worker()).empty());
}

TEST_F(InputSelectionDialogTest, WithAUsableModuleIgnoreAssignsTheReachableOnes)
{
    DanteDevice* module = addModule("Net-1");
    DanteDevice* silent = addModule("Net-2");
    static_cast<NetModule*>(silent->specifics())->silent = 2;
    DanteDevice* desk = addSource("Desk", "Other", {{1, "Out1", ""}});
    // One item for each state: item 0 usable, item 1 silent, item 2 unbound, item 3 bound to an
    // absent id. The texts below call them Main 1 to Main 4.
    LineArray* array = mainArray({module, silent, nullptr}, {"gone-1"});
    InputSelectionDialog dialog(array, nullptr);
    ProblemsBox box;
    const bool accepted = run(dialog, desk, [&] { box = pressOk(dialog, QMessageBox::Ignore); });
    // One usable module is enough for Ignore to be offered.
    EXPECT_EQ(box.buttons, QMessageBox::Abort | QMessageBox::Ignore);
    // The sections come in a fixed order: unassigned, offline, unresponsive. The usable module is
    // in none of them.
    EXPECT_EQ(box.text, "Several issues are preventing proper input assignment. Click ignore to proceed anyway "
                        "(warning: not all inputs will be assigned).\n\n"
                        "The following modules are unassigned:\nMain 3 (Demo Subwoofer 18)\n\n"
                        "The following modules are offline:\nMain 4 (Demo Subwoofer 18)\n\n"
                        "The following modules are unresponsive:\nNet-2");
    EXPECT_TRUE(accepted);
    // Every binding takes the choice; the modules on the network get a worker.
    for (int item = 0; item < 4; ++item) {
        // The unbound item and the offline one store the choice as well, though nothing can be
        // sent for them now.
        EXPECT_EQ(bindingOf(array, item)->inputType(), "net1") << item;
        EXPECT_EQ(bindingOf(array, item)->danteSourceName(), "Desk") << item;
    }
    // Two devices and not four: the silent module is on the network and gets its write, the other
    // two items have no device.
    const auto written = writtenValues(2);
    EXPECT_EQ(written.size(), 2u);
    EXPECT_TRUE(allAre(written, "Net-1", 4));
}

TEST_F(InputSelectionDialogTest, ASteerableArrayTakesTheNetworkInputForEveryModule)
{
    DanteDevice* first = addModule("Net-1");
    DanteDevice* second = addModule("Net-2");
    DanteDevice* desk = addSource("Desk", "Other", {{1, "Out1", ""}, {7, "Out7", "Stage"}});
    // Both items are bound to modules that answer, so OK must bring up no box.
    LineArray* array = mainArray({first, second});
    InputSelectionDialog dialog(true, false, nullptr);
    dialog.setupForm(QStringLiteral("Main"), array->speakerItems(false));
    const bool accepted = run(dialog, desk, [&] {
        // Whatever the mode box shows.
        combo(dialog, "comboBoxMode")->setCurrentText(QStringLiteral("analog2"));
        combo(dialog, "comboBoxMode")->setCurrentText(QStringLiteral("net1"));
        combo(dialog, "comboBoxMaster")->setCurrentText(QStringLiteral("Desk"));
        // The second channel: its id is 7, its name Out7 and its label Stage, so the checks below
        // can tell index, id, name and label apart.
        combo(dialog, "comboBoxChannel")->setCurrentIndex(1);
        widget<QCheckBox>(dialog, "checkBoxMulticast")->setChecked(true);
        saveShot(dialog.form(), QStringLiteral("input-selection-steerable"));
        EXPECT_FALSE(pressOk(dialog, QMessageBox::Abort).shown);
    });
    EXPECT_TRUE(accepted);
    for (DanteDevice* module : {first, second}) {
        // The bindings follow the order in which the modules were passed to mainArray().
        const NetworkDanteDevice* binding = bindingOf(array, module == first ? 0 : 1);
        // A steerable array stores "net", not the "net1" chosen in the box; the value written
        // below is still 4.
        EXPECT_EQ(binding->inputType(), "net");
        EXPECT_EQ(binding->danteSourceId(), desk->id().toStdString());
        EXPECT_EQ(binding->danteChannelId(), 7);
        // The label is stored, and the subscription further down uses it too.
        EXPECT_EQ(binding->danteChannelName(), "Stage");
        EXPECT_TRUE(binding->danteSourceIsMulticast());
        // The receive channels' status starts afresh.
        EXPECT_EQ(module->rxChannels().front()->subscriptionStatus, 0u);
    }
    const auto written = writtenValues(2);
    EXPECT_TRUE(allAre(written, "Net-1", 4));
    EXPECT_TRUE(allAre(written, "Net-2", 4));
    // Waits until at least four tasks are queued, as the workers add them on their own time.
    // Exactly two of these have to subscribe "In 1" to "Stage" of "Desk".
    EXPECT_TRUE(runEventLoopUntil([&] { return inselRoutingTasks(*dante->worker()).size() >= 4; }, 5000));
    int subscriptions = 0;
    // mid(2) leaves out the kind and the module's name, so the same texts fit both modules.
    for (const QStringList& task : inselRoutingTasks(*dante->worker()))
        if (task.front() == "subscribe" && task.mid(2) == QStringList({"In 1", "Stage", "Desk"}))
            ++subscriptions;
    EXPECT_EQ(subscriptions, 2);
}

TEST_F(InputSelectionDialogTest, NoneAnalogClearsTheSourceAndTheWorkersUnsubscribe)
{
    DanteDevice* first = addModule("Net-1");
    DanteDevice* second = addModule("Net-2");
    DanteDevice* desk = addSource("Desk", "Other", {{1, "Out1", ""}});
    LineArray* array = mainArray({first, second});
    // Both bindings start with a stored source, so the test shows it being cleared and not merely
    // left empty.
    for (int item = 0; item < 2; ++item) {
        bindingOf(array, item)->setInputType("net1");
        bindingOf(array, item)->setDanteSource(desk->id().toStdString(), "Desk");
        bindingOf(array, item)->setDanteChannel(1, "Out1");
    }
    InputSelectionDialog dialog(array, nullptr);
    // No source is given, so the form presets the stored one; the script checks that before
    // changing it.
    const bool accepted = run(dialog, nullptr, [&] {
        EXPECT_EQ(combo(dialog, "comboBoxMaster")->currentText(), "Desk");
        combo(dialog, "comboBoxMaster")->setCurrentText(QStringLiteral("None (Analog)"));
        pressOk(dialog, QMessageBox::Abort);
    });
    EXPECT_TRUE(accepted);
    for (int item = 0; item < 2; ++item) {
        // The mode stays, since only the source was taken away. An id of -1 and empty texts are
        // how a binding says that it has no source.
        EXPECT_EQ(bindingOf(array, item)->inputType(), "net1");
        EXPECT_EQ(bindingOf(array, item)->danteSourceId(), "");
        EXPECT_EQ(bindingOf(array, item)->danteSourceName(), "");
        EXPECT_EQ(bindingOf(array, item)->danteChannelId(), -1);
        EXPECT_EQ(bindingOf(array, item)->danteChannelName(), "");
    }
    // The mode's own value, net1's.
    const auto written = writtenValues(2);
    EXPECT_TRUE(allAre(written, "Net-1", 4));
    EXPECT_TRUE(runEventLoopUntil([&] { return inselRoutingTasks(*dante->worker()).size() >= 2; }, 5000));
    // One unsubscription per module, in whatever order the workers ran.
    std::vector<QStringList> tasks = inselRoutingTasks(*dante->worker());
    // Sorted by kind and then by module name, which puts Net-1 before Net-2. The comparison takes
    // in the whole list, so any further task would fail it.
    std::sort(tasks.begin(), tasks.end());
    EXPECT_EQ(tasks,
              std::vector<QStringList>({{"subscribe", "Net-1", "In 1", "", ""}, {"subscribe", "Net-2", "In 1", "", ""}}));
}

TEST_F(InputSelectionDialogTest, TheLedOverrideGoesToEveryGovernorModuleOfTheArray)
{
    DanteDevice* first = addModule("Net-1");
    DanteDevice* second = addModule("Net-2");
    DanteDevice* desk = addSource("Desk", "Other", {{1, "Out1", ""}});
    // The steerable form, whose LED boxes the script needs.
    InputSelectionDialog dialog(true, false, nullptr);
    dialog.setupForm(QStringLiteral("Main"), mainArray({first, second})->speakerItems(false));
    const bool accepted = run(dialog, desk, [&] {
        widget<QCheckBox>(dialog, "checkBoxOverride")->setChecked(true);
        // Identify off, Clip on; Global, Power On stay as the form has them.
        widget<QCheckBox>(dialog, "checkBoxIdentify")->setChecked(false);
        widget<QCheckBox>(dialog, "checkBoxClip")->setChecked(true);
        // The answer is used only if a problems box appears; both modules answer, so none is
        // expected.
        pressOk(dialog, QMessageBox::Abort);
    });
    EXPECT_TRUE(accepted);
    // Called for its waiting and refusing; the values are not needed. The LED writes have to be in
    // the queue by the time both modules have got their input source.
    writtenValues(2);
    // Global, Power On and Clip are the marks left, together 1 + 2 + 32 = 35, which is within the
    // 0 to 63 of the dictionary.
    const auto leds = writesOf("ePID_GLOBAL_IDLEDFLAGS");
    for (const char* module : {"Net-1", "Net-2"})
        EXPECT_TRUE(allAre(leds, module, 1 | 2 | 32)) << module;
}

TEST_F(InputSelectionDialogTest, AnArrayWithoutBoundModulesAndHostileNamesGiveADefinedChoice)
{
    // An array reached by a drop: no module bound, so no reference binding.
    DanteDevice* desk = addSource("Desk", "Other", {{1, "Out1", ""}});
    // A source whose name equals the analog entry and whose channel name looks like markup; both
    // must be treated as plain text.
    DanteDevice* impostor = addSource("None (Analog)", "Other", {{1, "<b>Out</b>", ""}});
    // Two ways to have no reference: an item that is not bound, and no items at all.
    for (const bool unbound : {false, true}) {
        InputSelectionDialog dialog(false, false, nullptr);
        dialog.setupForm(QStringLiteral("Dropped"),
                         unbound ? mainArray({nullptr})->speakerItems(false) : std::vector<LineArrayItem*>());
        // Without a module there are no modes and OK stays disabled. A source given to the form
        // changes nothing, so it can only be cancelled.
        EXPECT_TRUE(entries(combo(dialog, "comboBoxMode")).isEmpty());
        EXPECT_FALSE(widget<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->isEnabled());
        EXPECT_FALSE(run(dialog, desk, [] {}));
    }
    DanteDevice* module = addModule("Net-1");
    LineArray* array = mainArray({module});
    {
        // The device named like the analog entry is a source of its own.
        InputSelectionDialog dialog(array, nullptr);
        // The impostor is entry 2, behind the real analog entry and Desk. Moving to entry 0 and
        // back shows that the two are told apart by place, though their texts are equal: one has
        // no channels, the other has its own.
        run(dialog, impostor, [&] {
            EXPECT_EQ(entries(combo(dialog, "comboBoxMaster")), QStringList({"None (Analog)", "Desk", "None (Analog)"}));
            EXPECT_EQ(combo(dialog, "comboBoxMaster")->currentIndex(), 2);
            EXPECT_EQ(entries(combo(dialog, "comboBoxChannel")), QStringList{"<b>Out</b>"});
            combo(dialog, "comboBoxMaster")->setCurrentIndex(0);
            EXPECT_TRUE(entries(combo(dialog, "comboBoxChannel")).isEmpty());
            combo(dialog, "comboBoxMaster")->setCurrentIndex(2);
            pressOk(dialog, QMessageBox::Abort);
        });
        // The id settles which entry was taken, as the name would fit both.
        EXPECT_EQ(bindingOf(array)->danteSourceId(), impostor->id().toStdString());
        EXPECT_EQ(bindingOf(array)->danteChannelName(), "<b>Out</b>");
        // Refuses this choice's write, so that its worker does not go on waiting into the next
        // block.
        refuseNextWrite(QStringLiteral("Net-1"), 0);
    }
    {
        // The chosen source leaves the network while the form is open: the modules
        // keep their mode and lose no subscription.
        InputSelectionDialog dialog(array, nullptr);
        // The former choice's writes are still in the queue, so they are counted before this one
        // is made.
        const size_t before = inputWrites()[QStringLiteral("Net-1")].size();
        const bool accepted = run(dialog, desk, [&] {
            EXPECT_EQ(combo(dialog, "comboBoxMaster")->currentText(), "Desk");
            // Taken out of the table before it is deleted, so that no lookup finds a dead pointer.
            // The form was filled earlier and still shows "Desk" when OK is pressed.
            dante->worker()->liveTable.remove(desk->name());
            delete desk;
            pressOk(dialog, QMessageBox::Abort);
        });
        EXPECT_TRUE(accepted);
        EXPECT_EQ(bindingOf(array)->inputType(), "net1");
        // The binding keeps the source stored in the block above, since the one chosen no longer
        // exists.
        EXPECT_EQ(bindingOf(array)->danteSourceId(), impostor->id().toStdString());
        // The mode is written all the same, so a new write must follow the ones counted before.
        refuseNextWrite(QStringLiteral("Net-1"), before);
        // A task with two empty texts behind the channel is an unsubscription, as None (Analog)
        // causes it. mid(1) drops the kind, so a task of either kind with these texts would fail.
        for (const QStringList& task : inselRoutingTasks(*dante->worker()))
            EXPECT_NE(task.mid(1), QStringList({"Net-1", "In 1", "", ""}));
    }
}

} // namespace
} // namespace zok
