#pragma once

#include "assistant/services/Param.h"
#include "core/AsynchronousUpdater.h"
#include "core/BaseNode.h"
#include "devices/dante/DanteManagerListener.h"
#include "devices/dante/ZOKDeviceParameterInterface.h"
#include "gui/SonoplexisNotificationArea.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <string>
#include <vector>

namespace zok {

class AbstractLineArray;
class DanteDevice;
class Equalizer;
class LoudspeakerParameterFile;
class Model;
class NetworkDanteDevice;
class Speaker;
class ZoneEqualizer;

// Keeps the governor-based loudspeakers bound to the document in step with the
// design: for every Dante binding it works out the device's target parameters from
// the equalizers, speaker settings and input choices of the design, hands them to
// the device's parameter interface, sends each target that changes, and warns once
// in the notification area while a device's downloaded equalizer differs from its
// targets. One per document, made by the network view after the document's
// parameter queue, which it reaches as the current queue. GUI thread only.
class ParameterManager : public QObject,
                         public node::BaseNode::Listener,
                         public DanteManagerListener,
                         public ParamListener,
                         public SonoplexisNotificationArea::SonoplexisNotificationAreaListener,
                         public AsynchronousUpdater
{
    Q_OBJECT

public:
    using TargetParameterMap = ZOKDeviceParameterInterface::TargetParameterMap;

    // An equalizer whose targets the next deferred update works out again.
    struct PendingEqualizerUpdate
    {
        // Its sync flag was clear: the new targets are not sent one by one.
        bool suppressUploads = false;
        // Bindings whose parameters are watched again after the update.
        std::vector<NetworkDanteDevice*> devices;
    };

    // Mix codes: whether the array's bound live modules are Mirt (V1) or Mirt2 (V2)
    // modules and whether its operating modes are V2 modes ("V2" in the mode's name).
    enum MixCode {
        NoMirt = 0,
        MirtNonV2Modes = 1,
        MirtV2Modes = 2,
        MixedNonV2Modes = 3,
        MixedV2Modes = 4,
        Mirt2NonV2Modes = 5,
        Mirt2V2Modes = 6,
        MixedModes = 7
    };

    // How long a burst of design changes is gathered before the targets follow.
    static constexpr int updateDelayMs = 500;

    // Listens to the Dante layer, the document and the area (each may be null) and
    // works out every binding's targets once.
    ParameterManager(QObject* parent, Model* model, SonoplexisNotificationArea* notificationArea);
    // Leaves no listener behind on the document, its parameters or the devices, and
    // no targets of its own in the devices.
    ~ParameterManager() override;

    // The manager of the open document; null while there is none.
    static ParameterManager* current();

    // --- The targets of the design.
    // Works the equalizer's targets out for every binding it acts on and hands each
    // binding's complete sets to its live device.
    void recomputeEqualizerTargets(Equalizer* equalizer);
    // The three sets, the Dante source name and the channel a binding's device is
    // given; nothing for specifics of another line.
    static void buildDeviceTargets(NetworkDanteDevice* binding, DanteDevice* device, bool hardwareMix,
                                   TargetParameterMap& first, TargetParameterMap& second, TargetParameterMap& third,
                                   QString& text, int& number);
    // The place of the input type ("analog", "dante", "auto") in the first of the
    // device product's "audio_mode" and "inputsource" lists; -1 when it has neither
    // or the type is not in it.
    static int inputSourceIndex(const std::string& inputType, DanteDevice* device);
    // The speaker's value of the named device parameter, copied into the map at its
    // group and id; nothing when the product, the name or the value is missing.
    static void copySpeakerParameter(TargetParameterMap& map, const QString& name, Speaker* speaker);
    // True when the array (a group: all its columns) has at least one Mirt2 module
    // and fewer V2 operating modes than Mirt2 modules. The mix code is written when
    // asked for. False, code 0, for no array.
    static bool checkArrayHardwareVersions(const AbstractLineArray* array, int* mixCode);

    // --- One equalizer into one binding's target map; nothing without either.
    static void arrayEqualizerTargets(NetworkDanteDevice* binding, ZOKDeviceParameterInterface* device,
                                      Equalizer* equalizer, const LoudspeakerParameterFile& definitions);
    static void zoneEqualizerTargets(NetworkDanteDevice* binding, ZOKDeviceParameterInterface* device,
                                     ZoneEqualizer* equalizer, const LoudspeakerParameterFile& definitions);
    static void kestorEqualizerTargets(NetworkDanteDevice* binding, ZOKDeviceParameterInterface* device,
                                       Equalizer* equalizer, const LoudspeakerParameterFile& definitions,
                                       bool groundStack);

    // --- What it hears.
    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void danteStopped() override;
    void danteStarted() override {}
    // Also for a device that was updated.
    void deviceAdded(DanteDevice* device) override;
    void deviceRemoved(DanteDevice* device) override;
    void deviceChanged(DanteDevice*) override {}
    void paramChanged(Param* param) override;
    bool notificationButtonClicked(int id, int button) override;
    void handleAsyncUpdate() override;

    // The bindings whose downloaded equalizer differs from their targets, in order
    // of detection, and the shown warning's id (-1 for none).
    const std::vector<NetworkDanteDevice*>& outOfSyncBindings() const { return outOfSyncDevices; }
    int shownSyncMessage() const { return syncMessageId; }

public slots:
    // Compares a binding's downloaded equalizer with its targets.
    void checkEQParams(zok::NetworkDanteDevice* binding, zok::ZOKDeviceParameterInterface::TargetParameterMap params);
    // Upload results are the queue's to report.
    void paramsUploaded(zok::NetworkDanteDevice* binding, bool success);

private:
    void watchParameters(NetworkDanteDevice* binding);
    void watchSpeakerParameters(NetworkDanteDevice* binding);
    // Inserts an entry, or ORs its flag into the existing one and appends its
    // bindings; then asks for the deferred update.
    void mergePending(Equalizer* equalizer, NetworkDanteDevice* binding);
    // Inserts an entry only where the equalizer has none.
    void insertPending(Equalizer* equalizer, NetworkDanteDevice* binding);
    void requestUpdate();
    // The equalizers that act on the binding's device, each merged (or, for a device
    // that only now tells what it is, inserted) with the binding listed.
    void scheduleBinding(NetworkDanteDevice* binding, bool insertOnly);
    // Forgets the bindings and equalizers at or below a node that is going.
    void forgetRemoved(node::BaseNode* source);
    void dropOutOfSync(NetworkDanteDevice* binding);
    void promptEQSync();
    void removeSyncMessage();
    // Stops hearing every parameter of the document it may listen to.
    void releaseParameters();
    // Whether the binding is still part of the document, found from the document
    // down: an array editing many items at once lets them go without a word.
    bool inDocument(const NetworkDanteDevice* binding) const;

    std::map<Param*, NetworkDanteDevice*> paramOwners;
    std::vector<DanteDevice*> watchedDevices;
    std::vector<NetworkDanteDevice*> outOfSyncDevices;
    int syncMessageId = -1;
    // Not owned; the main window may take it down before the view that owns this.
    QPointer<SonoplexisNotificationArea> notificationArea;
    std::map<Equalizer*, PendingEqualizerUpdate> pendingEqualizers;
    Model* model = nullptr;
    bool suppressParamUploads = false;
};

} // namespace zok
