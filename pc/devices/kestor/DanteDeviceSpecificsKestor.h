#pragma once

#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DeviceSpecificsCreator.h"
#include "devices/dante/SimulatedDeviceFamily.h"

#include <QSet>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace zok {

// The Kestor line's specifics. Its devices are spoken to over their own
// TCP link rather than ConMon; the Dante side only finds them and passes
// their bytes on.
class DanteDeviceSpecificsKestor : public DanteDeviceSpecifics,
                                   public DeviceSpecificsCreator,
                                   public SimulatedDeviceFamily
{
public:
    enum { AmplifierChannelCount = 23 };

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

    DanteDeviceSpecificsKestor(int deviceNumber, quint64 manufacturerId, quint64 modelId);

    std::string typeName() const override;

    DanteDeviceSpecifics* clone() const override;
    void loadParameterDefinitions() override;
    QString productName() const override;
    int inputSource() override;
    bool supportsInputType(int type) override;
    void handleVendorMessage(const quint8* bytes, int length) override;
    bool supportsMetering() override;
    bool firmwarePackageMatches(const QString& packagePath) override;
    int upgradeFirmware(const QString& filePath, DanteThreadItem* worker) override;
    bool awaitControlReply(DanteThreadItem* worker, quint16 code, int timeoutMs) override;

    // The maker's devices of the line's models.
    bool matches(quint64 manufacturerId, quint64 modelId) override;
    DanteDeviceSpecifics* create(quint64 manufacturerId, quint64 modelId) override;
    // The model id of one of the line's model texts ("ORVO8"); 0 for any
    // other text, the X variants' among them.
    static quint64 modelIdFromText(const QString& modelText);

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

    // "ePID_DEVICE_INPUT_MODE" and "ePID_USER_INPUT_ROUTING" from the device; a
    // parameter the dictionary does not list reads as 0 without a request. False
    // when a request fails, the outputs then unwritten.
    bool inputModeAndRouting(int& mode, int& routing);

    int deviceNumber() const { return number; }
    quint64 manufacturerId64() const { return manufacturerId; }
    quint64 modelId64() const { return modelId; }

    DirectLink directLink;
    std::vector<AmplifierChannel> amplifierChannels = std::vector<AmplifierChannel>(AmplifierChannelCount);
    // The parameter names the device's dictionary lists.
    QSet<QString> dictionaryNames;

private:
    // Asks the device for one parameter and waits for the answer.
    bool requestParameter(const QString& name, int& value);

    int number;
    quint64 manufacturerId;
    quint64 modelId;
};

} // namespace zok
