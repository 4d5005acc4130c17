/*
 * Lets the user pick a Dante transmitter and one of its channels from two linked lists, and shows
 * the result in a combo box. DanteCxnWidget::showPopup opens a DanteSelector; a new source row
 * refills the channels, and a new channel row emits accepted and then closes the pop-up.
 * onDanteChanged takes the pair, stores it and emits a signal when it differs. Names are the link
 * between the steps: devices are looked up afresh through the manager at each fill, and nothing
 * here subscribes a channel.
 */
#include "panels/DanteSelector.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteTxChannel.h"
#include "devices/dante/DanteVersions.h"
#include "devices/processor/TovraDanteModel.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QListWidget>

namespace zok::processor_ui {

namespace {

// The maker's own devices are listed after everyone else's.
const char* const danteSelectorOwnMaker = "ZOK";
// Texts as long as the longest usual device and channel names, to size the lists.
const char* const danteSelectorSourceSample = "ZOK-LOSK-LOSK-888888-888";
const char* const danteSelectorChannelSample = "TX LOSK MAIN MAIN";
constexpr double danteSelectorSourceFactor = 1.2;
constexpr double danteSelectorChannelFactor = 1.5;
const char* const danteConnectionFormat = "%1 => %2";

bool danteSelectorOwnDevice(const DanteDevice* device)
{
    return device->manfVersions() && device->manfVersions()->manufacturer == QLatin1String(danteSelectorOwnMaker);
}

} // namespace

DanteSelector::DanteSelector(int row, const QString& source, const QString& channel)
    : QWidget(nullptr)
    , inputRow(row)
{
    // close() also schedules the deletion, so a holder must drop its pointer on destroyed.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    sources = new QListWidget(this);
    sources->setObjectName(QStringLiteral("danteSourceList"));
    channels = new QListWidget(this);
    channels->setObjectName(QStringLiteral("danteChannelList"));
    layout->addWidget(sources);
    layout->addWidget(channels);

    const QFontMetrics metrics(sources->font());
    const int sourceWidth =
        int(danteSelectorSourceFactor * metrics.horizontalAdvance(QLatin1String(danteSelectorSourceSample)));
    const int channelWidth =
        int(danteSelectorChannelFactor * metrics.horizontalAdvance(QLatin1String(danteSelectorChannelSample)));
    sources->setMinimumWidth(sourceWidth);
    channels->setMinimumWidth(channelWidth);
    setMinimumWidth(sourceWidth + channelWidth);

    fillSources(source);
    fillChannels(source, channel);
    connect(sources, &QListWidget::currentRowChanged, this, &DanteSelector::onSourceChanged);
    connect(channels, &QListWidget::currentRowChanged, this, &DanteSelector::onChannelChanged);
}

void DanteSelector::fillSources(const QString& current)
{
    sources->clear();
    sources->addItem(tr("None"));
    int currentRow = -1;
    auto add = [&](const QString& name) {
        sources->addItem(name);
        if (currentRow < 0 && name == current)
            currentRow = sources->count() - 1;
    };
    QStringList ownDevices;
    DanteManager* manager = DanteManager::instance();
    // The manager's table is the simulated one while the debug device list is on.
    const QMap<QString, DanteDevice*> devices = manager ? manager->devices() : QMap<QString, DanteDevice*>();
    for (const DanteDevice* device : devices) {
        // A device without transmit channels has nothing to offer, and one for which
        // tovraModelOfDanteDevice gives a non-zero model is left out too.
        if (tovraModelOfDanteDevice(device) != 0 || device->txChannels().empty())
            continue;
        if (danteSelectorOwnDevice(device))
            ownDevices << device->name();
        else
            add(device->name());
    }
    for (const QString& name : ownDevices)
        add(name);
    // Row 0 is "None", so a match is 1 or more; when the current source is not listed, no row is
    // selected here.
    if (currentRow > 0) {
        sources->setCurrentRow(currentRow);
        sources->scrollToItem(sources->item(currentRow));
    }
}

void DanteSelector::fillChannels(const QString& source, const QString& current)
{
    // Clearing, adding and setCurrentRow can change the current row; unblocked, that would reach
    // onChannelChanged, which reports a choice and closes the pop-up.
    const QSignalBlocker blocker(channels);
    channels->clear();
    channels->addItem(tr("-- Disconnect --"));
    int currentRow = 0;
    DanteManager* manager = DanteManager::instance();
    if (const DanteDevice* device = manager ? manager->getDevice(source) : nullptr) {
        for (const DanteTxChannel* channel : device->txChannels()) {
            const QString text = channel->displayName();
            channels->addItem(text);
            // Row 0 doubles as "not found yet", so the first channel with that text wins and an
            // unknown one ends at the disconnect row.
            if (currentRow == 0 && text == current)
                currentRow = channels->count() - 1;
        }
    }
    channels->setCurrentRow(currentRow);
    channels->scrollToItem(channels->item(currentRow));
}

void DanteSelector::onSourceChanged(int)
{
    const QListWidgetItem* item = sources->currentItem();
    // No channel is passed for preselection, since the earlier one belonged to another source;
    // nothing is reported until a channel row is chosen.
    fillChannels(item ? item->text() : QString(), QString());
}

void DanteSelector::onChannelChanged(int row)
{
    QString sourceName;
    QString channelName;
    const QList<QListWidgetItem*> selected = sources->selectedItems();
    // Row 0 disconnects and -1 means no current row; in both cases, as without a selected source,
    // the two names stay empty.
    if (!selected.isEmpty() && row > 0) {
        sourceName = selected.first()->text();
        channelName = channels->item(row)->text();
    }
    // Emitted before close(), so receivers get the choice ahead of closing.
    emit accepted(inputRow, sourceName, channelName);
    close();
}

void DanteSelector::closeEvent(QCloseEvent* event)
{
    // Reached without a choice as well, so the combo box also hears of a pop-up that was merely
    // dismissed.
    emit closing();
    QWidget::closeEvent(event);
}

DanteCxnWidget::DanteCxnWidget(QWidget* parent)
    : QComboBox(parent)
{
    addItem(tr("None"));
}

void DanteCxnWidget::showPopup()
{
    auto* popup = new DanteSelector(0, sourceName, channelName);
    popup->setWindowFlags(Qt::Popup);
    popup->move(mapToGlobal(rect().bottomLeft()));
    connect(popup, &DanteSelector::accepted, this, &DanteCxnWidget::onDanteChanged);
    connect(popup, &DanteSelector::closing, this, &DanteCxnWidget::onPopupClosing);
    connect(popup, &QObject::destroyed, this, [this] { openSelector = nullptr; });
    openSelector = popup;
    popup->show();
}

void DanteCxnWidget::onPopupClosing()
{
    QComboBox::hidePopup();
}

void DanteCxnWidget::onDanteChanged(int, const QString& src, const QString& chan)
{
    QString shownSource = src;
    QString shownChannel = chan;
    QString text;
    if (!src.isEmpty() && !chan.isEmpty()) {
        // arg with two texts replaces both places in one pass, so a "%2" inside a device name
        // stays as it is.
        text = QString::fromLatin1(danteConnectionFormat).arg(src, chan);
    } else {
        // Half a pair counts as none: a source with an empty channel clears both.
        shownSource.clear();
        shownChannel.clear();
        text = tr("None");
    }
    setItemText(0, text);
    if (shownSource == sourceName && shownChannel == channelName)
        return;
    sourceName = shownSource;
    channelName = shownChannel;
    emit danteConnectionChanged(sourceName, channelName);
}

} // namespace zok::processor_ui
