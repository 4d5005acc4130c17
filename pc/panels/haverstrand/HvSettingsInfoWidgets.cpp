/*
 * Builds three settings panels for the amplifier: its identity with locator and firmware buttons,
 * the editable installation texts with notes, and the state of the Dante interface. Static tables
 * pair rows with parameter paths, which the constructors look up in the processor's data map.
 * Handles bound with the widget as listener bring later changes in through valueChanged;
 * onFindMeClicked and onTextChanged carry the user's input the other way. Without a processor or
 * map the panels are still built, only unbound. Two of them restyle themselves in changeEvent, as
 * their style sheets keep the old font.
 */
#include "panels/haverstrand/HvSettingsInfoWidgets.h"

#include "ui_HvDanteWidget.h"

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "gui/ApplicationActions.h"
#include "panels/LimitedTextEdit.h"

#include <QAction>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace zok::processor_ui {

namespace {

const char* const hvInfoTitleStyle = "font-size:11pt;font-weight:bold;";
const char* const hvInfoFirmwareAction = "actionFirmware_Manager";
const char* const hvInfoLocating = "SETUP.SYSTEM.LOCATING";
const char* const hvInfoNotes = "SETUP.SYSTEM.INSTALL_NOTES";
// Both buttons are measured by this one text, so they come out equally wide whatever their own
// captions are.
const char* const hvInfoButtonSizing = "Firmware Update";
constexpr int hvInfoSpacerSize = 4;

struct HvInfoRow
{
    // Marked for translation in the table but translated only by tr() when the row is built, so a
    // translator installed by then applies.
    const char* label;
    const char* key;
};

// The order is the one on screen and gives the row number identityEdit takes. The array size is
// fixed by identityRows: an entry too many does not compile, while one too few leaves a row with
// null pointers. Each context must be the name of the class whose tr() reads the label, or the
// translation is not found.
const HvInfoRow hvIdentityRows[HvSettingsDeviceInfoWidget::identityRows] = {
    {QT_TRANSLATE_NOOP("zok::processor_ui::HvSettingsDeviceInfoWidget", "Manufacturer"), "SYSTEM.DEVICE.VENDOR_NAME"},
    {QT_TRANSLATE_NOOP("zok::processor_ui::HvSettingsDeviceInfoWidget", "Model"), "SYSTEM.DEVICE.MODEL_NAME"},
    {QT_TRANSLATE_NOOP("zok::processor_ui::HvSettingsDeviceInfoWidget", "Serial Number"), "SYSTEM.DEVICE.SERIAL"},
    {QT_TRANSLATE_NOOP("zok::processor_ui::HvSettingsDeviceInfoWidget", "Firmware Version"), "SYSTEM.DEVICE.FIRMWARE"},
    {QT_TRANSLATE_NOOP("zok::processor_ui::HvSettingsDeviceInfoWidget", "MAC Address"), "SYSTEM.DEVICE.MAC"},
    {QT_TRANSLATE_NOOP("zok::processor_ui::HvSettingsDeviceInfoWidget", "WIFI MAC Address"), "SYSTEM.DEVICE.WIFI_MAC"},
};

// Row numbers here are those systemEdit takes: 0 is the device name, 6 the install date.
const HvInfoRow hvSystemRows[HvSettingsSysInfoWidget::systemRows] = {
    {QT_TRANSLATE_NOOP("zok::processor_ui::HvSettingsSysInfoWidget", "Device Name"), "SETUP.SYSTEM.DEVICE_NAME"},
    {QT_TRANSLATE_NOOP("zok::processor_ui::HvSettingsSysInfoWidget", "Venue Name"), "SETUP.SYSTEM.VENUE_NAME"},
    {QT_TRANSLATE_NOOP("zok::processor_ui::HvSettingsSysInfoWidget", "Customer Name"), "SETUP.SYSTEM.CUSTOMER_NAME"},
    {QT_TRANSLATE_NOOP("zok::processor_ui::HvSettingsSysInfoWidget", "Asset Tag"), "SETUP.SYSTEM.ASSET_TAG"},
    {QT_TRANSLATE_NOOP("zok::processor_ui::HvSettingsSysInfoWidget", "Installer Name"), "SETUP.SYSTEM.INSTALLER_NAME"},
    {QT_TRANSLATE_NOOP("zok::processor_ui::HvSettingsSysInfoWidget", "Contact Info"), "SETUP.SYSTEM.CONTACT_INFO"},
    {QT_TRANSLATE_NOOP("zok::processor_ui::HvSettingsSysInfoWidget", "Install Date"), "SETUP.SYSTEM.INSTALL_DATE"},
};

// By HvSettingsDanteInfoWidget::DanteItem, which is also the order the panel first
// shows them in.
const char* const hvDanteKeys[HvSettingsDanteInfoWidget::danteItems] = {
    "SYSTEM.DANTE.SOFTWARE_VERSION", "SYSTEM.DANTE.FIRMWARE_VERSION", "SYSTEM.DANTE.IP",
    "SYSTEM.DANTE.MAC",              "SYSTEM.DANTE.LINK_SPEED",       "SYSTEM.DANTE.AES67_ENABLED",
    "SYSTEM.DANTE.DEVICE_NAME",      "SYSTEM.DANTE.SAMPLE_RATE",      "SYSTEM.DANTE.CLOCK_STATE",
    "SYSTEM.DANTE.MUTE_STATE",
};

const char* const hvDanteGood = "color:green;font-weight:bold;";
const char* const hvDanteNeutral = "color:black;font-weight:bold;";
const char* const hvDanteBad = "color:red;font-weight:bold;";
// This word and the next are compared whole and with case, so the spelling must be exactly the
// amplifier's.
const char* const hvDanteLeader = "LEADER";
const char* const hvDanteUnmuted = "NOT_MUTED";
constexpr double hvDanteKilo = 1000.0;
constexpr int hvDanteRateDecimals = 3;

HaverstrandDataMap* hvInfoMap(HaverstrandProcessor* processor)
{
    return processor ? processor->dataMap() : nullptr;
}

QLabel* hvInfoTitle(const QString& text)
{
    auto* title = new QLabel(text);
    title->setStyleSheet(QLatin1String(hvInfoTitleStyle));
    return title;
}

} // namespace

void bindLineEdit(HaverstrandDataMap* map, HvLineEditParam& binding, const char* key)
{
    HvParameter* parameter = map ? map->findParameter(QLatin1String(key)) : nullptr;
    if (!parameter)
        return;
    binding.setParameter(parameter);
    // The edit is made without a parent; the caller gives it one by adding it to a form that ends
    // up in the panel's layout.
    binding.setWidget(new QLineEdit);
}

HvSettingsDeviceInfoWidget::HvSettingsDeviceInfoWidget(HaverstrandProcessor* processor, QWidget* parent)
    : HvWidget(processor, HvChannelInfo(), parent, true)
{
    HaverstrandDataMap* map = hvInfoMap(processor);
    auto* layout = new QVBoxLayout;
    layout->addWidget(hvInfoTitle(tr("Device Information")));
    auto* form = new QFormLayout;
    for (int i = 0; i < identityRows; ++i) {
        bindLineEdit(map, identity[size_t(i)], hvIdentityRows[i].key);
        QLineEdit* edit = identity[size_t(i)].control();
        // Without its parameter a row keeps its label but has no edit, hence the null check below.
        form->addRow(tr(hvIdentityRows[i].label), edit);
        if (edit)
            edit->setReadOnly(true);
    }
    layout->addLayout(form);

    auto* grid = new QGridLayout;
    auto* locator = new QLabel(tr("Locator"));
    auto* firmware = new QLabel(tr("Firmware Update"));
    // Bold by the font, not by a style sheet, whose font would no longer follow the
    // processor window's smaller one.
    for (QLabel* heading : {locator, firmware}) {
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
    }
    findMe = new QPushButton(tr("FIND ME"));
    findMe->setCheckable(true);
    update = new QPushButton(tr("UPDATE"));
    grid->addWidget(locator, 0, 0, Qt::AlignCenter);
    grid->addWidget(firmware, 0, 1, Qt::AlignCenter);
    grid->addWidget(findMe, 1, 0, Qt::AlignCenter);
    grid->addWidget(update, 1, 1, Qt::AlignCenter);
    if (map) {
        // Registered with this widget as listener, so later changes of the locator reach
        // valueChanged.
        locating.reset(map->findParameter(QLatin1String(hvInfoLocating)), this);
        findMe->setChecked(locating.toBool(false));
    }
    styleButtonGroup({findMe, update}, SegmentFixedWidth, tr(hvInfoButtonSizing), 0, false);
    // The firmware manager is opened through the application's own action; if none has that name,
    // the button stays unconnected.
    if (QAction* manager = findApplicationAction(QLatin1String(hvInfoFirmwareAction)))
        connect(update, &QAbstractButton::clicked, manager, &QAction::trigger);
    connect(findMe, &QAbstractButton::clicked, this, &HvSettingsDeviceInfoWidget::onFindMeClicked);
    layout->addLayout(grid);
    setLayout(layout);
}

HvSettingsDeviceInfoWidget::~HvSettingsDeviceInfoWidget() = default;

void HvSettingsDeviceInfoWidget::changeEvent(QEvent* event)
{
    HvWidget::changeEvent(event);
    if (event->type() != QEvent::FontChange)
        return;
    // A style sheet's font stays the one of the moment it was set: in the window's
    // font the buttons are styled and measured again.
    for (QPushButton* button : {findMe, update}) {
        button->setStyleSheet(QString());
        button->setFont(QFont());
    }
    // Same arguments as in the constructor, so only the font makes the size differ.
    styleButtonGroup({findMe, update}, SegmentFixedWidth, tr(hvInfoButtonSizing), 0, false);
}

QLineEdit* HvSettingsDeviceInfoWidget::identityEdit(int row) const
{
    return row >= 0 && row < identityRows ? identity[size_t(row)].control() : nullptr;
}

void HvSettingsDeviceInfoWidget::onFindMeClicked()
{
    // A checkable button has already toggled when clicked is emitted, so isChecked() is the state
    // the user asked for.
    locating.setValue(QVariant(findMe->isChecked()));
}

void HvSettingsDeviceInfoWidget::valueChanged(int parameterId, const QVariant&)
{
    // setChecked() emits no clicked signal, so a change of the parameter is not written back.
    if (locating && parameterId == locating.id())
        findMe->setChecked(locating.toBool(false));
}

HvSettingsSysInfoWidget::HvSettingsSysInfoWidget(HaverstrandProcessor* processor, QWidget* parent)
    : HvWidget(processor, HvChannelInfo(), parent, true)
{
    HaverstrandDataMap* map = hvInfoMap(processor);
    auto* layout = new QVBoxLayout;
    layout->addWidget(hvInfoTitle(tr("System Information")));
    auto* form = new QFormLayout;
    for (int i = 0; i < systemRows; ++i) {
        bindLineEdit(map, rows[size_t(i)], hvSystemRows[i].key);
        form->addRow(tr(hvSystemRows[i].label), rows[size_t(i)].control());
    }
    layout->addLayout(form);

    // No listener is given, as this class is no ParamChangeListener: the notes are read once below
    // and after that only written.
    notesHandle.reset(map ? map->findParameter(QLatin1String(hvInfoNotes)) : nullptr, nullptr);
    // Without the parameter the limit is 0 and the counter starts as "0 / 0".
    const int limit = notesHandle ? int(notesHandle->maxLength()) : 0;
    notesEdit = new LimitedTextEdit(limit);
    auto* counterRow = new QHBoxLayout;
    counterRow->addWidget(new QLabel(tr("Installation Notes")));
    counterRow->addItem(new QSpacerItem(hvInfoSpacerSize, hvInfoSpacerSize, QSizePolicy::Expanding, QSizePolicy::Preferred));
    notesCounter = new QLabel(QStringLiteral("0 / %1").arg(limit));
    counterRow->addWidget(notesCounter);
    layout->addLayout(counterRow);
    // Connected before the text is set, so stored notes pass through onTextChanged and set the
    // counter: 12 characters with a limit of 256 give "12 / 256". The counter label must exist by
    // then, and the same text is written to the handle once.
    connect(notesEdit, &QPlainTextEdit::textChanged, this, &HvSettingsSysInfoWidget::onTextChanged);
    layout->addWidget(notesEdit);
    notesEdit->setPlainText(notesHandle.toString(QString()));
    setLayout(layout);
}

HvSettingsSysInfoWidget::~HvSettingsSysInfoWidget() = default;

QLineEdit* HvSettingsSysInfoWidget::systemEdit(int row) const
{
    return row >= 0 && row < systemRows ? rows[size_t(row)].control() : nullptr;
}

void HvSettingsSysInfoWidget::onTextChanged()
{
    const QString text = notesEdit->toPlainText();
    // size() counts UTF-16 units, so an emoji outside the basic plane counts as two.
    notesCounter->setText(QStringLiteral("%1 / %2").arg(text.size()).arg(notesEdit->limit()));
    notesHandle.setValue(QVariant(text));
}

HvSettingsDanteInfoWidget::HvSettingsDanteInfoWidget(HaverstrandProcessor* processor, QWidget* parent)
    : HvWidget(processor, HvChannelInfo(), parent, true), form(std::make_unique<Ui::HvDanteWidget>())
{
    // The labels and edits exist only after this call, and the rest of the constructor and
    // showItem rely on them.
    form->setupUi(this);
    // The amplifier's texts, never markup.
    for (QLabel* label : {form->labelClock, form->labelMute, form->labelAES})
        label->setTextFormat(Qt::PlainText);
    HaverstrandDataMap* map = hvInfoMap(processor);
    if (!map)
        return;
    for (int i = 0; i < danteItems; ++i)
        handles[size_t(i)].reset(map->findParameter(QLatin1String(hvDanteKeys[i])), this);
    for (int i = 0; i < danteItems; ++i)
        showItem(i);
}

HvSettingsDanteInfoWidget::~HvSettingsDanteInfoWidget() = default;

void HvSettingsDanteInfoWidget::changeEvent(QEvent* event)
{
    HvWidget::changeEvent(event);
    if (event->type() != QEvent::FontChange)
        return;
    // A style sheet's font stays the one of the moment it was set: in the window's
    // font the state labels are styled again.
    QFont bold;
    bold.setBold(true);
    for (QLabel* label : {form->labelClock, form->labelMute, form->labelAES}) {
        label->setStyleSheet(QString());
        label->setFont(label == form->labelAES ? QFont() : bold);
    }
    // Only these three items get a style sheet from showItem, which sets their text and sheet
    // again. Without a map the constructor showed no item, so none is put back.
    if (hvInfoMap(processor()))
        for (const int item : {DanteClock, DanteMute, DanteAes67})
            showItem(item);
}

void HvSettingsDanteInfoWidget::valueChanged(int parameterId, const QVariant&)
{
    // Goes through all items without stopping at the first match, so two keys for one parameter
    // would both be refreshed.
    for (int i = 0; i < danteItems; ++i)
        if (handles[size_t(i)] && handles[size_t(i)].id() == parameterId)
            showItem(i);
}

// Writes one item to its control; the constructor, valueChanged and changeEvent all come through
// here, so text, unit and colour are chosen in one place.
void HvSettingsDanteInfoWidget::showItem(int item)
{
    const HvParameterPtr& handle = handles[size_t(item)];
    const QString text = handle.toString(QString());
    switch (item) {
    case DanteName:
        form->lineEditName->setText(text);
        break;
    case DanteMac:
        form->lineEditMAC->setText(text);
        break;
    case DanteIp:
        form->lineEditIP->setText(text);
        break;
    case DanteFirmware:
        form->lineEditFW->setText(text);
        break;
    case DanteSoftware:
        form->lineEditSW->setText(text);
        break;
    case DanteClock:
        form->labelClock->setText(text);
        // Any state but LEADER, an empty text included, is shown in the neutral colour.
        form->labelClock->setStyleSheet(
            QLatin1String(text == QLatin1String(hvDanteLeader) ? hvDanteGood : hvDanteNeutral));
        break;
    case DanteMute:
        // Only this word is replaced by a translated one; any other, even an empty text, appears
        // as received and in red.
        if (text == QLatin1String(hvDanteUnmuted)) {
            form->labelMute->setText(tr("Unmuted"));
            form->labelMute->setStyleSheet(QLatin1String(hvDanteNeutral));
        } else {
            form->labelMute->setText(text);
            form->labelMute->setStyleSheet(QLatin1String(hvDanteBad));
        }
        break;
    case DanteAes67: {
        const bool on = handle.toBool(false);
        form->labelAES->setText(on ? tr("ENABLED") : tr("OFF"));
        form->labelAES->setStyleSheet(QLatin1String(on ? hvDanteGood : hvDanteBad));
        break;
    }
    case DanteSampleRate:
        // Divided by 1000 and shown with three decimals: 44100 becomes "44.100 kHz".
        form->lineEditSRate->setText(
            tr("%1 kHz").arg(double(handle.toFloat(0.0f)) / hvDanteKilo, 0, 'f', hvDanteRateDecimals));
        break;
    case DanteLinkSpeed:
        form->lineEditLink->setText(tr("%1 MB").arg(handle.toUInt()));
        break;
    default:
        break;
    }
}

} // namespace zok::processor_ui
