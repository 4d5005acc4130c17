#pragma once

#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DeviceSpecificsCreator.h"
#include "devices/dante/SimulatedDeviceFamily.h"
#include "devices/dante/ZOKDeviceParameterInterface.h"

#include <QMap>
#include <QMutex>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace zok {

class DanteMeterListener;
class KestorInputChangeListener;
class KestorInputListener;
class KestorUpgradePresence;
class ZokDefinitionFile;

// The Kestor line's specifics. Its devices are spoken to over their own
// TCP link rather than ConMon; the Dante side only finds them and passes
// their bytes on. The device addresses a parameter by a group and an id,
// both from the product's parameter definition, which this class maps onto
// the section kinds below.
class DanteDeviceSpecificsKestor : public DanteDeviceSpecifics,
                                   public DeviceSpecificsCreator,
                                   public ZOKDeviceParameterInterface,
                                   public SimulatedDeviceFamily
{
public:
    class Priv;

    enum {
        AmplifierChannelCount = 23,
        // The compact meters' rate while subscribed.
        MeterRate = 90,
        // How long the device shows itself.
        IdentifyMs = 10000
    };

    // The sections of the parameter definition, each a group of the device.
    enum SectionKind {
        MetersSection = 1,
        DeviceSection = 2,
        StatusSection = 3,
        UserSection = 4,
        ProfileSection = 5,
        ThrowSection = 6,
        VoicingSection = 7,
        FirSection = 8,
        XOverSection = 9,
        AirlossSection = 10,
        NoisegateSection = 11
    };
    enum { SectionKindCount = 11 };

    // One amplifier channel of the device, with the faults it reports.
    struct AmplifierChannel
    {
        bool impedanceFault = false;
        bool temperatureFault = false;

        void setImpedanceFault() { impedanceFault = true; }
        void setTemperatureFault() { temperatureFault = true; }
    };

    // The device's direct TCP link as the Dante layer sees it.
    struct DirectLink
    {
        // Set while the link is up.
        bool established = false;
        // The Dante name under which the device's Dante interface sends its
        // status messages.
        QString statusName;

        void setStatusName(const QString& name) { statusName = name; }
    };

    // (id, value word) as the device reports them.
    using ParameterValues = QVector<QPair<quint32, quint32>>;

    // An X variant's model id is taken as its plain model's, with
    // variantModel set.
    DanteDeviceSpecificsKestor(quint64 manufacturerId, quint64 modelId, int initialAngle);
    DanteDeviceSpecificsKestor(const DanteDeviceSpecificsKestor& other);
    ~DanteDeviceSpecificsKestor() override;

    std::string typeName() const override;

    // --- Creation, copying and disposal.
    using DanteDeviceSpecifics::copyFrom;
    // Copies the parameter state and identity, not the state of a link.
    virtual void copyFrom(const DanteDeviceSpecificsKestor& other);
    DanteDeviceSpecifics* clone() const override;
    // Detaches the object and deletes it, or, while a handshake runs on a
    // worker thread, once that handshake has finished.
    void destroy() override;
    // A handshake's run: busy from its start to its end; the end completes a
    // disposal asked for meanwhile, on the thread that ends it.
    void setBusy();
    void finishBusy();
    bool isBusy() const;
    bool isDeletePending() const;

    // --- Identity.
    // The plain model id, also for a device that announced its X variant.
    virtual quint64 modelId() const;
    // The maker's id, whatever the object was made with.
    virtual quint64 manufacturerId() const;
    // The model's text ("ORVO8").
    QString productName() const override;
    // The maker's devices of the line's models, plain or X variant.
    bool matches(quint64 manufacturerId, quint64 modelId) override;
    // The plain model texts only.
    bool matchesName(const QString& name) override;
    // Null for a text that is not a plain model text.
    DanteDeviceSpecifics* createByName(const QString& name) override;
    DanteDeviceSpecifics* create(quint64 manufacturerId, quint64 modelId) override;
    // The model id of one of the line's model texts ("ORVO8"); 0 for any
    // other text, the X variants' among them.
    static quint64 modelIdFromText(const QString& modelText);
    // Two models' neighbour entries are not copied into their neighbours'
    // records; the Dante layer asks this as whether the device is a subwoofer.
    bool suppressesNeighbourMirroring() const;
    bool isSubwoofer() override;

    // The differences syncDifferences reports, as bits.
    enum SyncDifference { InputDiffers = 1, EqDiffers = 2, OtherDiffers = 4, DanteNetworkDiffers = 8 };

    // The waits of a firmware upgrade; tests shorten them.
    struct UpgradeTiming
    {
        // Upgrades started together all enter the rendezvous within this.
        int settleMs = 1000;
        int handshakePollMs = 500;
        int handshakePolls = 30;
        int infoWaitMs = 10000;
    };

    // --- What the Dante layer asks.
    // Read from the device, waiting for its answer: 1 analog, 2 Dante, 255
    // not determined.
    int inputSource() override;
    // Every input type but the analog-only type 2.
    bool supportsInputType(int type) override;
    // Whole MANDOLIN messages from the direct link; a message the block cuts
    // off is kept for the next block.
    void handleVendorMessage(const quint8* bytes, int length) override;
    // The direct link closed. The handshake is undone, also one whose run
    // ends after the drop, and the start of a message the link cut off would
    // otherwise swallow the next connection's first bytes.
    void linkDropped();
    // Meters come through these specifics rather than the Dante module.
    bool supportsMetering() override;
    // A ".zokfw" package whose manifest names the product and fits the model.
    bool firmwarePackageMatches(const QString& packagePath) override;
    // 0 done (or nothing to do), 1 already running, 2 no manifest to read, 3 the
    // package or an image does not fit, 4 no scope for the model, 5 no link
    // or a reboot failed, 6 or 9 the update refused at its begin or end, 7 a
    // transfer failed, 10 the Dante module's upload failed.
    int upgradeFirmware(const QString& filePath, DanteThreadItem* worker) override;
    UpgradeTiming upgradeTiming;
    // The device information: its hardware, software and array place.
    QString dumpText() override;
    // The Dante module's device-control replies, by their transaction id.
    void handleDeviceControlReply(const quint8* bytes, int length) override;
    bool awaitControlReply(DanteThreadItem* worker, quint16 code, int timeoutMs) override;
    bool subscribeMeters(DanteMeterListener* listener, bool on) override;
    // The line's meters come over its own link, to the listeners subscribed here.
    bool providesMeters() override { return true; }
    // The manager's periodic check: the keep-alive.
    void pollStatus() override;
    int governorSilentCount() override;
    bool canIdentify() override;
    void identify(bool on) override;
    // TRIGGER_APPLICATION_EVENT with the value over the direct link; not awaited.
    void sendApplicationEvent(int value);
    bool readNeighbours(QMap<int, DanteNeighbor>& neighbours, DanteThreadItem* worker) override;

    // --- Messaging.
    // True when the subscription was switched; the message goes either way.
    bool setCompactMetering(DanteMeterListener* listener, bool on);
    // A PING after the handshake, counting the periods since the device spoke.
    void keepAlive();
    int missedKeepAlives() const;
    void setMissedKeepAlives(int count);
    // Set while an upgrade of the device runs; it holds the direct link open.
    bool upgradeInProgress() const;
    // Reads the request's parameters into it: 0 done, 1 the device refused,
    // 2 no answer (always without a worker), -1 nothing to read.
    int readParameters(TargetParameterMap& request, DanteThreadItem* worker);
    // Whether the device's Dante input is subscribed as the parameter sets expect.
    bool sourceRoutingMatches();

    // --- Device maintenance.
    // The 64 bytes at the head of a firmware component file.
    using FileDescriptor = std::array<quint8, 64>;
    // Whether the device runs the image of the kind (0 any) once connected.
    bool waitForRunningImage(DanteThreadItem* worker, int kind, int seconds);
    bool reboot(DanteThreadItem* worker, int kind);
    bool rebootInto(DanteThreadItem* worker, int kind);
    bool beginUpdate(DanteThreadItem* worker);
    bool endUpdate(DanteThreadItem* worker);
    // Sends the file the descriptor heads, block by block; true only when all
    // of it went and the file was closed.
    bool postFile(QIODevice* data, const FileDescriptor& descriptor, DanteThreadItem* worker);

    // --- The connection handshake.
    // Runs on the connection worker's thread for every new link: 0 done, 1 an
    // error answer, 2 no answer in time, 11 cancelled, 12 an unexpected request.
    int handleConnect(DanteThreadItem* worker, bool shortVisit, bool held, bool linkLocal);
    // Status values of the array place; other groups are left alone.
    void applyStatusValues(int group, const uint32_t* ids, const uint32_t* values, int count);
    // The angle the device last reported of itself ("ePID_STATUS_ANGLE"), in degrees.
    int statusAngle() const;
    // The first value of the device's last multi-value status reply: 1 while it
    // waits in its update mode, 2 while its application runs; 0 until one came.
    int runState() const;
    void setArrayStatus(int angle, int size, int index, quint32 above, quint32 below, int aboveCode, int belowCode);
    bool updateNeighbourTexts(int angle, quint32 above, quint32 below, int aboveCode, int belowCode);
    // Without a worker the neighbours are also set on the Dante records.
    bool collectNeighbours(QMap<int, DanteNeighbor>& neighbours, DanteThreadItem* worker);
    static void refreshKestorNeighbours();
    // The name of the Kestor device whose MAC text ends with the text.
    static QString deviceNameForId(const QString& idText);
    // Whether the reported hardware is this object's model.
    bool hardwareMatchesModel() const;
    // This computer's MAC address, 48 bits; 0 until an interface has one.
    static quint64 localMacAddress();

    // --- Transfers.
    int uploadParameters(const TargetParameterMap& map, bool verify, DanteThreadItem* worker);
    void syncAllParameters(DanteThreadItem* worker, bool push);
    bool parametersInSync();
    // 0 synchronised, 1 not, 2 while a transfer runs; the ids are not looked at.
    int syncState(const QSet<QString>& ids) override;
    // SyncDifference bits; 0 while a transfer runs or when in sync.
    int syncDifferences();
    // A Device parameter by name: -1 when unknown, else the upload's result.
    int uploadParameter(const Param& value, DanteThreadItem* worker, const QString& name);
    // Asks for one parameter without waiting: -1 when unknown, else 2; the
    // answer updates the device values.
    int readDeviceParameter(Param* value, int kind, const QString& name);
    void logToNetworkLog(const QString& text) const;
    // The log name: the default name, else the name without colons, else
    // the product.
    QString logName() const;

    // --- The simulated network.
    // A name led by one of the line's model families, with the model text
    // up to the first character after the family that is neither a digit
    // nor an upper-case letter, and the device number after the last "|".
    DanteDeviceSpecifics* createSimulated(const QString& deviceName) override;
    void markAmplifierFaults(DanteDeviceSpecifics& specifics, const QList<int>& impedanceChannels,
                             const QList<int>& temperatureChannels) override;
    // While the direct link is down after a restart, the device is awaited
    // back, possibly under another Dante name, and a reboot goes to the name
    // it came back under once there is one.
    bool waitingForDevice() const override;
    QString rebootName(const QString& deviceName) const override;
    // Every byte for the device goes over its direct link.
    std::function<void()> directLinkPost(const QString& deviceName, const quint8* bytes, int length) const override;
    int deviceNumber() const { return number; }

    // "ePID_DEVICE_INPUT_MODE" and "ePID_USER_INPUT_ROUTING" from the device; a
    // parameter the dictionary does not list reads as 0 without a request. False
    // when a request fails, the outputs then unwritten.
    bool inputModeAndRouting(int& mode, int& routing);
    // The first subscriber makes the watchers; each subscriber hears the
    // current input at once and every change after. The last one to go
    // takes the watchers with it.
    void addInputListener(KestorInputChangeListener* subscriber);
    void removeInputListener(KestorInputChangeListener* subscriber);

    // --- The parameter scheme.
    // Loads the definitions of productName().
    void loadParameterDefinitions() override;
    // Once; a definition whose kept sections do not add up is refused whole.
    void loadDefinitionsForProduct(const QString& product);
    // Null while the definitions are not loaded.
    const LoudspeakerParameterFile* parameterDictionary() const;
    // The first kind whose group is the one given; -1 while not loaded and for
    // a group of no kind.
    int sectionKind(int group) const;
    // -1 while not loaded and for a kind outside 1 to 11.
    int groupOfKind(int kind) const;
    // Only the Device, User, XOver and Airloss sections are kept in the maps.
    static bool isKeptKind(int kind);
    bool lookupParameterId(int kind, const QString& name, int* id) const;

    // Name builders: the group, id and definition of a named parameter of the
    // dictionary; false when the dictionary lacks it or the selector names none.
    // which: 0 the global mute, 1 mute, 3 fader, 4 delay time, 5 delay enable,
    // 6 invert, 7 PEQ enable, of the group or, with speaker, the speaker.
    bool channelParameter(int& group, int& id, Param& value, int which, const LoudspeakerParameterFile& dictionary,
                          bool speaker) const;
    // field: 0 enable, 1 type, 2 gain, 3 frequency, 4 Q of the band (from 0).
    bool peqBandParameter(int& group, int& id, Param& value, int field, int band,
                          const LoudspeakerParameterFile& dictionary, bool speaker) const;
    // field: 0 enable, 1 type, 2 slope, 3 frequency, 4 response.
    bool crossoverParameter(int& group, int& id, Param& value, int field,
                            const LoudspeakerParameterFile& dictionary) const;
    // kind: a KestorSpeakerParameterKind.
    bool speakerParameter(int& group, int& id, Param& value, int kind,
                          const LoudspeakerParameterFile& dictionary) const;
    // The same names, by the product's definition and in its "device" segment.
    static bool speakerParameterId(const ZokDefinitionFile* definition, int kind, int* group, int* id);

    // The shared interface's operations, answered by the builders above.
    int driverCount(int bandMask) const override;
    bool inputParameter(const LoudspeakerParameterFile& dictionary, int kind, int& group, int& id, Param& definition,
                        int speaker = 0) const override;
    bool inputEqBandParameter(const LoudspeakerParameterFile& dictionary, int field, int band, int& group, int& id,
                              Param& definition) const override;
    bool outputEqBandParameter(const LoudspeakerParameterFile& dictionary, int field, int output, int band,
                               int& group, int& id, Param& definition) const override;
    bool inputFilterParameter(const LoudspeakerParameterFile& dictionary, int field, int filter, int& group, int& id,
                              Param& definition) const override;
    bool speakerParameter(const LoudspeakerParameterFile& dictionary, int kind, int& group, int& id,
                          Param& definition) const override;
    bool crossoverFilterValues(bool& enabled, int& filterType, int& slope, int unused, int kind,
                               const LoudspeakerParameterFile& dictionary) const override;

    // The product's defaults with the model's trims; the three sets, the
    // expected Dante source and the stored sets are forgotten.
    void resetTargetParameters(bool applyTrims) override;
    // Resets, then lays first over third over second onto the targets: a
    // parameter the first set has is never taken from the others.
    void setParameterSets(bool applyTrims, const TargetParameterMap& first, const TargetParameterMap& second,
                          const TargetParameterMap& third, const QString& sourceDevice, int sourceChannel);
    void applyDesignParameters(bool applyTrims, const TargetParameterMap& first, const TargetParameterMap& second,
                               const TargetParameterMap& third, const QString& sourceDevice,
                               int sourceChannel) override;
    // A copy, taken under the parameter mutex.
    TargetParameterMap targetParameterMap();
    TargetParameterMap targetParameters() override;
    // The model's section of the product's trim text ("offset_file") on the
    // map's User group.
    void applyModelTrims(TargetParameterMap& map);
    void applyOffsetFile(TargetParameterMap& map) override;
    // Takes each kept parameter with its range, default and type, the value
    // kept inside the new range; one quiet notice when anything differed.
    virtual void setTargetParameters(const TargetParameterMap& map);

    // --- Values.
    // The device's last known value; false while not loaded, for a kind not
    // kept, an id the device map lacks, and when the parameter mutex is not
    // had within 50 ms.
    bool getDeviceParam(Param* out, int kind, int id);
    // A Device parameter the program sets on the device.
    void setTargetValue(const QString& name, int value, int type);
    // A reported word stored by the entry's type, kept inside its range;
    // whether it differed from the value before.
    static bool storeReportedWord(Param& entry, quint32 word);
    // Reported values of one group, stored by each entry's type and kept
    // inside its range.
    void applyDeviceValues(int group, const ParameterValues& values);
    // The values a read brought, for parameters the device map has, of the
    // same type, stored as they came.
    void applyReceivedValues(const TargetParameterMap& received);
    // The CRC-32 of the group's value words in ascending id order, the
    // parameters left out of the checks skipped; 0 for an absent or empty group.
    quint32 sectionChecksum(int kind, const TargetParameterMap& map);
    // Recomputes each kept section's checksum of the device values; a changed
    // one is announced as an undoable change.
    void updateSectionChecksums();
    // 0 until computed.
    quint32 storedSectionChecksum(int kind) const;
    // Whether every parameter of local (of the group, unless it is -1) has an
    // equal value in remote. With report every difference is written to the
    // network log in internal mode; without, the first one ends the work.
    bool compareParameters(const TargetParameterMap& local, const TargetParameterMap& remote, int group, bool report);

    Priv* privateState() const { return priv; }

private:
    // The device's last reported value of a named parameter.
    bool requestParameter(const QString& name, int& value);
    // Known to the dictionary, or listed by the simulated device.
    bool knowsInputParameter(int kind, const QString& name, int* id) const;
    bool transfersRunning() const;
    int upgradeRun(const QString& path, DanteThreadItem* worker, KestorUpgradePresence& presence);
    // Hands the current input mode and routing to the input listener's watchers.
    void refreshInputListener();
    // The group's section kind when it is kept; 0 otherwise.
    int keptKindOfGroup(int group) const;
    // The three paths of handleConnect.
    int shortVisit(DanteThreadItem* worker);
    int heldLink(DanteThreadItem* worker, int drops);
    int fullHandshake(DanteThreadItem* worker, int drops);
    // Sets handshakeDone, with held on a held link, unless the link dropped since
    // the run that sets it counted the drops: the flags then belong to the set-up
    // of the next connection.
    void setHandshakeDone(bool done, int drops, bool held = false);
    int handshakeSetUp(DanteThreadItem* worker);
    bool cancelled(DanteThreadItem* worker) const;
    bool updateEvent(DanteThreadItem* worker, bool begin);
    int chunkedRead(int group, const QList<int>& ids, int total, int& done, DanteThreadItem* worker);

    // --- Fields.
    // A disposal waits for the handshake that runs.
    bool deletePending = false;
    quint64 manufacturerId_ = 0;
    quint64 modelId_ = 0;

public:
    // The device announced the X variant of its model.
    bool variantModel = false;

private:
    Priv* priv = nullptr;

public:
    bool definitionsLoaded = false;
    // By kind: index 0 unused.
    std::array<int, SectionKindCount + 1> sectionGroups{};
    int parameterCount = 0;
    // The sections "device", "status", "user", "profile", "throw", "voicing",
    // "fir", "xover", "airloss" and "noisegate", by kind (Meters has none).
    std::array<int, SectionKindCount + 1> sectionSizes{};
    // Guards the three maps below.
    mutable QMutex parameterMutex;
    // What the program wants the device to hold.
    TargetParameterMap targetValues;
    // What the device last reported.
    TargetParameterMap deviceValues;
    // Left out of the section checksums.
    TargetParameterMap syncExcluded;
    // Written by the handshake's worker and the connection manager, read by
    // the GUI thread and the transfers.
    std::atomic<bool> handshakeDone{false};
    // The handshake done is that of a link an upgrade holds; an upgrade goes on
    // only on such a link, never on the one the held link replaces.
    std::atomic<bool> heldHandshakeDone{false};
    // The link runs over a link-local address.
    std::atomic<bool> linkLocal{false};

private:
    // The drops of the direct link so far.
    std::atomic<int> linkDrops{0};

public:
    // The longest message the device takes, in 32-bit words.
    std::atomic<int> deviceMaxMessageWords{1};
    // 1, 2, ..., parameterCount once loaded.
    std::vector<int> parameterListIds;

private:
    mutable QMutex busyMutex;
    // A handshake runs on a worker thread.
    bool busy = false;

public:
    // Made on demand; owned.
    KestorInputListener* inputListener = nullptr;

    // The Dante layer's view of the device on the simulated network.
    DirectLink directLink;
    std::vector<AmplifierChannel> amplifierChannels = std::vector<AmplifierChannel>(AmplifierChannelCount);
    // The parameter names the device's dictionary lists.
    QSet<QString> dictionaryNames;

private:
    int number = 0;
};

} // namespace zok
