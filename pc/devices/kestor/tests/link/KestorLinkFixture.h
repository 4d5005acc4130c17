#pragma once

#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteInterface.h"
#include "devices/dante/DanteManagerListener.h"
#include "devices/dante/tests/DanteManagerFixture.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "devices/kestor/DanteDeviceSpecificsKestorPriv.h"
#include "devices/kestor/KestorConnectionManager.h"
#include "devices/kestor/tests/KestorTestSupport.h"
#include "devices/kestor/tests/link/SimKestorProcess.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "sim/kestor/SimKestorWire.h"
#include "testing/TestSupport.h"

#include <QHostAddress>
#include <QtEndian>

#include <memory>
#include <vector>

namespace zok::kestortest {

// Hears what the links hand to every Dante listener.
struct VendorListener : DanteManagerListener
{
    void danteStopped() override {}
    void danteStarted() override {}
    void deviceAdded(DanteDevice*) override {}
    void deviceRemoved(DanteDevice*) override {}
    void deviceChanged(DanteDevice*) override {}
    void vendorMessage(DanteDevice*, const quint8*, quint16 length) override { lengths.push_back(length); }

    std::vector<int> lengths;
};

// Message ids and payload words as the simulated loudspeaker prints them.
enum WireIds {
    PingId = sim::kestorwire::Ping,
    HardwareInfoId = sim::kestorwire::GetHardwareInfo,
    SoftwareInfoId = sim::kestorwire::GetSoftwareInfo,
    SystemEventId = sim::kestorwire::TriggerSystemEvent,
    SetParameterId = sim::kestorwire::SetApplicationParameter,
    ParameterListId = sim::kestorwire::CreateParameterList
};

// A fresh connection manager over a fresh Dante manager whose debug device
// list holds the Kestor devices of a test, each with the address of a
// simulated loudspeaker process. The ports are the first simulation's; the
// query retry and the visit period are shortened.
class KestorLinks : public dantetest::DanteManagerFixture<VendorListener>
{
protected:
    enum { QueryRetryMs = 1500, VisitPeriodMs = 4000 };

    void SetUp() override
    {
        DanteManagerFixture::SetUp();
        clearLibrary();
        writeProduct(productText(), definitionXml({}, statusSegment() + extraSegments()));
        // A networked module that hangs alone, for the bindings.
        ZokDefinitionFile module;
        module.ident = bindingProduct();
        module.networkData = std::make_unique<NetworkData>();
        HangMode flown;
        flown.name = QStringLiteral("hang");
        module.hangModes.append(flown);
        DefinitionLibrary::instance()->addDefinition(module);
        settings->setValue("internal", true);
        settings->setValue("debugDeviceList", true);
        KestorConnectionManager::deleteInstance();
        links = KestorConnectionManager::instance();
        KestorLinkTiming timing;
        timing.queryRetryMs = QueryRetryMs;
        timing.visitPeriodMs = VisitPeriodMs;
        links->setTiming(timing);
    }

    void TearDown() override
    {
        links->disconnectAll();
        // Cancelled set-ups end at once; none may outlive the manager.
        testing::runEventLoopUntil([&] { return !anyBusy(); }, 5000);
        EXPECT_FALSE(anyBusy());
        KestorConnectionManager::deleteInstance();
        document.reset();
        testing::runEventLoopFor(20);
        sims.clear();
        DanteManagerFixture::TearDown();
        clearLibrary();
    }

    // More of the product's definition: segments behind the Status segment
    // (group 7).
    virtual QString extraSegments() const { return {}; }

    static quint64 product() { return kestorModelIds[1]; }
    static QString bindingProduct() { return QStringLiteral("BINDING-MODULE"); }

    static QString productText()
    {
        QByteArray text;
        for (int shift = 56; shift >= 0 && ((product() >> shift) & 0xff) != 0; shift -= 8)
            text += char((product() >> shift) & 0xff);
        return QString::fromLatin1(text);
    }

    static QString statusSegment()
    {
        return "<Segment name='Status'>" + param("angle", "unsigned", "0", "0", "360")
               + param("array_size", "unsigned", "0", "0", "0") + "</Segment>";
    }

    // A loudspeaker on the address; the first one sets the ports the
    // program uses.
    SimKestorProcess& startSim(const QString& address, const QStringList& extra = {})
    {
        const quint16 queryPort = sims.empty() ? 0 : sims.front()->queryPort();
        const quint16 hostPort = sims.empty() ? 0 : sims.front()->hostPort();
        sims.push_back(std::make_unique<SimKestorProcess>(address, queryPort, hostPort, extra));
        SimKestorProcess& sim = *sims.back();
        EXPECT_TRUE(sim.started()) << sim.printed();
        if (sims.size() == 1) {
            settings->setValue("kestor/queryPort", sim.queryPort());
            settings->setValue("kestor/hostPort", sim.hostPort());
        }
        return sim;
    }

    // A Kestor device of the debug list whose Dante interface has the
    // addresses, told to the listeners as the list's reader does.
    DanteDevice* addDevice(const QString& name, const QStringList& addresses)
    {
        const QString id = QStringLiteral("00:1d:c1:0a:0b:%1").arg(worker->simulatedTable.size() + 1, 2, 10, QLatin1Char('0'));
        auto* device = new DanteDevice(name, name, id);
        const DanteDeviceSpecificsKestor prototype(maker(), product(), 0);
        device->setSpecifics(&prototype);
        kestorOf(device)->loadParameterDefinitions();
        DanteInterface networkInterface;
        for (const QString& address : addresses) {
            auto* port = new DantePort;
            port->address = qbswap(QHostAddress(address).toIPv4Address());
            networkInterface.appendPort(port);
        }
        device->setInterface(networkInterface);
        worker->simulatedTable.insert(name, device);
        for (DanteManagerListener* each : manager->listeners())
            each->deviceAdded(device);
        return device;
    }

    void removeDevice(DanteDevice* device)
    {
        for (DanteManagerListener* each : manager->listeners())
            each->deviceRemoved(device);
        worker->simulatedTable.remove(device->name());
        delete device;
    }

    static DanteDeviceSpecificsKestor* kestorOf(const DanteDevice* device)
    {
        return static_cast<DanteDeviceSpecificsKestor*>(device->specifics());
    }

    bool anyBusy() const
    {
        for (const DanteDevice* device : worker->simulatedTable)
            if (kestorOf(device)->isBusy())
                return true;
        return false;
    }

    // The document, made on first use and given to the manager.
    Model& model()
    {
        if (!document) {
            document = std::make_unique<Model>();
            links->setModel(document.get());
        }
        return *document;
    }

    // An array of the document whose one item is bound to the device.
    LineArray* bind(const DanteDevice* device)
    {
        auto* array = new LineArray;
        EXPECT_TRUE(array->addItemForProduct(bindingProduct(), -1, false, false));
        NetworkDanteDevice* binding = array->firstItem()->networkDevice();
        EXPECT_NE(binding, nullptr);
        if (binding) {
            EXPECT_TRUE(binding->setDeviceFromTexts(device->id(), device->name()));
        }
        model().addArray(array);
        return array;
    }

    // The link of a bound device after its full handshake ended.
    void settle(DanteDevice* device, SimKestorProcess& sim)
    {
        ASSERT_GE(sim.waitFor(QStringLiteral("connected")), 0) << sim.printed();
        ASSERT_TRUE(testing::runEventLoopUntil(
            [&] { return kestorOf(device)->handshakeDone && !kestorOf(device)->isBusy(); }, 10000))
            << sim.printed();
        // The handshake's last messages leave and are answered.
        testing::runEventLoopFor(200);
    }

    // A device on the loudspeaker's address, bound by the document, once its
    // full handshake ended.
    DanteDevice* settledDevice(SimKestorProcess& sim)
    {
        DanteDevice* device = addDevice(QStringLiteral("ORVO-1"), {sim.address()});
        bind(device);
        settle(device, sim);
        return device;
    }

    // A bound device whose set-up waits in vain: the loudspeaker answers nothing.
    DanteDevice* waitingDevice(SimKestorProcess& sim)
    {
        EXPECT_TRUE(sim.command(QStringLiteral("mute on")));
        DanteDevice* device = addDevice(QStringLiteral("ORVO-1"), {sim.address()});
        bind(device);
        EXPECT_GE(sim.waitFor(QStringLiteral("connected")), 0) << sim.printed();
        EXPECT_TRUE(testing::runEventLoopUntil([&] { return kestorOf(device)->isBusy(); }, 1000));
        return device;
    }

    static bool heardId(const SimKestorProcess& sim, int id, int from = 0)
    {
        for (const SimKestorProcess::Heard& message : sim.heard(from))
            if (message.id == id)
                return true;
        return false;
    }

    static qint64 msBetween(qint64 fromUs, qint64 toUs) { return (toUs - fromUs) / 1000; }
    // The bounds of a wait on coarse timers, which may fire a twentieth early
    // or late, on a machine that may be busy.
    static qint64 earliest(int ms) { return ms - ms / 20 - 10; }
    static qint64 latest(int ms) { return ms + ms / 20 + 500; }

    void post(int kind, const DanteDevice* device, const QByteArray& bytes = {}, bool linkLocalOnly = false)
    {
        KestorConnectionManagerMessage message;
        message.kind = kind;
        message.deviceName = device->name();
        message.bytes = bytes;
        message.linkLocalOnly = linkLocalOnly;
        emit links->postGUIMessage(message);
    }

    static QByteArray encoded(const sim::kestorwire::Message& message)
    {
        const std::vector<uint8_t> bytes = sim::kestorwire::encode(message);
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
    }

    KestorConnectionManager* links = nullptr;
    std::unique_ptr<Model> document;
    std::vector<std::unique_ptr<SimKestorProcess>> sims;
};

} // namespace zok::kestortest
