/*
 * Draws two status bar widgets and passes one answer from the second to the first. The
 * synchronisation label folds the flags of its sources into two results: the image it shows
 * itself, and whether the health-relevant sources agree, which it writes into the health light's
 * state before asking the light to refresh. The light derives its visibility, tooltip and colour
 * from that state. Flag setters return early on an unchanged value and otherwise run their
 * widget's whole refresh, whereas setReport stores a report without refreshing.
 */
#include "shell/NetworkIndicators.h"

#include "gui/Theme.h"
#include "service/dialogs/HealthWidget.h"
#include "service/dialogs/NetworkHealthStatusDialog.h"
#include "service/dialogs/SystemHealthOverviewWidget.h"

#include <QAction>
#include <QLinearGradient>
#include <QPainter>

namespace {

constexpr int indicatorWidth = 30;
constexpr int healthIconSize = 10;
// The icon sits this far inside the square's bottom-right corner.
constexpr int healthIconInset = 2;
// The synchronisation image leaves this much of the label free.
constexpr int syncImageMargin = 5;
constexpr double squareShare = 0.66;
constexpr double cornerStrokeShare = 0.15;
// The colour of a system whose model or parameters are not ready.
constexpr float pendingHealth = 0.0f;

QWidget* topWindow(QWidget* widget)
{
    return widget->window();
}

} // namespace

NetworkHealthStatus::NetworkHealthStatus(QWidget* parent) : QWidget(parent)
{
    setFixedWidth(indicatorWidth);
    icon = QPixmap(theme::imagePath(QStringLiteral("health")))
               .scaled(healthIconSize, healthIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    updateHealth();
}

void NetworkHealthStatus::setReport(int reporterKey, const zok::ModuleHealth& report)
{
    state_.setReport(reporterKey, report);
}

void NetworkHealthStatus::removeReport(int reporterKey, bool refresh)
{
    // The removal stands first in the condition, so the report goes even when no refresh is asked
    // for; a refresh also needs removeReport to return true.
    if (state_.removeReport(reporterKey) && refresh)
        updateHealth();
}

void NetworkHealthStatus::updateHealth()
{
    // Must come first: the visibility, the tooltip and the next paint read what it computes. A
    // dialog that exists but is hidden gets nothing here; the click that shows it again hands it
    // the current state.
    state_.updateHealth();
    setVisible(state_.isShown());
    setToolTip(tr("System Health: %1").arg(zok::SystemHealthOverviewWidget::statusText(state_.health)));
    update();
    if (dialog && dialog->isVisible())
        dialog->setHealth(state_.health);
}

void NetworkHealthStatus::setWarningsHidden(bool hidden)
{
    if (state_.health.warningsHidden == hidden)
        return;
    state_.health.warningsHidden = hidden;
    updateHealth();
}

void NetworkHealthStatus::setModelCalculating(bool calculating)
{
    if (state_.health.acousticModelCalculating == calculating)
        return;
    state_.health.acousticModelCalculating = calculating;
    updateHealth();
}

void NetworkHealthStatus::setFilterSettingsReady(bool ready)
{
    if (state_.health.acousticModelCalculated == ready)
        return;
    state_.health.acousticModelCalculated = ready;
    updateHealth();
}

// Hidden warnings win over everything and give the colour for 1. Otherwise unsynchronised
// parameters, or a required acoustic model not yet calculated, give the pending colour whatever
// the modules report. With acousticModelRequired false, acousticModelCalculated has no say.
QColor NetworkHealthStatus::lightColour() const
{
    const zok::SystemHealth& model = state_.health;
    if (model.warningsHidden)
        return zok::healthColour(1.0f);
    if (model.parametersSynchronized && (!model.acousticModelRequired || model.acousticModelCalculated))
        return zok::healthColour(model.health(0.0f));
    return zok::healthColour(pendingHealth);
}

void NetworkHealthStatus::paintEvent(QPaintEvent*)
{
    const qreal side = squareShare * height();
    // Centred, then moved half a pixel right and down. In a widget 30 wide and 20 high the side is
    // 13.2, the left edge (30 - 13.2) / 2 + 0.5 = 8.9 and the top edge 3.9.
    const QRectF square((width() - side) * 0.5 + 0.5, (height() - side) * 0.5 + 0.5, side, side);
    const QColor colour = lightColour();
    QLinearGradient gradient(square.topLeft(), square.bottomLeft());
    gradient.setColorAt(0, zok::healthTint(colour));
    gradient.setColorAt(1, colour);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(square, gradient);
    painter.drawRect(square);
    // The stroke across the top-left corner marks hidden warnings and takes the place of the icon.
    // For a side of 13.2 it joins two points 1.98 from the corner.
    if (state_.health.warningsHidden) {
        painter.drawLine(QPointF(square.left(), square.top() + cornerStrokeShare * side),
                         QPointF(square.left() + cornerStrokeShare * side, square.top()));
    } else if (state_.showIcon && !icon.isNull()) {
        // The icon is placed by its bottom-right corner, so its real size is subtracted; keeping
        // the aspect ratio can leave one dimension below healthIconSize.
        const QPointF corner(square.right() - healthIconInset, square.bottom() - healthIconInset);
        painter.drawPixmap(corner - QPointF(icon.width(), icon.height()), icon);
    }
}

// The dialog is created on demand under the top window and given the state right after it is
// shown. One that is already visible just comes to the front, since updateHealth keeps it current.
void NetworkHealthStatus::mousePressEvent(QMouseEvent*)
{
    if (!dialog) {
        dialog = new zok::NetworkHealthStatusDialog(topWindow(this));
        connect(dialog, &QDialog::finished, this, &NetworkHealthStatus::dialogClosed);
        dialog->show();
        dialog->setHealth(state_.health);
    } else if (!dialog->isVisible()) {
        dialog->show();
        dialog->setHealth(state_.health);
    }
    if (dialog->isVisible()) {
        dialog->activateWindow();
        dialog->raise();
        dialog->setFocus();
    }
}

void NetworkHealthStatus::resizeEvent(QResizeEvent*)
{
    updateHealth();
}

void NetworkHealthStatus::dialogClosed(int)
{
    if (!dialog)
        return;
    // This slot runs inside the dialog's own finished signal, so the dialog must outlive the call
    // and is deleted later. Clearing the pointer at once makes the next click build a new dialog
    // instead of reusing the one awaiting deletion.
    disconnect(dialog, nullptr, this, nullptr);
    dialog->deleteLater();
    dialog = nullptr;
}

NetworkSyncStatus::NetworkSyncStatus(QWidget* parent) : QLabel(parent)
{
    hide();
    setFixedWidth(indicatorWidth);
}

NetworkSyncStatus::~NetworkSyncStatus()
{
    if (notificationArea)
        notificationArea->removeListener(this);
}

void NetworkSyncStatus::setNotificationArea(SonoplexisNotificationArea* area)
{
    // The old area is left before the new one is joined, so the label listens to one area at a
    // time. Passing null just detaches it.
    if (notificationArea)
        notificationArea->removeListener(this);
    notificationArea = area;
    if (notificationArea)
        notificationArea->addListener(this);
}

// The new source starts out of sync, so adding it turns the image to "not-synchronized" until its
// first report, unless warnings are hidden.
int NetworkSyncStatus::addSource(bool healthRelevant)
{
    const int id = nextSourceId++;
    SourceState source;
    source.healthRelevant = healthRelevant;
    sources.insert(id, source);
    updateState();
    return id;
}

void NetworkSyncStatus::removeSource(int id)
{
    sources.remove(id);
    updateState();
}

void NetworkSyncStatus::setSourceState(int id, bool inSync, bool excluded)
{
    const auto found = sources.find(id);
    if (found == sources.end() || (found->inSync == inSync && found->excluded == excluded))
        return;
    found->inSync = inSync;
    found->excluded = excluded;
    updateState();
}

void NetworkSyncStatus::setShownForDocument(bool shown)
{
    if (shownForDocument == shown)
        return;
    shownForDocument = shown;
    updateState();
}

void NetworkSyncStatus::setNetworkRunning(bool running)
{
    if (networkRunning == running)
        return;
    networkRunning = running;
    updateState();
}

void NetworkSyncStatus::setWarningsHidden(bool hidden)
{
    if (warningsHidden == hidden)
        return;
    warningsHidden = hidden;
    updateState();
}

void NetworkSyncStatus::updateState()
{
    setVisible(networkRunning && shownForDocument);
    // Without any source both answers are false. Excluded sources count as in step. The loop may
    // stop at a health-relevant source out of step, as both answers are then settled, but not at
    // another one: if that is out of step and the relevant ones agree, synchronised is false and
    // healthOk stays true.
    bool synchronised = !sources.isEmpty();
    bool healthOk = synchronised;
    for (const SourceState& source : sources) {
        if (source.inSync || source.excluded)
            continue;
        synchronised = false;
        if (source.healthRelevant) {
            healthOk = false;
            break;
        }
    }
    if (healthLight && healthLight->state().health.parametersSynchronized != healthOk) {
        healthLight->state().health.parametersSynchronized = healthOk;
        healthLight->updateHealth();
    }
    // Hiding warnings changes the image and tip but not the answer given to the light above.
    synchronizedShown = synchronised || warningsHidden;
    const QString image = synchronizedShown ? QStringLiteral("synchronized") : QStringLiteral("not-synchronized");
    const QString tip = synchronizedShown ? tr("Parameters are synchronized")
                                          : tr("Parameters are out of sync on one or more modules");
    // The image is scaled to the label's present size, which is why a resize runs this method
    // again. A label of 30 by 20 fits it into 25 by 15.
    setPixmap(QPixmap(theme::imagePath(image))
                  .scaled(width() - syncImageMargin, height() - syncImageMargin, Qt::KeepAspectRatio,
                          Qt::SmoothTransformation));
    setToolTip(tip);
}

void NetworkSyncStatus::mousePressEvent(QMouseEvent*)
{
    auto* upload = topWindow(this)->findChild<QAction*>(QStringLiteral("actionUploadArrayParameters"));
    if (!upload)
        return;
    // The action's data is false while trigger runs, so a directly connected slot can tell this
    // click from other uses of the action. It is then set to true, whatever it held before.
    upload->setData(false);
    upload->trigger();
    upload->setData(true);
}

void NetworkSyncStatus::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    updateState();
}
