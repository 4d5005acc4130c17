#pragma once

#include "devices/dante/YubProductClass.h"
#include "devices/dante/DornetSoftwareInfo.h"

#include <QString>

#include <memory>

namespace zok {

class OutputDriverTestNotifier;

// The Dornet HP line: three DSPs and a front panel. Besides the family's
// messaging it collects the governor's software versions, follows the
// output driver check and runs the front-panel test.
class DanteDeviceSpecificsDornetHP : public YubProductClass<DanteDeviceSpecificsDornetHP>
{
public:
    // Where the governor's driver-check pushes go.
    struct DriverTestHolder
    {
        DanteDeviceSpecificsDornetHP* specifics = nullptr;
        std::unique_ptr<OutputDriverTestNotifier> notifier;
    };

    static constexpr const char* ModelText = "QK5";
    static constexpr const char* Name = "QK5";

    DanteDeviceSpecificsDornetHP();
    DanteDeviceSpecificsDornetHP(const DanteDeviceSpecificsDornetHP& other);
    ~DanteDeviceSpecificsDornetHP() override;

    int processorMask() const override;
    int driverCount(int bandMask) const override;
    QSet<int> dspChannels(int nodeBit) const override;
    QString apiStateMinimumVersion() const override;
    bool supportsInputType(int type) override;
    bool hasImpedance() const override;
    QString outputEqBandPattern() const override;
    IMicSweep* createMicSweep(CMeasurementParams* parameters) override;
    void copyProductState(const DanteDeviceSpecificsYub& source) override;
    void querySoftwareInfo() override;

    // The notifier of a driver-test view, made on first use.
    OutputDriverTestNotifier* driverTestNotifier();
    // TEST output check: 0 starts or ends it, 1 and 2 step; not awaited.
    void sendDriverTestCommand(int command);
    // The front-panel test; the text tells its outcome. False only when
    // no reply came.
    bool runUiTest(DanteThreadItem* worker, QString& text);

    DornetSoftwareInfo softwareInfo;
    DriverTestHolder driverTest;

private:
    void registerTestHandler();
};

} // namespace zok
