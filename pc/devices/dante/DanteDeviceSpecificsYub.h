#pragma once

#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DanteNeighbor.h"
#include "devices/dante/DeviceSpecificsCreator.h"
#include "devices/dante/ZOKDeviceParameterInterface.h"
#include "measurement/MicSweepLink.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QSet>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class QIODevice;

namespace zok {

class CMeasurementParams;
class IMicSweep;

// The device specifics of every loudspeaker whose main processor runs the
// governor daemon; the product classes fill in their model. This part is
// the PC side of every MANDOLIN exchange with such a loudspeaker.
class DanteDeviceSpecificsYub : public DanteDeviceSpecifics,
                                public DeviceSpecificsCreator,
                                public ZOKDeviceParameterInterface,
                                public MicSweepLink
{
public:
    class PrivateImpl;

    // The groups callers name by kind.
    enum GroupKind { SnapshotKind = 0, GlobalKind = 1, MetersKind = 2 };
    // Processor node bits of processorMask and dspChannels.
    enum NodeBit { DanteImageBit = 1, GovernorBit = 2, Dsp1Bit = 4, Dsp2Bit = 8, Dsp3Bit = 16 };
    // Results of uploads, downloads and the commit stage.
    enum ParameterResult {
        ResultNotFound = -1,
        ResultSuccess = 0,
        ResultNack = 1,
        ResultTimeout = 2,
        ResultCrcDiffers = 10
    };

    DanteDeviceSpecificsYub();
    DanteDeviceSpecificsYub(const DanteDeviceSpecificsYub& other);
    ~DanteDeviceSpecificsYub() override;

    // The PC program's id in every frame it sends and in every reply meant
    // for it: the first hardware address shifted left by 16, OR the process
    // id. Computed once per process.
    static quint64 mandolinClientId();

    void handleDeviceControlReply(const quint8* bytes, int length) override;
    // Runs on the GUI thread for every vendor message of the device.
    void handleVendorMessage(const quint8* bytes, int length) override;
    bool awaitControlReply(DanteThreadItem* worker, quint16 code, int timeoutMs) override;
    bool supportsMetering() override;
    void deviceGone() override;

    using DanteDeviceSpecifics::copyFrom;
    virtual void copyFrom(const DanteDeviceSpecificsYub& other);
    // The maker's id text "ZOK", packed.
    virtual quint64 manufacturerId64() const;
    virtual quint64 modelId64() const = 0;

    // Both ids equal this object's own.
    bool matches(quint64 manufacturerId, quint64 modelId) override;

    float tiltX() const;
    float tiltY() const;
    bool apiEnabled() const;

    // --- The product's facts (the product classes fill them in).
    // One name for both bases' operation.
    QString productName() const override = 0;
    // The output channels the DSP of the node bit drives; empty for other bits.
    virtual QSet<int> dspChannels(int nodeBit) const = 0;
    virtual bool hasImpedance() const;
    virtual int processorMask() const;
    // A new sweep object for the parameters, which it adjusts to the
    // product's drivers; null without parameters. The caller owns it.
    virtual IMicSweep* createMicSweep(CMeasurementParams* parameters) = 0;
    // The copy a clone makes of the product's own state.
    virtual void copyProductState(const DanteDeviceSpecificsYub& source);
    // GET_SOFTWARE_INFO to one node (2 governor, 3 to 5 the DSPs) with the
    // worker: the reply's result word, and the (kind, version) pairs when it
    // is 0. True when answered in time.
    bool requestSoftwareInfo(DanteThreadItem* worker, int node, std::vector<quint32>& kinds,
                             std::vector<quint32>& versions, quint32& status);
    bool firmwarePackageMatches(const QString& packagePath) override;
    // Runs on the worker; an UpgradeResult. ".zokfw" packages, ".dnt" module
    // images, and any other file handed to the governor as it is.
    int upgradeFirmware(const QString& filePath, DanteThreadItem* worker) override;
    // The snapshot CRC DSP 1 to 3 (index 0 to 2) last reported; 0 before.
    quint32 reportedDspCrc(int index) const;
    // The governor's parameter-state CRC last reported; 0 before.
    quint32 stateCrc() const;
    // The device's next request number, for messages the caller sends
    // through sendRequest.
    quint8 nextSequence() override;

    // --- The parameter dictionary and the local and current maps.
    void loadParameterDefinitions() override;
    // Loads the product's dictionary once; the loaded flag.
    bool loadParameterDefinitions(const QString& product);
    // Null until loaded.
    const LoudspeakerParameterFile* parameterDictionary() const;
    // The id of a name in the group of the kind; false without a dictionary.
    bool parameterId(int kind, const QString& name, int& id) const;
    // 0 Snapshot, 1 Global, 2 Meters; 0 while the group ids are not known
    // and for any other kind.
    int groupIdOfKind(int kind) const;
    void applyDesignParameters(bool applyOffsets, const TargetParameterMap& eq, const TargetParameterMap& velmaric,
                               const TargetParameterMap& input, const QString& expectedSourceName,
                               int expectedChannel) override;
    void resetTargetParameters(bool applyOffsets) override;
    TargetParameterMap targetParameters() override;
    void applyOffsetFile(TargetParameterMap& parameters) override;

    // --- Names of processing blocks.
    bool inputParameter(const LoudspeakerParameterFile& dictionary, int kind, int& group, int& id,
                        Param& definition, int unused = 0) const override;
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
    using ZOKDeviceParameterInterface::outputMuteParameter;
    // With the specifics' own dictionary.
    bool outputMuteParameter(int& group, int& id, Param& definition, int output) const;
    // "%1" the output, "%2" the band number.
    virtual QString outputEqBandPattern() const;
    bool findParameter(const QString& name, int& group, int& id, Param& definition) const;
    static TargetParameterMap outputProcessingParameters(bool processing, int output,
                                                         const LoudspeakerParameterFile& dictionary);
    static void crossoverProcessingParameters(TargetParameterMap& parameters, bool processing,
                                              const LoudspeakerParameterFile& dictionary);

    // --- Global diagnostic settings.
    bool applyGlobalDefaults();
    QList<QPair<bool, int>> idleLedFlags();
    void setIdleLedFlags(int flags);
    bool setDryContactSettings(bool overrideEnable, int overrideSource, bool presetSelectEnable, bool faultEnable);
    bool dryContactSettings(bool& overrideEnable, int& overrideSource, bool& presetSelectEnable, bool& faultEnable);
    // From the device's current map; gives up after 50 ms on a held mutex.
    bool readCurrentParameter(Param& value, int kind, int id);
    // GUI thread: what the loudspeaker reported, into the current map.
    void mergeCurrentParameters(const TargetParameterMap& parameters);

    // --- Upload and download.
    int setParameter(const Param& value, DanteThreadItem* worker, int kind, const QString& name);
    // Without a worker the messages are only sent.
    int uploadParameters(const TargetParameterMap& parameters, bool commit, bool checkAll, DanteThreadItem* worker);
    int syncAllParameters(DanteThreadItem* worker);
    int sendSyncParamsMsg(DanteThreadItem* worker);
    static QString syncResultText(int code);
    // The replies are stored into the map; emptied on failure.
    int downloadParameters(TargetParameterMap& parameters, DanteThreadItem* worker);
    int requestParameters(TargetParameterMap& parameters, DanteThreadItem* worker);
    int readInputSource(Param& value, DanteThreadItem* worker);
    int inputSource() override;
    int readInputType(DanteThreadItem* worker) override;
    // Sends a message the caller numbered and waits for its reply; true when
    // it came in time. The reply is copied into the reply message when given
    // and large enough: its length on entry is its payload room in words;
    // a reply that does not fit gives status 12.
    bool sendRequest(DanteThreadItem* worker, const MandolinMsg* message, int& status, int timeoutMs,
                     MandolinMsg* reply = nullptr) override;
    void subscribeParameterList(bool on) override;
    void stopParameterSubscription();

    // --- Snapshot checksums.
    bool limitsGain() const;
    // True when it made the copy, with Snapshot gains above 15 dB limited.
    bool clampSnapshotGains(const TargetParameterMap& parameters, TargetParameterMap& copy) const;
    quint32 snapshotCrc(const TargetParameterMap& parameters) const;
    // The node CRCs of the mask (2 governor, 4/8/16 the DSPs present), by
    // node bit; 0 when all answered alike, 10 when they differ, otherwise
    // the code of those that did not answer.
    int readNodeCrcs(QMap<int, quint32>& crcs, DanteThreadItem* worker, int mask, quint32 expectedCrc);
    int checkImageCrcs(DanteThreadItem* worker, bool compare);
    bool readSnapshotCrc(DanteThreadItem* worker, quint32& crc, quint32 expectedCrc);
    void logSyncLine(const QString& text);
    // "DB2", "GOV", "DSP1" to "DSP3" by node bit; empty for other bits.
    static QString imageName(int bit);

    // --- Synchronisation state.
    // The ids are channel numbers as text.
    int syncState(const QSet<QString>& ids) override;
    // 0 synchronised, 1 not, 2 undetermined; a DSP all of whose channels
    // are in the set is not compared.
    int syncState(const QSet<int>& channels);
    // Bits of SyncDifference; 0 when nothing differs or no check ran.
    int syncDetails(bool report);
    bool compareParameterMaps(const TargetParameterMap& first, const TargetParameterMap& second, bool report,
                              const QString& prefix);
    bool inputIsNetworkSource();
    bool checkInputRouting(bool report);
    bool inputSubscriptionBroken();
    static int countParameters(const TargetParameterMap& parameters);
    void logDspCrc(int node, const QString& text, quint32 governorCrc, quint32 dspCrc);

    enum SyncDifference {
        InputDiffers = 1,
        EqDiffers = 2,
        VelmaricDiffers = 4,
        SubscriptionBroken = 8,
        DspCrcDiffers = 16
    };

    // --- Status polls, health, neighbours and maintenance.
    enum { MeterListId = 0x23571113 };
    void pollStatus() override;
    int governorSilentCount() override;
    // For DSP node bits only.
    bool isDspSilent(int nodeBit) const;
    QSet<int> faultChannels() override;
    bool hasFaultChannels() override;
    bool readDiagnostics(DanteThreadItem* worker);
    void requestDiagnostics() override;
    void clearNeighbours() override;
    void transmitNeighbourInfo(int position, bool wait) override;
    void requestNeighbours(bool wait);
    bool readNeighbours(QMap<int, DanteNeighbor>& neighbours, DanteThreadItem* worker) override;
    // Snapshot 0 means 1.
    bool loadSnapshot(DanteThreadItem* worker, int number);
    bool storeSnapshot(DanteThreadItem* worker, int number);
    bool setInputSource(int value);
    void readInputMeters(DanteThreadItem* worker);
    bool ping(DanteThreadItem* worker);
    bool reboot(DanteThreadItem* worker, int type);
    bool beginUpdate(DanteThreadItem* worker);
    bool endUpdate(DanteThreadItem* worker);
    bool waitForDsps(DanteThreadItem* worker);

    // --- Files on the governor.
    // Sends the source's bytes under the name; progress is the share sent.
    bool postFile(QIODevice* source, const QString& name, DanteThreadItem* worker);
    // Has the governor act on the files of the open update session.
    bool processFiles(DanteThreadItem* worker);
    bool saveNotes(const QString& text, DanteThreadItem* worker);
    // Appends the stored notes to the text.
    bool loadNotes(QString& text, DanteThreadItem* worker);
    // Appends the file's content to data; the last copy that passed its
    // check is kept in the cache folder and spares re-reading its head.
    bool getFile(const QString& name, QByteArray& data, DanteThreadItem* worker);
    // Bits 1 "ErrorLog.dat", 2 "ImpedanceLog.dat", 4 "TemperatureLog.dat";
    // nothing is awaited.
    void clearLogs(int mask);
    // Where getFile keeps the device's copy of the named file, in the
    // "fileCache" folder beside the user settings file.
    QString cachedFilePath(const QString& name) const;

    // The settling times of a firmware upgrade after its reboots, and the
    // step in which it waits for other devices' upgrades; tests shorten
    // them.
    struct UpgradeTiming
    {
        int safeOsSettleMs = 15000;
        int rebootSettleMs = 10000;
        int barrierStepMs = 100;
    };
    UpgradeTiming upgradeTiming;

    // How long waitForDsps gives the DSPs to start; tests shorten it.
    struct DspStartTiming
    {
        int startDelayMs = 30000;
        int stepMs = 500;
        int budgetMs = 60000;
        int retries = 30;
    };
    DspStartTiming dspStartTiming;

    // --- Clock, identify, tilt, reboots and software information.
    bool setDeviceTime(int year, int month, int day, int hour, int minute, int second) override;
    void identify(bool on) override;
    void calibrateTiltTare(int axes);
    void resetTiltTare();
    // Bits 1 Dante module, 2 governor, 4 DSP1, 8 DSP2, 16 DSP3; each its own
    // request, in bit order, none awaited.
    void rebootNodes(int mask);
    // A shell command the governor runs in its own folder; not awaited.
    void sendLinuxCommand(const QByteArray& command);
    // The (kind, version) lists of every node of the bits the device has, in
    // bit order; false when a node stays silent or the worker is cancelled.
    bool softwareInfo(int nodes, std::vector<quint32>& applications, std::vector<quint32>& versions, int& result,
                      DanteThreadItem* worker);
    bool queryApiState();
    bool supportsApiState() const;
    // Switches the Dante module's Velmaric API, keeps the state asked for and
    // queries it again; false (nothing sent) when the firmware lacks the API.
    bool switchVelmaricApi(bool on);
    // The governor firmware from which the product answers the API query;
    // empty for products without it.
    virtual QString apiStateMinimumVersion() const;

    // --- Microphone sweeps and the channel health vectors.
    // Measures the channels (from 1; others are skipped) on the worker,
    // which hears each channel's progress; a calibration replaces the stored
    // reference curves. The sweep's answer; false without a worker.
    bool runMicSweep(DanteThreadItem* worker, const QList<int>& channels, bool calibrate);
    std::unique_ptr<ReplyMsgUserData> newReplyRecord() override;
    MicSweepStatus readSweepStatus(const ReplyMsgUserData& record) const override;
    MicSweepFileReply readFileReply(const ReplyMsgUserData& record) const override;
    // The product's count serves the parameter interface and the sweeps alike.
    int driverCount(int bandMask) const override = 0;
    // postFile of the bytes.
    bool sendFile(const QByteArray& bytes, const QString& name, DanteThreadItem* worker) override;
    void amplifierTemperatures(std::vector<qint8>& out);
    void amplifierProtects(std::vector<quint8>& out);
    void amplifierImpedances(std::vector<qint8>& out);
    void secondFaultBits(std::vector<bool>& out);
    void sizeTemperatureFaultBits();
    void sizeSecondFaultBits();

    // Per channel, as the last diagnostic reply gave them; -128 is no value.
    std::vector<qint8> amplifierTemperature;
    std::vector<quint8> amplifierProtect;
    std::vector<qint8> amplifierImpedance;
    std::vector<bool> temperatureFault;
    std::vector<bool> secondFault;
    std::vector<bool> dspUnresponsive;
    bool groupIdsKnown = false;
    int meterGroup = 0;
    int globalGroup = 0;
    int snapshotGroup = 0;
    int meterCount = 0;
    int globalCount = 0;
    int snapshotCount = 0;
    int governorSilent = 0;
    // What the PC wants the device to hold, and what it last reported; both
    // under the parameter mutex.
    TargetParameterMap localParameters;
    TargetParameterMap currentParameters;
    QMutex parameterMutex;

protected:
    // The product half of a clone, run on the fresh copy that the family's
    // copy constructor made: the product state is copied under the guard.
    DanteDeviceSpecifics* finishClone(DanteDeviceSpecificsYub* copy) const;
    // Takes the dictionary with the group ids and counts of its Meters,
    // Global and Snapshot segments, as loading the product's dictionary does.
    void useDictionary(const LoudspeakerParameterFile& dictionary);

    // The device's firmware version text from its manufacturer report;
    // empty without one. Safe on worker threads.
    QString manfFirmwareText() const;

    std::unique_ptr<PrivateImpl> d;
    // Set while a clone copies the product state, so that the family state
    // is copied once.
    bool cloning = false;
    QMutex stateMutex;
};

} // namespace zok
