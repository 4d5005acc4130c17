#include "panels/haverstrand/HvSettingsNetWIFIWidget.h"

#include "ui_HvWIFIWidget.h"

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "panels/haverstrand/HvJsonObjectText.h"
#include "panels/haverstrand/HvSettingsButtonLook.h"


namespace zok::processor_ui {

namespace {

// The mode parameter's value words; the request names the modes in lower case.
const char* const hvWifiAccessPointWord = "AP";
const char* const hvWifiClientWord = "STA";
// Below each limit the button before it: 1 to 449 seconds are "5 min", and so on.
constexpr unsigned hvWifiTenMinutesFrom = 450;
constexpr unsigned hvWifiThirtyMinutesFrom = 1200;
constexpr unsigned hvWifiAlwaysOnFrom = 1920;
const char* const hvWifiModifiedStyle = "font-weight:bold;color:#A6192E;";

} // namespace

HvSettingsNetWIFIWidget::HvSettingsNetWIFIWidget(HaverstrandProcessor* haverstrand, QWidget* parent)
    : HvSettingsNetWidget(haverstrand, parent), form(std::make_unique<Ui::HvWIFIWidget>())
{
    form->setupUi(this);
    HaverstrandDataMap* map = haverstrand ? haverstrand->dataMap() : nullptr;
    const auto bind = [this, map](HvParameterPtr& handle, const char* key) {
        handle.reset(map ? map->getParameter(QLatin1String(key)) : nullptr, this);
    };

    bind(enable, "SETUP.WIFI.ENABLE");
    form->checkBoxEnableWIFI->setChecked(enable.toBool(false));
    connect(form->checkBoxEnableWIFI, &QCheckBox::toggled, this, &HvSettingsNetWIFIWidget::onEnableToggled);

    bind(disableLanConnected, "SETUP.WIFI.DISABLE_LAN_CONNECTED");
    connect(form->buttonGroupLanConnected, &QButtonGroup::idClicked, this, &HvSettingsNetWIFIWidget::onWhenLanConnectedId);
    (disableLanConnected.toBool(false) ? form->pushButtonDisableWIFI : form->pushButtonDoNothing)->setChecked(true);
    form->buttonGroupLanConnected->setId(form->pushButtonDoNothing, 0);
    form->buttonGroupLanConnected->setId(form->pushButtonDisableWIFI, 1);

    bind(disableAfter, "SETUP.WIFI.DISABLE_AFTER");
    form->buttonGroupDisableWifi->setId(form->pushButtonDisable5, Disable5);
    form->buttonGroupDisableWifi->setId(form->pushButtonDisable10, Disable10);
    form->buttonGroupDisableWifi->setId(form->pushButtonDisable30, Disable30);
    form->buttonGroupDisableWifi->setId(form->pushButtonAlwaysOn, AlwaysOn);
    updateDisableAfterButtons();
    connect(form->buttonGroupDisableWifi, &QButtonGroup::idClicked, this, &HvSettingsNetWIFIWidget::onDisableAfterId);

    bind(mode, "SETUP.WIFI.MODE");
    const bool accessPoint = mode && mode->itemText() == QLatin1String(hvWifiAccessPointWord);
    (accessPoint ? form->pushButtonModeAccessPoint : form->pushButtonAccessModeClient)->setChecked(true);
    connect(form->buttonGroupWifiMode, &QButtonGroup::idClicked, this, &HvSettingsNetWIFIWidget::onWifiModeClicked);
    form->buttonGroupWifiMode->setId(form->pushButtonModeAccessPoint, AccessPointMode);
    form->buttonGroupWifiMode->setId(form->pushButtonAccessModeClient, ClientMode);

    bind(apSsid, "SETUP.WIFI.AP_SSID");
    bind(apPass, "SETUP.WIFI.AP_PASS");
    bind(staSsid, "SETUP.WIFI.STA_SSID");
    bind(staPass, "SETUP.WIFI.STA_PASS");
    apSsidCache = apSsid.toString(QString());
    apPassCache = apPass.toString(QString());
    staSsidCache = staSsid.toString(QString());
    staPassCache = staPass.toString(QString());
    showCachedPair(accessPoint);

    connect(form->lineEditSSID, &QLineEdit::editingFinished, this, &HvSettingsNetWIFIWidget::onLinedEditingFinished);
    connect(form->lineEditPassword, &QLineEdit::editingFinished, this, &HvSettingsNetWIFIWidget::onLinedEditingFinished);
    connect(form->pushButtonApply, &QPushButton::clicked, this, &HvSettingsNetWIFIWidget::onApplyClicked);
    connect(form->pushButtonDiscard, &QPushButton::clicked, this, &HvSettingsNetWIFIWidget::onApplyClicked);
    styleControls();
    new HvFontFollower(this, [this] { restyle(); });

    updateModifiedRow();
    deviceConnectionChanged(device() != nullptr);
}

HvSettingsNetWIFIWidget::~HvSettingsNetWIFIWidget() = default;

void HvSettingsNetWIFIWidget::styleControls()
{
    styleButtonGroup({form->pushButtonDoNothing, form->pushButtonDisableWIFI}, SegmentFixedWidth, tr("DISABLE WIFI"), 0,
                     true);
    // Maximum width: the four share their row.
    styleButtonGroup({form->pushButtonDisable5, form->pushButtonDisable10, form->pushButtonDisable30,
                      form->pushButtonAlwaysOn},
                     0, tr("Always On"), 0, true);
    styleButtonGroup({form->pushButtonModeAccessPoint, form->pushButtonAccessModeClient}, SegmentFixedWidth,
                     tr("Access Point"), 0, true);
    styleButtonGroup({form->pushButtonApply, form->pushButtonDiscard}, SegmentFixedWidth, tr("Discard"), 0, false);
    form->label_9->setStyleSheet(QLatin1String(hvWifiModifiedStyle));
}

void HvSettingsNetWIFIWidget::restyle()
{
    clearStyles({form->pushButtonDoNothing, form->pushButtonDisableWIFI, form->pushButtonDisable5,
                 form->pushButtonDisable10, form->pushButtonDisable30, form->pushButtonAlwaysOn,
                 form->pushButtonModeAccessPoint, form->pushButtonAccessModeClient, form->pushButtonApply,
                 form->pushButtonDiscard, form->label_9});
    styleControls();
}

int HvSettingsNetWIFIWidget::disableAfterId(unsigned seconds)
{
    if (seconds == 0 || seconds >= hvWifiAlwaysOnFrom)
        return AlwaysOn;
    if (seconds < hvWifiTenMinutesFrom)
        return Disable5;
    return seconds < hvWifiThirtyMinutesFrom ? Disable10 : Disable30;
}

void HvSettingsNetWIFIWidget::updateDisableAfterButtons()
{
    const int id = disableAfter ? disableAfterId(disableAfter.toUInt()) : AlwaysOn;
    if (QAbstractButton* button = form->buttonGroupDisableWifi->button(id))
        button->setChecked(true);
}

int HvSettingsNetWIFIWidget::disableAfterSeconds() const
{
    switch (form->buttonGroupDisableWifi->checkedId()) {
    case Disable5:
        return fiveMinutes;
    case Disable10:
        return tenMinutes;
    case Disable30:
        return thirtyMinutes;
    default:
        return 0;
    }
}

QString HvSettingsNetWIFIWidget::modeText() const
{
    return QLatin1String(form->buttonGroupWifiMode->checkedId() == AccessPointMode ? hvWifiAccessPointWord
                                                                                   : hvWifiClientWord);
}

void HvSettingsNetWIFIWidget::showCachedPair(bool accessPoint)
{
    form->lineEditSSID->setText(accessPoint ? apSsidCache : staSsidCache);
    form->lineEditPassword->setText(accessPoint ? apPassCache : staPassCache);
}

void HvSettingsNetWIFIWidget::updateModifiedRow()
{
    // An absent mode reads as client mode, as the buttons show it.
    const QString deviceMode = mode ? mode->itemText() : QLatin1String(hvWifiClientWord);
    const bool modified = form->checkBoxEnableWIFI->isChecked() != enable.toBool(false)
                          || form->buttonGroupLanConnected->checkedId() != int(disableLanConnected.toBool(false))
                          || int(disableAfter.toUInt()) != disableAfterSeconds() || modeText() != deviceMode
                          || apSsidCache != apSsid.toString(QString()) || apPassCache != apPass.toString(QString())
                          || staSsidCache != staSsid.toString(QString()) || staPassCache != staPass.toString(QString());
    form->widgetSettingsChanged->setVisible(modified);
}

void HvSettingsNetWIFIWidget::onEnableToggled(bool)
{
    updateModifiedRow();
}

void HvSettingsNetWIFIWidget::onWhenLanConnectedId(int)
{
    updateModifiedRow();
}

void HvSettingsNetWIFIWidget::onDisableAfterId(int)
{
    updateModifiedRow();
}

void HvSettingsNetWIFIWidget::onWifiModeClicked(int id)
{
    showCachedPair(id == AccessPointMode);
    updateModifiedRow();
}

void HvSettingsNetWIFIWidget::onLinedEditingFinished()
{
    if (modeText() == QLatin1String(hvWifiAccessPointWord)) {
        apSsidCache = form->lineEditSSID->text();
        apPassCache = form->lineEditPassword->text();
    } else {
        staSsidCache = form->lineEditSSID->text();
        staPassCache = form->lineEditPassword->text();
    }
    updateModifiedRow();
}

void HvSettingsNetWIFIWidget::onApplyClicked()
{
    if (sender() == form->pushButtonApply)
        apply();
    else if (sender() == form->pushButtonDiscard)
        reloadFromDevice();
    updateModifiedRow();
}

void HvSettingsNetWIFIWidget::apply()
{
    HvJsonObjectText setup;
    const bool enabled = form->checkBoxEnableWIFI->isChecked();
    enable.setValue(enabled);
    setup.add(QStringLiteral("enable"), enabled);
    const bool offWithLan = form->buttonGroupLanConnected->checkedId() != 0;
    disableLanConnected.setValue(offWithLan);
    setup.add(QStringLiteral("disable_lan_connected"), offWithLan);
    const int seconds = disableAfterSeconds();
    disableAfter.setValue(seconds);
    setup.add(QStringLiteral("disable_after"), seconds);
    const bool accessPoint = form->pushButtonModeAccessPoint->isChecked();
    mode.setValue(QLatin1String(accessPoint ? hvWifiAccessPointWord : hvWifiClientWord));
    setup.add(QStringLiteral("mode"), accessPoint ? QStringLiteral("ap") : QStringLiteral("sta"));
    const struct
    {
        const char* member;
        const QString& cache;
        HvParameterPtr& handle;
    } texts[] = {{"ap_ssid", apSsidCache, apSsid},
                 {"ap_password", apPassCache, apPass},
                 {"sta_ssid", staSsidCache, staSsid},
                 {"sta_password", staPassCache, staPass}};
    for (const auto& text : texts) {
        setup.add(QLatin1String(text.member), text.cache);
        text.handle.setValue(text.cache);
    }
    HaverstrandProcessor* haverstrand = processor();
    if (HaverstrandDataMap* map = haverstrand ? haverstrand->dataMap() : nullptr)
        map->sendJsonRpc(QStringLiteral("apply_wifi"), HvJsonObjectText().add(QStringLiteral("wifi_setup"), setup).text());
}

void HvSettingsNetWIFIWidget::reloadFromDevice()
{
    form->checkBoxEnableWIFI->setChecked(enable.toBool(false));
    (disableLanConnected.toBool(false) ? form->pushButtonDisableWIFI : form->pushButtonDoNothing)->setChecked(true);
    updateDisableAfterButtons();
    const bool accessPoint = mode && mode->itemText() == QLatin1String(hvWifiAccessPointWord);
    if (accessPoint) {
        form->pushButtonModeAccessPoint->setChecked(true);
        apSsidCache = apSsid.toString(QString());
        apPassCache = apPass.toString(QString());
    } else {
        form->pushButtonAccessModeClient->setChecked(true);
        staSsidCache = staSsid.toString(QString());
        staPassCache = staPass.toString(QString());
    }
    showCachedPair(accessPoint);
}

void HvSettingsNetWIFIWidget::deviceConnectionChanged(bool connected)
{
    if (connected)
        updateModifiedRow();
    else
        form->widgetSettingsChanged->hide();
}

void HvSettingsNetWIFIWidget::valueChanged(int parameterId, const QVariant& value)
{
    // Pending changes win: what the amplifier reports meanwhile is not shown.
    if (!form->widgetSettingsChanged->isHidden() || parameterId == 0)
        return;
    const bool accessPoint = modeText() == QLatin1String(hvWifiAccessPointWord);
    if (parameterId == enable.id()) {
        form->checkBoxEnableWIFI->setChecked(value.toBool());
    } else if (parameterId == disableLanConnected.id()) {
        if (QAbstractButton* button = form->buttonGroupLanConnected->button(int(value.toBool())))
            button->setChecked(true);
    } else if (parameterId == disableAfter.id()) {
        updateDisableAfterButtons();
    } else if (parameterId == mode.id()) {
        const bool toAccessPoint = value.toString() == QLatin1String(hvWifiAccessPointWord);
        (toAccessPoint ? form->pushButtonModeAccessPoint : form->pushButtonAccessModeClient)->setChecked(true);
        showCachedPair(toAccessPoint);
    } else if (accessPoint && (parameterId == apSsid.id() || parameterId == apPass.id())) {
        apSsidCache = apSsid.toString(QString());
        apPassCache = apPass.toString(QString());
        showCachedPair(true);
    } else if (!accessPoint && (parameterId == staSsid.id() || parameterId == staPass.id())) {
        staSsidCache = staSsid.toString(QString());
        staPassCache = staPass.toString(QString());
        showCachedPair(false);
    } else {
        return;
    }
    updateModifiedRow();
}

} // namespace zok::processor_ui
