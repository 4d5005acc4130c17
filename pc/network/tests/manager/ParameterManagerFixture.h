/*
 * Sets up the surroundings in which ParameterManager is tested: demo products in the library,
 * devices put straight into the Dante worker's tables, and a document whose arrays are bound to
 * them by id and name. A test adds devices and arrays, calls startManager and then update. The
 * outcome is read from the counters in CountingLosk, the calls noted by ScriptedQueue, or a
 * binding's targets through targetOf. mirtDictionary supplies a larger dictionary as text. The
 * library, the Dante manager and the static counter outlive a single test, so set-up and tear-down
 * have to reset them.
 */
#pragma once

#include "conmon/ConMonClientInternal.h"
#include "definitions/NetworkData.h"
#include "definitions/ProductCodes.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteManagerPrivate.h"
#include "devices/dante/queue/ParameterQueue.h"
#include "devices/dante/tests/dictionary/DictionaryTestSupport.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "gui/SonoplexisNotificationArea.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "model/tests/RiggingFixture.h"
#include "network/ParameterManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zok::pmtest {

using TargetParameterMap = ZOKDeviceParameterInterface::TargetParameterMap;

// Demo Losk specifics that count the design targets handed to them.
class CountingLosk : public YubProductClass<CountingLosk, DanteDeviceSpecificsLosk>
{
public:
    void applyDesignParameters(bool applyOffsets, const TargetParameterMap& eq, const TargetParameterMap& velmaric,
                               const TargetParameterMap& input, const QString& sourceName, int channel) override
    {
        // Counted before forwarding, so a call is on record whatever the base class does with it;
        // the targets are then applied as usual.
        ++applied;
        ++appliedHere;
        DanteDeviceSpecificsLosk::applyDesignParameters(applyOffsets, eq, velmaric, input, sourceName, channel);
    }

    // By all of them, and by this one.
    static inline int applied = 0;
    // Starts at 0 with its object, unlike the static count above, which survives from test to test
    // and is reset in ManagerFixture::SetUp.
    int appliedHere = 0;
};

// The document's parameter queue, writing down what it is asked to send.
class ScriptedQueue : public ParameterQueue
{
public:
    // One value sent on its own; group and id are the pair that parseParameterName gives for a
    // name.
    struct Single
    {
        NetworkDanteDevice* binding;
        int group;
        int id;
        Param value;
    };

    explicit ScriptedQueue(Model* document) : ParameterQueue(nullptr, document, nullptr) {}

    // Neither overload calls the base class, so a request ends in these lists, in the order of the
    // calls.
    void queueUpload(NetworkDanteDevice* binding, int group, int id, const Param& value) override
    {
        singles.push_back({binding, group, id, value});
    }
    // Whole maps are kept apart from single values, one entry per call, so a test can tell a batch
    // from separate uploads. The map is stored by value, and later changes to the binding's
    // targets do not reach it.
    void queueUpload(NetworkDanteDevice* binding, const TargetParameterMap& parameters) override
    {
        maps.emplace_back(binding, parameters);
    }

    std::vector<Single> singles;
    std::vector<std::pair<NetworkDanteDevice*, TargetParameterMap>> maps;
};

// The notification strip over a frame with its three buttons, as the main window
// builds it.
struct NotificationStrip
{
    NotificationStrip()
    {
        // The layout, label and buttons are children of frame, which deletes them when the strip
        // goes.
        auto* layout = new QHBoxLayout(&frame);
        layout->addWidget(new QLabel(&frame));
        for (const char* name : {"pushButtonNotification1", "pushButtonNotification2", "pushButtonNotification3"}) {
            auto* button = new QPushButton(&frame);
            button->setObjectName(QLatin1String(name));
            layout->addWidget(button);
            buttons.push_back(button);
        }
        // Built last, when the label and the named buttons are already in the frame it is given.
        area = new SonoplexisNotificationArea(&frame);
        // Wide enough for a message of one line.
        frame.resize(1400, 40);
    }

    QWidget frame;
    // In the order of their names: index 0 is pushButtonNotification1.
    std::vector<QPushButton*> buttons;
    SonoplexisNotificationArea* area = nullptr;
};

// A Yub-family dictionary shaped like a Mirt's: the input with its switches, two
// parametric bands and both filters, and 22 outputs with four zone bands each
// (numbered 5 to 8).
inline QString mirtDictionary()
{
    // The arguments run name, format, default, min, max. For the formats eq, filtertype and slope
    // the last three are labels from the EnumType of that name, not numbers.
    const auto param = [](const char* name, const char* format, const char* value, const char* min,
                          const char* max) {
        return QStringLiteral("<Param name='%1' format='%2' default='%3' min='%4' max='%5'/>")
            .arg(name, format, value, min, max);
    };
    // Shared by the input's equalizer and the outputs' zone bands, so both have the same defaults
    // and limits. The tests rely on these numbers: a Q of 40 comes out as 10, the maximum given
    // here.
    const QString band = param("enable", "bool", "false", "false", "true")
                         + param("type", "eq", "parametric", "parametric", "hi_shelf")
                         + param("gain", "float", "0", "-15", "15") + param("freq", "float", "2000", "20", "20000")
                         + param("q", "float", "1", "0.1", "10");
    // Used for both hpf and lpf. Neither Effect has an instances attribute, so their names carry
    // no number: INPUT1_HPF_FREQ beside INPUT1_PEQ1_BYPASS.
    const QString filter = param("enable", "bool", "false", "false", "true")
                           + param("type", "filtertype", "butterworth", "butterworth", "linkwitzriley")
                           + param("slope", "slope", "slope_12", "slope_6", "slope_48")
                           + param("freq", "float", "100", "20", "20000");
    // The input has two bands where the design has ten, so a test can check that band 3 gets no
    // target.
    const QString input = param("mute", "bool", "false", "false", "true") + param("gain", "float", "0", "-100", "20")
                          + param("delay_time", "float", "0", "0", "1000")
                          + param("polarity", "bool", "false", "false", "true")
                          + "<Effect name='peq' instances='1'>" + param("bypass", "bool", "false", "false", "true")
                          + "<Band name='band' instances='2'>" + band + "</Band></Effect>"
                          + "<Effect name='hpf'>" + filter + "</Effect><Effect name='lpf'>" + filter + "</Effect>";
    // Names follow the nesting of segment, channel, effect, band and parameter: the type in band 2
    // of the input's peq is ePID_SNAPSHOT_INPUT1_PEQ1_BAND2_TYPE. Targets of the enumerated
    // formats hold the numbers listed here, and the tests compare against them (4 for hi_shelf, 2
    // for slope_24), so renumbering a list breaks those tests.
    return "<LoudspeakerDefinitions><Table name='enum'>"
           "<EnumType type='eq'><EnumValue label='parametric'>0</EnumValue><EnumValue label='lo_pass'>1</EnumValue>"
           "<EnumValue label='hi_pass'>2</EnumValue><EnumValue label='lo_shelf'>3</EnumValue>"
           "<EnumValue label='hi_shelf'>4</EnumValue></EnumType>"
           "<EnumType type='slope'><EnumValue label='slope_6'>0</EnumValue><EnumValue label='slope_12'>1</EnumValue>"
           "<EnumValue label='slope_24'>2</EnumValue><EnumValue label='slope_48'>3</EnumValue></EnumType>"
           "<EnumType type='filtertype'><EnumValue label='butterworth'>0</EnumValue>"
           "<EnumValue label='bessel'>1</EnumValue><EnumValue label='linkwitzriley'>2</EnumValue></EnumType>"
           "</Table><Device type='speaker'><Segment name='Global'>"
           + param("mute", "bool", "false", "false", "true")
           + "</Segment><Segment name='Snapshot'><Channel name='input' type='input' instances='1'>" + input
           + "</Channel><Channel name='output' type='output' instances='22'><Effect name='4peq'>"
             "<Band name='band' instances='8'>"
           + band + "</Band></Effect></Channel></Segment></Device></LoudspeakerDefinitions>";
}

// A binding's target of that name: the entry at the name's group and id.
inline bool targetOf(const NetworkDanteDevice& binding, const LoudspeakerParameterFile& dictionary,
                     const char* name, Param& value)
{
    int group = 0;
    int id = 0;
    // Group and id come out of the dictionary, so it has to be the one the targets were written
    // with; another could lead the same name to a different entry.
    if (!ZOKDeviceParameterInterface::parseParameterName(dictionary, QLatin1String(name), &group, &id))
        return false;
    const TargetParameterMap targets = binding.targetParameters();
    // value(group) yields an empty map for a group without targets, so this one check covers a
    // missing group and a missing id. The caller's value is left as it was.
    if (!targets.value(group).contains(id))
        return false;
    value = targets.value(group).value(id);
    return true;
}

// Demo products in the library, live devices in the Dante manager's tables and the
// document's queue and strip; the manager is made by the test.
class ManagerFixture : public testing::RiggingFixture
{
protected:
    // The library is cleared first so that lookups find the demo packages and not products from an
    // earlier test. The check for Losk matters to loskDictionary, which dereferences the same
    // lookup directly.
    void SetUp() override
    {
        RiggingFixture::SetUp();
        dictionarytest::clearLibrary();
        ASSERT_NO_FATAL_FAILURE(dictionarytest::writeDemoPackages());
        ASSERT_TRUE(DefinitionLibrary::instance()->findByIdent(QStringLiteral("Losk")));
        dante = DanteManager::instance();
        CountingLosk::applied = 0;
        document = std::make_unique<Model>();
    }

    // The manager and the queue were given a raw pointer to the document, so they go before it.
    // The worker's queues are freed while the Dante manager still exists, since their context is
    // reached through that instance.
    void TearDown() override
    {
        manager.reset();
        queue.reset();
        document.reset();
        cmc_free_queues(&dante->worker()->context);
        DanteManager::deleteInstance();
        dictionarytest::clearLibrary();
        RiggingFixture::TearDown();
    }

    // A device with the specifics of the prototype's class, in the live table or
    // in the table of the debug device list.
    DanteDevice* addDevice(const QString& name, const DanteDeviceSpecifics& prototype, bool simulated = false)
    {
        // The id is the name with a prefix: a device called A gets id-A. loskArray hands both to
        // the binding.
        auto* device = new DanteDevice(name, name, QStringLiteral("id-") + name);
        // The parameter definitions are loaded through the specifics, so these have to be set
        // first.
        device->setSpecifics(&prototype);
        device->specifics()->loadParameterDefinitions();
        (simulated ? dante->worker()->simulatedTable : dante->worker()->liveTable).insert(device->name(), device);
        return device;
    }

    DanteDevice* addLosk(const QString& name, bool simulated = false)
    {
        return addDevice(name, CountingLosk(), simulated);
    }

    // Throws std::bad_cast for a device whose specifics are not a CountingLosk, such as one made
    // by addDevice with another prototype. The reference lets a test set the count back between
    // steps.
    static int& countOf(DanteDevice* device)
    {
        return dynamic_cast<CountingLosk&>(*device->specifics()).appliedHere;
    }

    // An array of one demo Losk module bound to the device (none: unbound).
    LineArray* loskArray(DanteDevice* device)
    {
        auto* array = new LineArray();
        document->addArray(array);
        EXPECT_TRUE(array->addItemForProduct(QStringLiteral("Losk"), -1, false, false));
        if (device) {
            EXPECT_TRUE(bindingOf(array)->setDeviceFromTexts(device->id(), device->name()));
        }
        return array;
    }

    static NetworkDanteDevice* bindingOf(LineArray* array, int item = 0)
    {
        return array->items().at(size_t(item))->networkDevice();
    }

    // The reference points into the library and holds until the library is cleared in TearDown.
    static const LoudspeakerParameterFile& loskDictionary()
    {
        return DefinitionLibrary::instance()->findByIdent(QStringLiteral("Losk"))->networkData->loudspeakerParameters;
    }

    // Separate from SetUp so that devices and arrays can be in place before the manager is built.
    // The queue is made first and is not passed to the manager; what the two have in common is the
    // document.
    void startManager()
    {
        queue = std::make_unique<ScriptedQueue>(document.get());
        manager = std::make_unique<ParameterManager>(nullptr, document.get(), strip.area);
    }

    // The deferred update, now rather than after its delay.
    void update() { manager->handleUpdateNowIfNeeded(0); }

    // The singleton, not owned through this pointer: TearDown removes it with deleteInstance.
    DanteManager* dante = nullptr;
    std::unique_ptr<Model> document;
    // Not reset in TearDown, so the area that the manager was given is still there when the
    // manager goes.
    NotificationStrip strip;
    std::unique_ptr<ScriptedQueue> queue;
    // Null until startManager has run, so update may be called only after it.
    std::unique_ptr<ParameterManager> manager;
};

} // namespace zok::pmtest
