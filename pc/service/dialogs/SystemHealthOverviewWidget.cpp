/*
 * Turns a SystemHealth model into a coloured tile, one status sentence and the choice between a
 * heal button and a monitor mode warning. setHealth is the main entry: it updates the tile and the
 * text and remembers in unhealthy whether the system needs healing. A change of the settings reads
 * the monitor mode again and makes the choice anew from that remembered value, without a new
 * model. News of modules that stop or resume answering comes separately through
 * healthStateChanged, which keeps a count of them.
 */
#include "service/dialogs/SystemHealthOverviewWidget.h"

#include "core/WorkspaceSettings.h"
#include "gui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace zok {

namespace {

constexpr int overviewMinimumWidth = 600;
constexpr int overviewMinimumHeight = 50;
constexpr int tileWidth = 75;
constexpr int tileHeight = 50;
constexpr int tileHealedIconSide = 14;
constexpr int largerPoints = 2;
// The tile while the model needs calculating or the parameters uploading.
constexpr float pendingTileHealth = 0.5f;
const char* const monitorModeKey = "monitorMode";

// Works on a copy, so the widget's own font is untouched. The font must be sized in points: 9
// points become 11.
QFont largerFont(QFont font, int weight)
{
    font.setPointSize(font.pointSize() + largerPoints);
    font.setWeight(weight);
    return font;
}

bool readMonitorMode()
{
    return WorkspaceSettings::instance()->value(QString::fromLatin1(monitorModeKey)).toBool();
}

bool anyExcluded(const SystemHealth& health)
{
    return health.excludedModuleCount() > 0 || health.excludedCellCount() > 0;
}

// A model that is not required is never pending, whatever its calculated flag says.
bool modelPending(const SystemHealth& health)
{
    return health.acousticModelRequired && !health.acousticModelCalculated;
}

} // namespace

// Equal minimum and maximum sizes fix the tile at 75 by 50. The icon sits in the lower right
// corner and stays hidden until something was excluded.
SystemHealthIndicatorWidget::SystemHealthIndicatorWidget(QWidget* parent) : QWidget(parent), healedIcon(new QLabel(this))
{
    setMinimumSize(tileWidth, tileHeight);
    setMaximumSize(tileWidth, tileHeight);
    healedIcon->setPixmap(QPixmap(theme::imagePath(QStringLiteral("health")))
                              .scaled(tileHealedIconSide, tileHealedIconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    healedIcon->setToolTip(tr("Healed"));
    healedIcon->hide();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(healedIcon, 0, Qt::AlignRight | Qt::AlignBottom);
}

// The exact comparison is enough here: it only saves a repaint when the same value is set again.
void SystemHealthIndicatorWidget::setHealth(float value)
{
    if (health_ == value)
        return;
    health_ = value;
    update();
}

void SystemHealthIndicatorWidget::setWarningsHidden(bool hidden)
{
    if (warningsHidden_ == hidden)
        return;
    warningsHidden_ = hidden;
    update();
}

void SystemHealthIndicatorWidget::setHealedIconVisible(bool visible)
{
    healedIcon->setVisible(visible);
}

// isHidden tells whether the icon itself was hidden. isVisible would also be false while the
// tile's window is not on the screen.
bool SystemHealthIndicatorWidget::healedIconShown() const
{
    return !healedIcon->isHidden();
}

// Hidden warnings paint the tile as if the health were 1, while health_ keeps the real value for
// when they are shown again. The rectangle is inset by one pixel, 73 by 48 for the fixed size, so
// that the outline stays inside the widget.
void SystemHealthIndicatorWidget::paintEvent(QPaintEvent*)
{
    const QRectF r(1, 1, width() - 2, height() - 2);
    const QColor colour = warningsHidden_ ? healthColour(1.0f) : healthColour(health_);
    QLinearGradient gradient(r.topLeft(), QPointF(r.x(), r.y() + r.height()));
    gradient.setColorAt(0, healthTint(colour));
    gradient.setColorAt(1, colour);
    QPainter painter(this);
    painter.fillRect(r, gradient);
    painter.drawRect(r);
}

SystemHealthOverviewWidget::SystemHealthOverviewWidget(QWidget* parent)
    : QWidget(parent),
      indicator(new SystemHealthIndicatorWidget(this)),
      titleLabel(new QLabel(tr("System Health"), this)),
      statusLabel(new QLabel(this)),
      healButton(new QPushButton(tr("Exclude and Recalculate"), this))
{
    setMinimumSize(overviewMinimumWidth, overviewMinimumHeight);
    titleLabel->setFont(largerFont(titleLabel->font(), QFont::Bold));
    statusLabel->setFont(largerFont(statusLabel->font(), QFont::Normal));
    healButton->hide();
    auto* statusRow = new QHBoxLayout();
    statusRow->addWidget(statusLabel);
    statusRow->addWidget(healButton);
    statusRow->addStretch(1);
    auto* column = new QVBoxLayout();
    column->addWidget(titleLabel);
    column->addLayout(statusRow);
    notRespondingRow = warningRow(QStringLiteral(":/images/warningSymbol.png"), tr("Some modules are not responding."));
    column->addWidget(notRespondingRow);
    // Only the member is set here; both monitor mode controls stay hidden until a model or a
    // change notice arrives.
    monitorMode = readMonitorMode();
    monitorModeRow = warningRow(theme::imagePath(QStringLiteral("not-synchronized")),
                                tr("Exit monitor mode to heal system."));
    column->addWidget(monitorModeRow);
    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setAlignment(Qt::AlignTop);
    top->addWidget(indicator);
    top->addLayout(column, 1);
    connect(healButton, &QPushButton::clicked, this, &SystemHealthOverviewWidget::healClicked);
    WorkspaceSettings::instance()->addChangeListener(this);
}

SystemHealthOverviewWidget::~SystemHealthOverviewWidget()
{
    // The settings may no longer exist when the widget goes, hence the test. While they do, the
    // listener must be removed, or they would call a deleted widget.
    if (WorkspaceSettings* settings = WorkspaceSettings::existingInstance())
        settings->removeChangeListener(this);
}

// The row is a child of this widget and starts hidden; the caller adds it to a layout. The image
// is scaled to the height of the text beside it.
QWidget* SystemHealthOverviewWidget::warningRow(const QString& imagePath, const QString& text)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(text, row);
    auto* image = new QLabel(row);
    image->setPixmap(QPixmap(imagePath).scaledToHeight(QFontMetrics(label->font()).height(), Qt::SmoothTransformation));
    layout->addWidget(image);
    layout->addWidget(label);
    layout->addStretch(1);
    row->hide();
    return row;
}

void SystemHealthOverviewWidget::setHealth(const SystemHealth& health)
{
    indicator->setWarningsHidden(health.warningsHidden);
    indicator->setHealedIconVisible(anyExcluded(health));
    const float value = health.health(healthDialogThreshold);
    // A pending model or a missing upload gives the tile 0.5 in place of its value, but does not
    // count as unhealthy. With a value of 1 and parameters not synchronized, the tile shows 0.5
    // and no healing is offered.
    indicator->setHealth(modelPending(health) || !health.parametersSynchronized ? pendingTileHealth : value);
    statusLabel->setText(statusText(health));
    unhealthy = value < 1.0f;
    // The button and the monitor mode row exclude each other: healing is either possible now or
    // has to wait until monitor mode ends.
    const bool offerHealing = unhealthy && !health.warningsHidden;
    healButton->setVisible(offerHealing && !monitorMode);
    monitorModeRow->setVisible(offerHealing && monitorMode);
}

QString SystemHealthOverviewWidget::shownStatus() const
{
    return statusLabel->text();
}

void SystemHealthOverviewWidget::healthStateChanged(bool below)
{
    if (below) {
        ++notRespondingCount;
        notRespondingRow->show();
        monitorModeRow->setVisible(monitorMode);
        return;
    }
    // Each call with below set counts one up, each other call one down. With two modules silent
    // and one back the count is 1 and the row stays. Stopping at 0 keeps a surplus recovery from
    // cancelling the next failure.
    if (--notRespondingCount <= 0) {
        notRespondingCount = 0;
        notRespondingRow->hide();
        monitorModeRow->hide();
    }
}

void SystemHealthOverviewWidget::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source != WorkspaceSettings::existingInstance())
        return;
    monitorMode = readMonitorMode();
    healButton->setVisible(unhealthy && !monitorMode);
    monitorModeRow->setVisible(unhealthy && monitorMode);
}

// The first match wins, so the order is the priority: hidden warnings, then healing, then the
// steps that follow an exclusion, then those without one. With two cells excluded, health back at
// 1, no model pending or calculating and the parameters synchronized, the text says that the
// system has been healed.
QString SystemHealthOverviewWidget::statusText(const SystemHealth& health)
{
    if (health.warningsHidden)
        return tr("No issues.");
    const bool excluded = anyExcluded(health);
    if (health.health(healthDialogThreshold) < 1.0f)
        return tr("System needs healing");
    const bool modelNeeded = modelPending(health);
    if (excluded) {
        if (health.acousticModelCalculating)
            return tr("Cells/modules have been excluded. Calculating acoustic model.");
        if (modelNeeded)
            return tr("Cells/modules have been excluded. Acoustic model needs to be calculated.");
        if (health.parametersSynchronized)
            return tr("System has been healed. Some modules need examination later.");
        return tr("Cells/modules have been excluded. Array parameters need to be uploaded.");
    }
    if (modelNeeded)
        return health.acousticModelCalculating ? tr("Acoustic model recalculating")
                                               : tr("Acoustic model needs to be calculated");
    // Impaired modules are named only here, once nothing is left to heal, calculate or upload.
    if (health.parametersSynchronized)
        return health.impairedModuleCount() > 0 ? tr("Some modules are not responding.") : tr("No issues");
    return tr("Array parameters need to be uploaded");
}

} // namespace zok
