#include "panels/haverstrand/HvSettingsNetLanWidget.h"

#include "ui_HvSettingsLANWidget.h"

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "panels/haverstrand/HvApplyButtonStyle.h"
#include "panels/haverstrand/HvSettingsButtonLook.h"
#include "panels/haverstrand/HvJsonObjectText.h"

#include <algorithm>

namespace zok::processor_ui {

namespace {

constexpr int hvLanAddressParts = 4;
constexpr int hvLanAddressPartMaximum = 255;
const char* const hvLanModeKey = "SETUP.LAN.NETWORK_MODE";
// Each address's parameter and its member of the request, in the order they are sent.
const char* const hvLanAddressKeys[][2] = {{"SETUP.LAN.IP", "ip"},
                                           {"SETUP.LAN.MASK", "netmask"},
                                           {"SETUP.LAN.GATEWAY", "gateway"},
                                           {"SETUP.LAN.DNS1", "dns1"},
                                           {"SETUP.LAN.DNS2", "dns2"}};
// The mode parameter's value words; the request names the mode in lower case.
const char* const hvLanStaticWord = "STATIC";
const char* const hvLanDhcpWord = "DHCP";
const char* const hvLanValidLabelStyle = "color:red;font-weight:bold;";
// An address field with nothing between its dots is empty.
const char* const hvLanEmptyAddress = "...";

} // namespace

HvSettingsNetLanWidget::HvSettingsNetLanWidget(HaverstrandProcessor* haverstrand, QWidget* parent)
    : HvSettingsNetWidget(haverstrand, parent), form(std::make_unique<Ui::HvSettingsLANWidget>())
{
    form->setupUi(this);
    const std::array<QLineEdit*, addressCount> edits{form->lineEditIPAddress, form->lineEditNetmask,
                                                     form->lineEditGateway, form->lineEditDNS1, form->lineEditDNS2};
    const std::array<QLabel*, addressCount> labels{form->labelIPAddressValid, form->labelNetworkMaskValid,
                                                   form->labelGatewayValid, form->labelDNS1Valid, form->labelDNS2Valid};
    for (int i = 0; i < addressCount; ++i) {
        addresses[i].key = hvLanAddressKeys[i][0];
        addresses[i].member = hvLanAddressKeys[i][1];
        addresses[i].edit = edits[i];
        addresses[i].valid = labels[i];
    }
    if (HaverstrandDataMap* map = haverstrand ? haverstrand->dataMap() : nullptr) {
        mode.reset(map->getParameter(QLatin1String(hvLanModeKey)), this);
        for (Address& address : addresses) {
            address.handle.reset(map->getParameter(QLatin1String(address.key)), this);
            if (address.handle)
                address.edit->setText(address.handle.toString(QString()));
            // Only now, so that the first fill is not checked.
            connect(address.edit, &QLineEdit::textChanged, this, &HvSettingsNetLanWidget::onEditChanged);
        }
    }
    connect(form->buttonGroupLANMode, &QButtonGroup::idClicked, this, &HvSettingsNetLanWidget::onIdClicked);
    const bool dhcp = modeWord() == QLatin1String(hvLanDhcpWord);
    form->pushButtonDHCP->setChecked(dhcp);
    form->pushButtonStatic->setChecked(!dhcp);
    styleControls();
    new HvFontFollower(this, [this] { restyle(); });
    connect(form->pushButtonApply, &QPushButton::clicked, this, &HvSettingsNetLanWidget::onApplyClicked);
    connect(form->pushButtonDiscard, &QPushButton::clicked, this, &HvSettingsNetLanWidget::onApplyClicked);
    deviceConnectionChanged(device() != nullptr);
}

HvSettingsNetLanWidget::~HvSettingsNetLanWidget() = default;

void HvSettingsNetLanWidget::styleControls()
{
    styleButtonGroup({form->pushButtonDHCP, form->pushButtonStatic}, SegmentFixedWidth, tr("Static"), 0, true);
    for (Address& address : addresses)
        address.valid->setStyleSheet(QLatin1String(hvLanValidLabelStyle));
    styleButtonGroup({form->pushButtonDiscard}, SegmentFixedWidth, tr("Discard"), 0, false);
    fadeWhenDisabled({form->pushButtonDiscard});
    styleApplyButton(form->pushButtonApply);
}

void HvSettingsNetLanWidget::styleAddress(Address& address, bool valid)
{
    setStyleSheetFresh(address.edit, QLatin1String(valid ? validStyle : invalidStyle));
    address.valid->setText(valid ? QString() : tr("Invalid"));
}

void HvSettingsNetLanWidget::restyle()
{
    QList<QWidget*> styled{form->pushButtonDHCP, form->pushButtonStatic, form->pushButtonDiscard, form->pushButtonApply};
    for (Address& address : addresses)
        styled << address.valid;
    clearStyles(styled);
    styleControls();
    // A checked field keeps its colour in the new font.
    for (Address& address : addresses)
        if (!address.edit->styleSheet().isEmpty())
            styleAddress(address, address.valid->text().isEmpty());
}

QString HvSettingsNetLanWidget::modeWord() const
{
    return mode ? mode->itemText() : QString();
}

bool HvSettingsNetLanWidget::isValidAddress(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != hvLanAddressParts)
        return false;
    for (const QString& part : parts) {
        bool number = false;
        const int value = part.toInt(&number, 10);
        // toInt takes a sign and blanks around the digits; an address part has neither.
        const bool digits = std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
        if (part.isEmpty() || !number || !digits || value < 0 || value > hvLanAddressPartMaximum)
            return false;
    }
    return true;
}

void HvSettingsNetLanWidget::onEditChanged(const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(sender());
    const auto address = std::find_if(addresses.begin(), addresses.end(), [edit](const Address& a) { return a.edit == edit; });
    if (edit && address != addresses.end())
        styleAddress(*address, isValidAddress(text));
    updateApplyState();
}

bool HvSettingsNetLanWidget::differs(const QString& text, const QString& value)
{
    return (text == QLatin1String(hvLanEmptyAddress) ? QString() : text) != value;
}

bool HvSettingsNetLanWidget::isEditModified(const QLineEdit* edit, const HvParameterPtr& handle) const
{
    return differs(edit->text(), handle.toString(QString()));
}

void HvSettingsNetLanWidget::updateApplyState()
{
    if (!device()) {
        form->pushButtonApply->setEnabled(false);
        form->pushButtonDiscard->setEnabled(false);
        return;
    }
    const bool staticChoice = form->pushButtonStatic->isChecked();
    const bool deviceStatic = modeWord() == QLatin1String(hvLanStaticWord);
    bool changed = staticChoice != deviceStatic;
    form->widgetSettings->setVisible(staticChoice);
    const bool valid =
        std::all_of(addresses.begin(), addresses.end(), [](const Address& a) { return a.valid->text().isEmpty(); });
    if (staticChoice && valid && !changed)
        changed = std::any_of(addresses.begin(), addresses.end(),
                              [this](const Address& a) { return isEditModified(a.edit, a.handle); });
    form->pushButtonApply->setEnabled(changed && valid);
    form->pushButtonDiscard->setEnabled(changed);
}

void HvSettingsNetLanWidget::onIdClicked(int)
{
    form->widgetSettings->setVisible(form->pushButtonStatic->isChecked());
    updateApplyState();
}

void HvSettingsNetLanWidget::showDeviceMode()
{
    if (modeWord() == QLatin1String(hvLanStaticWord))
        form->pushButtonStatic->setChecked(true);
    else
        form->pushButtonDHCP->setChecked(true);
}

void HvSettingsNetLanWidget::onApplyClicked()
{
    const QObject* clicked = sender();
    form->pushButtonApply->setEnabled(false);
    form->pushButtonDiscard->setEnabled(false);
    if (clicked == form->pushButtonDiscard) {
        showDeviceMode();
        for (Address& address : addresses)
            if (address.handle)
                address.edit->setText(address.handle.toString(QString()));
    } else if (clicked == form->pushButtonApply) {
        const bool staticChoice = form->pushButtonStatic->isChecked();
        // The parameter takes its value word; the request its own lower-case name.
        mode.setValue(QLatin1String(staticChoice ? hvLanStaticWord : hvLanDhcpWord));
        HvJsonObjectText setup;
        setup.add(QStringLiteral("netmode"), staticChoice ? QStringLiteral("static") : QStringLiteral("dhcp"));
        for (Address& address : addresses) {
            address.handle.setValue(address.edit->text());
            setup.add(QLatin1String(address.member), address.edit->text());
        }
        HaverstrandProcessor* haverstrand = processor();
        if (HaverstrandDataMap* map = haverstrand ? haverstrand->dataMap() : nullptr)
            map->sendJsonRpc(QStringLiteral("apply_lan"), HvJsonObjectText().add(QStringLiteral("lan_setup"), setup).text());
    }
    updateApplyState();
}

void HvSettingsNetLanWidget::deviceConnectionChanged(bool connected)
{
    if (connected && modeWord() == QLatin1String(hvLanStaticWord)) {
        form->pushButtonStatic->setChecked(true);
        form->widgetSettings->show();
        for (Address& address : addresses)
            address.edit->setText(address.handle.toString(QString()));
    } else if (connected) {
        form->pushButtonDHCP->setChecked(true);
        form->widgetSettings->hide();
    }
    updateApplyState();
}

void HvSettingsNetLanWidget::valueChanged(int parameterId, const QVariant& value)
{
    for (Address& address : addresses)
        if (address.handle && address.handle.id() == parameterId)
            address.edit->setText(address.handle.toString(QString()));
    if (mode && mode.id() == parameterId) {
        if (value.toString() == QLatin1String(hvLanStaticWord))
            form->pushButtonStatic->setChecked(true);
        else
            form->pushButtonDHCP->setChecked(true);
    }
    updateApplyState();
}

} // namespace zok::processor_ui
