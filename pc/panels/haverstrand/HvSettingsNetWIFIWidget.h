#pragma once

#include "devices/haverstrand/HvParameterPtr.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "panels/haverstrand/HvSettingsNetWidget.h"

#include <memory>

namespace Ui {
class HvWIFIWidget;
}

namespace zok::processor_ui {

// The wireless network of an amplifier: on or off, off while the LAN port is
// connected, an automatic switch-off, and access-point or client mode with each
// mode's network name and passphrase. Pending changes show the "Modified:" row;
// Apply writes the parameters and sends one "apply_wifi" request.
class HvSettingsNetWIFIWidget : public HvSettingsNetWidget, public ParamChangeListener
{
    Q_OBJECT

public:
    // The switch-off times of the buttons, in seconds; 0 is "Always On".
    static constexpr int fiveMinutes = 300;
    static constexpr int tenMinutes = 600;
    static constexpr int thirtyMinutes = 1800;
    enum DisableAfterId : int { Disable5 = 0, Disable10 = 1, Disable30 = 2, AlwaysOn = 3 };
    enum ModeId : int { AccessPointMode = 0, ClientMode = 1 };

    HvSettingsNetWIFIWidget(HaverstrandProcessor* processor, QWidget* parent = nullptr);
    ~HvSettingsNetWIFIWidget() override;

    void valueChanged(int parameterId, const QVariant& value) override;

    // The time button for a DISABLE_AFTER value.
    static int disableAfterId(unsigned seconds);

private slots:
    void onEnableToggled(bool checked);
    void onWhenLanConnectedId(int id);
    void onDisableAfterId(int id);
    void onWifiModeClicked(int id);
    void onLinedEditingFinished();
    void onApplyClicked();

protected:
    void deviceConnectionChanged(bool connected) override;

private:
    // The buttons' looks and sizes and the modified row's mark, in the panel's font.
    void styleControls();
    // The same once the panel's font changed.
    void restyle();
    void updateModifiedRow();
    void reloadFromDevice();
    void updateDisableAfterButtons();
    int disableAfterSeconds() const;
    QString modeText() const;
    void showCachedPair(bool accessPoint);
    void apply();

    std::unique_ptr<Ui::HvWIFIWidget> form;
    HvParameterPtr enable;
    HvParameterPtr disableLanConnected;
    HvParameterPtr disableAfter;
    HvParameterPtr mode;
    HvParameterPtr apSsid;
    HvParameterPtr apPass;
    HvParameterPtr staSsid;
    HvParameterPtr staPass;
    QString apSsidCache;
    QString apPassCache;
    QString staSsidCache;
    QString staPassCache;
};

} // namespace zok::processor_ui
