#include "network/AmplifierRowStyles.h"

#include "gui/Theme.h"
#include "network/DeviceRow.h"
#include "network/OnlineDevicesListManager.h"

#include <algorithm>
#include <iterator>

namespace zok {

namespace {

const QColor quembraOfflineColour(255, 128, 43);
const QColor notRespondingColour(QStringLiteral("orange"));
// The firmware feature levels this program speaks.
constexpr int quembraFeatureLevels[] = {18, 19};
// Not translated: the texts the support staff know.
const QString quembraFirmwareText = QStringLiteral("Unsupported Firmware Version.\nPlease Upgrade Sonoplexis.");
const QString quembraNotResponding = QStringLiteral("Not Responding");
const QString tarixFirmwareText = QStringLiteral("Unsupported Firmware Version");

bool isSupportedQuembraLevel(int level)
{
    return std::find(std::begin(quembraFeatureLevels), std::end(quembraFeatureLevels), level)
           != std::end(quembraFeatureLevels);
}

QString tr(const char* text)
{
    return NetworkView::OnlineDevicesListManager::tr(text);
}

} // namespace

QColor boundRowColour()
{
    return theme::isDark ? QColor(Qt::green) : QColor(Qt::darkGreen);
}

void styleQuembraRow(DeviceRow& row, const QuembraRowState& state, bool warningsHidden, const QColor& defaultColour)
{
    row.dragEnabled = false;
    if (state.offline) {
        row.foreground = quembraOfflineColour;
        row.toolTip = quembraNotResponding;
    } else if (state.handshaking) {
        row.foreground = theme::isDark ? QColor(Qt::darkGray) : QColor(Qt::lightGray);
    } else if (state.connected) {
        row.foreground = boundRowColour();
    } else if (state.stale) {
        row.foreground = Qt::yellow;
    } else {
        row.foreground = defaultColour;
        row.dragEnabled = !state.bound;
    }
    if (!warningsHidden && !isSupportedQuembraLevel(state.featureLevel)) {
        row.foreground = Qt::red;
        row.toolTip = quembraFirmwareText;
    }
}

void styleUpdatingQuembraRow(DeviceRow& row, const QString& displayName)
{
    row.text = tr("%1 [Updating]").arg(displayName);
    row.foreground = Qt::lightGray;
    row.dragEnabled = false;
}

void styleHaverstrandRow(DeviceRow& row, const HaverstrandRowState& state, const QColor& defaultColour)
{
    if (!state.alive || (state.bound && !state.connected)) {
        row.foreground = notRespondingColour;
        row.toolTip = tr("Not Responding");
        row.dragEnabled = false;
        return;
    }
    row.dragEnabled = !state.bound;
    row.foreground = state.connected && state.bound ? boundRowColour() : defaultColour;
}

void styleTarixRow(DeviceRow& row, const TarixRowState& state, bool warningsHidden, const QColor& defaultColour)
{
    if (state.bound && !state.responding) {
        row.foreground = notRespondingColour;
        row.toolTip = tr("Not Responding");
    } else {
        row.foreground = state.bound ? boundRowColour() : defaultColour;
    }
    if (!warningsHidden && !state.firmwareSupported) {
        row.foreground = Qt::red;
        row.toolTip = tarixFirmwareText;
    }
    row.dragEnabled = !state.bound;
}

} // namespace zok
