#pragma once

#include "devices/haverstrand/HvParameterPtr.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "panels/haverstrand/HvSettingsNetWidget.h"

#include <array>
#include <memory>

class QLabel;
class QLineEdit;

namespace Ui {
class HvSettingsLANWidget;
}

namespace zok::processor_ui {

// The wired network of an amplifier: DHCP or static addressing with its five
// addresses, checked as they are typed, written to the amplifier and applied there
// by one "apply_lan" request.
class HvSettingsNetLanWidget : public HvSettingsNetWidget, public ParamChangeListener
{
    Q_OBJECT

public:
    static constexpr int addressCount = 5;
    static constexpr const char* invalidStyle = "background-color:#ffeaea;";
    static constexpr const char* validStyle = "background-color:white;";

    HvSettingsNetLanWidget(HaverstrandProcessor* processor, QWidget* parent = nullptr);
    ~HvSettingsNetLanWidget() override;

    void valueChanged(int parameterId, const QVariant& value) override;

    // Four dot-separated decimal numbers of 0 to 255.
    static bool isValidAddress(const QString& text);
    // Whether a field's text differs from its parameter's; a field of just its three
    // dots counts as empty.
    static bool differs(const QString& text, const QString& value);

private slots:
    void onIdClicked(int id);
    void onApplyClicked();
    void onEditChanged(const QString& text);

protected:
    void deviceConnectionChanged(bool connected) override;

private:
    struct Address
    {
        const char* key = nullptr;
        const char* member = nullptr;
        QLineEdit* edit = nullptr;
        QLabel* valid = nullptr;
        HvParameterPtr handle;
    };

    // The buttons' looks and sizes and the fields' colours, in the panel's font.
    void styleControls();
    // The same once the panel's font changed.
    void restyle();
    void styleAddress(Address& address, bool valid);
    QString modeWord() const;
    void updateApplyState();
    bool isEditModified(const QLineEdit* edit, const HvParameterPtr& handle) const;
    void showDeviceMode();

    std::unique_ptr<Ui::HvSettingsLANWidget> form;
    HvParameterPtr mode;
    std::array<Address, addressCount> addresses;
};

} // namespace zok::processor_ui
