/*
 * Draws a single health cell and holds the behaviour that the cells share with the column and
 * array widgets. A base cell stores health, responsiveness and flags; its setters request a
 * repaint when a value changes, and paintEvent turns the values into a coloured bar. The module
 * cell fills them from a health report and tells its ancestors when responsiveness leaves or
 * regains 1. The free functions at the end handle selection, context menus and the design order
 * for all levels of the tree.
 */
#include "service/dialogs/HealthWidget.h"

#include "core/SelectionManager.h"
#include "devices/dante/DanteManager.h"
#include "gui/ContextMenuBuilder.h"
#include "gui/ThemedMessageBox.h"
#include "gui/Theme.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "service/dialogs/DiagnosticViewDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace zok {

namespace {

// Below this the colour turns red; exactly 1 is green, anything between amber.
constexpr float amberFloor = 0.8912f;
// A module answering less than this is drawn at its health times its responsiveness.
constexpr float silentResponsiveness = 0.1f;
constexpr qreal barHeight = 5.0;
// Half of barHeight: a pen is centred on its line, so the dotted line covers the same strip as the
// solid bar.
constexpr qreal dottedLineOffset = 2.5;
constexpr int cellHealedIconSide = 14;

const QColor healthyGreen(112, 173, 71);
const QColor warningAmber(255, 192, 0);
const QColor faultRed(192, 0, 0);

std::vector<node::BaseNode*> siblingOrder(const node::BaseNode* parent)
{
    // This is a copy, so the reversal below leaves the model's own order alone.
    std::vector<node::BaseNode*> children = parent->getChildren();
    const auto* column = dynamic_cast<const LineArray*>(parent);
    // A subwoofer stack reads from its last child.
    if (column && column->containsSubwoofer())
        std::reverse(children.begin(), children.end());
    return children;
}

} // namespace

// The test for green is exact: 0.9999 is already amber. The floor itself is amber, and so is NaN,
// because both comparisons fail for it.
QColor healthColour(float value)
{
    if (value == 1.0f)
        return healthyGreen;
    return value < amberFloor ? faultRed : warningAmber;
}

// Moves each channel halfway to white, rounding down: (112, 173, 71) becomes (183, 214, 163).
QColor healthTint(const QColor& colour)
{
    return QColor((colour.red() + 255) / 2, (colour.green() + 255) / 2, (colour.blue() + 255) / 2);
}

// Casts sideways from QWidget to the notify interface, which works when the parent object derives
// from both. A parent that does not ends the chain.
HealthStateChangeNotify* HealthStateChangeNotify::parentNotify()
{
    QWidget* parent = notifyWidget()->parentWidget();
    return parent ? dynamic_cast<HealthStateChangeNotify*>(parent) : nullptr;
}

// By default a change is just handed on, so it climbs until a widget overrides this or has no
// parent that listens.
void HealthStateChangeNotify::healthStateChanged(bool below)
{
    if (HealthStateChangeNotify* parent = parentNotify())
        parent->healthStateChanged(below);
}

HealthWidget::HealthWidget(QWidget* parent, const QString& text)
    : QWidget(parent), textLabel(new QLabel(text, this)), healedIcon(new QLabel(this))
{
    healedIcon->setPixmap(QPixmap(theme::imagePath(QStringLiteral("health")))
                              .scaled(cellHealedIconSide, cellHealedIconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    healedIcon->setToolTip(tr("Healed"));
    healedIcon->hide();
    auto* layout = new QHBoxLayout(this);
    // The stretch of 1 gives the label all spare width; the icon keeps its own size at the right.
    layout->addWidget(textLabel, 1);
    layout->addWidget(healedIcon, 0);
}

void HealthWidget::makeHeader()
{
    QFont font = textLabel->font();
    font.setWeight(QFont::Bold);
    textLabel->setFont(font);
    textLabel->setAlignment(Qt::AlignCenter);
}

void HealthWidget::setText(const QString& text)
{
    textLabel->setText(text);
}

QString HealthWidget::text() const
{
    return textLabel->text();
}

void HealthWidget::setHealth(float value)
{
    if (health_ == value)
        return;
    health_ = value;
    update();
}

void HealthWidget::setAnswering(bool answering)
{
    if (answering_ == answering)
        return;
    answering_ = answering;
    update();
}

void HealthWidget::setHealedIconVisible(bool visible)
{
    healedIcon->setVisible(visible);
}

bool HealthWidget::healedIconShown() const
{
    // isVisible() would also be false while some ancestor is hidden; isHidden() reflects the
    // icon's own setting.
    return !healedIcon->isHidden();
}

void HealthWidget::setWarningsHidden(bool hidden)
{
    if (warningsHidden_ == hidden)
        return;
    warningsHidden_ = hidden;
    update();
}

void HealthWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A one pixel outline reaches one pixel beyond the rectangle's right and bottom, so the size
    // is reduced to keep it inside the widget.
    const QRectF r(0, 0, width() - 1, height() - 1);
    if (!answering_)
        painter.fillRect(r, Qt::lightGray);
    const QRectF bar(r.x(), r.y() + r.height() - barHeight, r.width(), barHeight);
    // Hiding warnings replaces the health but not the responsiveness. A module with responsiveness
    // 0.05 is drawn with 1.0 * 0.05 = 0.05, which is red, even when its warnings are hidden.
    float value = warningsHidden_ ? 1.0f : health_;
    if (responsiveness_ < silentResponsiveness)
        value *= responsiveness_;
    const QColor colour = healthColour(value);
    // The bar is solid at both ends of the scale, fully answering or nearly silent. In between,
    // say at 0.5, the colour comes from the health alone and the dots show the partial answer.
    if (responsiveness_ == 1.0f || responsiveness_ < silentResponsiveness) {
        QLinearGradient gradient(bar.topLeft(), QPointF(bar.x(), bar.y() + barHeight));
        gradient.setColorAt(0, healthTint(colour));
        gradient.setColorAt(1, colour);
        painter.fillRect(bar, gradient);
    } else {
        // A module that answers only partly.
        painter.setPen(QPen(colour, barHeight, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
        const int y = int(r.y() + r.height() - dottedLineOffset);
        painter.drawLine(int(r.x()), y, int(r.x() + r.width()), y);
    }
    // The frame is drawn last so that the bar does not cover it. Two nested outlines make it two
    // pixels wide.
    painter.setPen(QPen(Qt::gray, 1));
    painter.drawRect(r);
    painter.drawRect(r.adjusted(1, 1, -1, -1));
}

ModuleHealthWidget::ModuleHealthWidget(QWidget* parent, const QString& text) : HealthWidget(parent, text) {}

void ModuleHealthWidget::setHealth(const ModuleHealth& module)
{
    QString text;
    if (auto* item = dynamic_cast<LineArrayItem*>(node)) {
        const LineArray* column = dynamic_cast<const LineArray*>(item->parent());
        // The bound device's name wins if it has one; otherwise the product name is shown.
        const NetworkDanteDevice* binding = item->networkDevice();
        const QString name = binding && !binding->name().empty() ? QString::fromLatin1(binding->name().c_str())
                                                                 : item->productDisplayName();
        text = (column ? column->itemLabel(item) : QString()) + QStringLiteral(": ") + name;
    }
    setText(text);
    HealthWidget::setHealth(module.health());
    // NaN has to be caught here: clamp would pass it through, and as NaN differs from itself, each
    // update would then count as a change.
    const float given = std::isnan(module.responsiveness) ? 0.0f : std::clamp(module.responsiveness, 0.0f, 1.0f);
    if (given != responsiveness_) {
        const float old = responsiveness_;
        responsiveness_ = given;
        // Reports crossings of 1, not every change: 1.0 to 0.6 sends true, 0.6 to 0.3 sends
        // nothing, and 0.3 to 1.0 sends false.
        if (old < 1.0f && given == 1.0f)
            healthStateChanged(false);
        else if (old >= 1.0f && given < 1.0f)
            healthStateChanged(true);
        update();
    }
    setAnswering(module.online && module.responding);
    // The icon appears if the whole module is excluded or at least one of its cells is.
    setHealedIconVisible(module.excluded || module.excludedCellCount() > 0);
    const QString summary = module.describe();
    setToolTip(summary.isEmpty() ? tr("No issues") : summary);
}

void ModuleHealthWidget::selectionChanged(int, node::BaseNode*)
{
    refreshHealthSelection(this, node, selected);
}

void ModuleHealthWidget::handleCustomContextMenu(const QPoint& pos)
{
    runHealthContextMenu(this, node, pos);
}

void ModuleHealthWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        selectHealthNode(node);
    // The column and the array below would select themselves instead.
    event->accept();
}

// Follows the item to its bound device and then to the live device with the same id. If any step
// finds nothing, the double click has no effect beyond the selection made by its first press.
void ModuleHealthWidget::mouseDoubleClickEvent(QMouseEvent*)
{
    auto* item = dynamic_cast<LineArrayItem*>(node);
    NetworkDanteDevice* binding = item ? item->networkDevice() : nullptr;
    DanteManager* manager = DanteManager::instance();
    if (!binding || !manager)
        return;
    DanteDevice* device = manager->findDeviceById(binding->id());
    if (!device)
        return;
    if (QWidget* window = DiagnosticViewDialog::openForDanteDevice(device, this, binding)) {
        applyThemedTitleBar(window);
        window->show();
        window->activateWindow();
    }
}

// Leaves the widgets' own selected flags alone; refreshHealthSelection brings those up to date.
void selectHealthNode(node::BaseNode* node)
{
    if (SelectionManager* manager = SelectionManager::instance())
        manager->select(node, false);
}

void runHealthContextMenu(QWidget* widget, node::BaseNode* node, const QPoint& pos)
{
    if (!node)
        return;
    std::unique_ptr<ContextMenuBuilder> builder = createContextMenuBuilder(widget);
    if (!builder)
        return;
    // The cell may go while its menu runs (its module left the model), so the menu
    // is not its child and nothing is carried out once the cell is gone.
    QMenu menu;
    builder->buildContextMenu(&menu, node);
    // exec() runs a nested event loop, where a health update can delete the widget; the guard then
    // turns null. The handlers calling this function belong to that widget, so they must not touch
    // their members after it returns.
    const QPointer<QWidget> guard(widget);
    QAction* chosen = menu.exec(widget->mapToGlobal(pos));
    if (chosen && guard)
        builder->executeAction(chosen);
}

// The flag belongs to the calling widget and remembers the last known state. A missing manager or
// a null node counts as not selected. A repaint is requested, and true returned, only when the
// state differs.
bool refreshHealthSelection(QWidget* widget, node::BaseNode* node, bool& selected)
{
    SelectionManager* manager = SelectionManager::existingInstance();
    const bool now = manager && node && manager->isSelected(node);
    if (now == selected)
        return false;
    selected = now;
    widget->update();
    return true;
}

// Ranks siblings by their place under a's parent. Null nodes, a node without a parent and nodes
// under different parents give false, as does comparing a node with itself. For children x, y, z,
// x comes before z; in a subwoofer column, z comes before x.
bool healthNodeBefore(node::BaseNode* a, node::BaseNode* b)
{
    if (!a || !b || !a->parent())
        return false;
    const std::vector<node::BaseNode*> children = siblingOrder(a->parent());
    const auto first = std::find(children.begin(), children.end(), a);
    const auto second = std::find(children.begin(), children.end(), b);
    if (first == children.end() || second == children.end())
        return false;
    return first < second;
}

} // namespace zok
