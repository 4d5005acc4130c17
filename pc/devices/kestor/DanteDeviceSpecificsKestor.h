#pragma once

#include "devices/dante/DanteDeviceSpecifics.h"

#include <QSet>
#include <QString>
#include <QtGlobal>

namespace zok {

// The Kestor line's specifics. Its devices are spoken to over their own
// TCP link rather than ConMon; the Dante side only finds them and passes
// their bytes on.
class DanteDeviceSpecificsKestor : public DanteDeviceSpecifics
{
public:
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
