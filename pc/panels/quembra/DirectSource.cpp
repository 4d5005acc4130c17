/*
 * Lets the user route a source to a link output through a button that opens a grid of cells. A
 * press builds a fresh grid, which asks the data map which inputs to offer; a release on a cell
 * emits a letter and a number, and the button turns these into one source value for its parameter.
 * The button's text then follows the parameter's listener call, not the click. The button checks
 * that the map owning the parameter still lives before it writes to the parameter or leaves its
 * listeners.
 */
#include "panels/quembra/DirectSource.h"

#include "core/WorkspaceSettings.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraPayload.h"
#include "panels/quembra/EQWidgetQuembra.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace zok::processor_ui {

namespace {

// The three groups lie end to end in one range of values, so digital starts at 4 and network at 8.
// sourceLabel splits a value by these bases and onDirectClicked adds them back, so a changed count
// also changes the values written to the parameter.
constexpr unsigned analogSources = 4;
constexpr unsigned digitalSources = 4;
constexpr unsigned networkSources = 8;
constexpr unsigned digitalBase = analogSources;
constexpr unsigned networkBase = analogSources + digitalSources;
constexpr double cellPerLine = 2.4;
// With the digital inputs on, two analog inputs give way to them.
constexpr int sharedAnalogCells = 2;
const QColor buttonFill(220, 235, 243);
const char* const dantePresentPath = "system/dante_mod/present";
const char* const digitalEnablePath = "ampli/din_en/enable";

// A null map or an absent parameter counts as off, so a grid without a map offers four analog
// cells and nothing else.
bool parameterOn(QuembraDataMap* map, const char* path)
{
    const QuembraParameter* parameter = map ? map->findParameter(QLatin1String(path)) : nullptr;
    return parameter && parameter->value().toUInt() != 0;
}

// Dark enough for white text by the weighted sum of its components.
bool isDark(const QColor& colour)
{
    // The weights add up to 32, so 4096 is the sum for a grey of 128: that grey gets black text,
    // while one of 127 (4064) gets white.
    return 11 * colour.red() + 16 * colour.green() + 5 * colour.blue() < 4096;
}

} // namespace

QString sourceLabel(unsigned value)
{
    QChar letter = 'A';
    unsigned number = value + 1;
    // 5 becomes D2 (5 - 4 + 1) and 11 becomes N4 (11 - 8 + 1); 16 matches neither branch and reads
    // A17.
    if (value >= digitalBase && value < networkBase) {
        letter = 'D';
        number = value - digitalBase + 1;
    } else if (value >= networkBase && value < networkBase + networkSources) {
        letter = 'N';
        number = value - networkBase + 1;
    }
    return QStringLiteral("%1%2").arg(letter).arg(number);
}

DirectPop::DirectPop(QuembraDataMap* map, const QFont& font, int channelIndex, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
    , storedFont(font)
    , channel(channelIndex)
{
    // Every press makes a new grid, so a closed one has to delete itself; the button's QPointer
    // then turns null.
    setAttribute(Qt::WA_DeleteOnClose);
    // Without tracking, moves arrive only while a mouse button is held, and the cell under the
    // cursor would not light up.
    setMouseTracking(true);
    networkCells = parameterOn(map, dantePresentPath) ? int(networkSources) : 0;
    if (parameterOn(map, digitalEnablePath)) {
        analogCells = sharedAnalogCells;
        digitalCells = int(digitalSources);
    } else {
        analogCells = int(analogSources);
        digitalCells = 0;
    }
    setFont(font);
    fitToFont(font);
}

// The extra pixel holds the right and bottom outline, as drawRect reaches one pixel past its
// square. At a font height of 17 a cell is int(40.8) = 40, so eight network cells give 321 by 81.
// The width then follows the network row alone, which must stay at least as wide as the analog and
// digital cells together.
void DirectPop::fitToFont(const QFont& cellFont)
{
    storedFont = cellFont;
    cell = int(QFontMetrics(cellFont).height() * cellPerLine);
    if (networkCells == 0)
        setFixedSize(cell * (analogCells + digitalCells) + 1, cell + 1);
    else
        setFixedSize(cell * networkCells + 1, 2 * cell + 1);
}

void DirectPop::changeEvent(QEvent* event)
{
    // fitToFont stores the font it measured, so a change to that same font is not measured again.
    if (event->type() == QEvent::FontChange && font() != storedFont)
        fitToFont(font());
    QWidget::changeEvent(event);
}

void DirectPop::mousePressEvent(QMouseEvent* event)
{
    armed = true;
    event->accept();
}

void DirectPop::enterEvent(QEvent* event)
{
    armed = true;
    event->accept();
}

void DirectPop::mouseMoveEvent(QMouseEvent* event)
{
    hover = event->pos();
    update();
    event->accept();
}

void DirectPop::leaveEvent(QEvent* event)
{
    // No cell contains (-1, -1), so nothing stays highlighted.
    hover = QPoint(-1, -1);
    event->accept();
    close();
}

void DirectPop::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const QPoint at = event->pos();
    // The outline pixel lies inside the widget but in no cell: with eight cells of 40, x = 320
    // gives column 8, which the tests below reject. The empty end of a shorter top row is rejected
    // likewise, yet the grid still closes.
    if (rect().contains(at) && cell > 0) {
        armed = true;
        const int column = at.x() / cell;
        const int row = at.y() / cell;
        if (row == 0 && column < analogCells)
            emit clicked(channel, 'A', column);
        else if (row == 0 && column - analogCells < digitalCells)
            emit clicked(channel, 'D', column - analogCells);
        else if (row == 1 && column < networkCells)
            emit clicked(channel, 'N', column);
    }
    // A release outside the grid closes it only after an enter or a press event has reached the
    // grid.
    if (armed)
        close();
}

void DirectPop::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    const QColor base = palette().color(QPalette::Base);
    const QColor text = palette().color(QPalette::WindowText);
    const QColor hoverFill = paleTint(palette().color(QPalette::Highlight));
    const QColor hoverText = isDark(hoverFill) ? QColor(Qt::white) : QColor(Qt::black);
    auto drawRow = [&](int y, std::initializer_list<std::pair<QChar, int>> groups) {
        int x = 0;
        for (const auto& [letter, count] : groups) {
            for (int i = 0; i < count; ++i, x += cell) {
                const QRect square(x, y, cell, cell);
                const bool hovered = square.contains(hover);
                painter.fillRect(square, hovered ? hoverFill : base);
                painter.setPen(hovered ? hoverText : text);
                painter.drawText(square, Qt::AlignCenter, QStringLiteral("%1%2").arg(letter).arg(i + 1));
                painter.drawRect(square);
            }
        }
    };
    drawRow(0, {{'A', analogCells}, {'D', digitalCells}});
    if (networkCells > 0)
        drawRow(cell, {{'N', networkCells}});
}

// owner must stay declared before ownedByMap, which is taken from it. ownedByMap keeps the fact
// that there was a map, since a null owner alone could mean either a free-standing parameter or
// one whose map is gone.
DirectBtn::DirectBtn(QuembraParameter* parameter, int channelIndex, QSize size)
    : parameter(parameter)
    , owner(parameter && parameter->payload() ? parameter->payload()->dataMap() : nullptr)
    , ownedByMap(owner)
    , channel(channelIndex)
    , number(QString::number(channelIndex + 1))
    , source(sourceLabel(0))
    , textOffsetX(int(dpiScale(3)))
    , textOffsetY(int(dpiScale(1)))
{
    setFixedSize(size);
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    if (parameter) {
        parameter->addListener(this);
        source = sourceLabel(parameter->value().toUInt());
    }
}

DirectBtn::~DirectBtn()
{
    if (QuembraParameter* live = liveParameter())
        live->removeListener(this);
}

QuembraParameter* DirectBtn::liveParameter() const
{
    // A parameter of a data map lives as long as the map; a free-standing one as
    // long as its creator keeps it.
    return parameter && (!ownedByMap || owner) ? parameter : nullptr;
}

void DirectBtn::setDataMap(QuembraDataMap* map)
{
    dataMap = map;
}

void DirectBtn::valueChanged(int, const QVariant& value)
{
    source = sourceLabel(value.toUInt());
    update();
}

// The reverse of sourceLabel: 'D' with 1 gives 5, shown as D2. The channel argument is ignored, as
// the grid belongs to this button. With a live parameter the text is left to valueChanged; without
// one, valueChanged is called directly so that the choice still shows.
void DirectBtn::onDirectClicked(int, char ty, int num)
{
    int value = 0;
    if (ty == 'A')
        value = num;
    else if (ty == 'D')
        value = num + int(digitalBase);
    else if (ty == 'N')
        value = num + int(networkBase);
    if (QuembraParameter* live = liveParameter())
        live->setValue(value);
    else
        valueChanged(0, value);
}

void DirectBtn::mousePressEvent(QMouseEvent*)
{
    // No pressed look: the grid shows what the press does.
    auto* grid = new DirectPop(dataMap, font(), channel, this);
    grid->move(mapToGlobal(rect().bottomLeft()));
    grid->show();
    // The signal comes from a later mouse event, so connecting after show() loses no choice.
    connect(grid, &DirectPop::clicked, this, &DirectBtn::onDirectClicked);
    popup = grid;
}

void DirectBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Inset on both sides, so that the bold source stays clear of the outline.
    const QRect textRect = rect().adjusted(textOffsetX, textOffsetY, -textOffsetX, 0);
    if (isEnabled()) {
        painter.setPen(Qt::black);
        painter.fillRect(rect(), buttonFill);
    }
    painter.setFont(font());
    QRect numberRect;
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop, number, &numberRect);
    QFont bold = font();
    // pointSizeF() is -1 for a font set in pixels, so such a font has to grow by its pixel size.
    if (bold.pointSizeF() > 0)
        bold.setPointSizeF(bold.pointSizeF() + 1);
    else
        bold.setPixelSize(bold.pixelSize() + 1);
    bold.setWeight(QFont::Bold);
    painter.setFont(bold);
    // Centred in what the number leaves, so that a wide font never runs the two together.
    const QRect sourceRect = textRect.adjusted(numberRect.width(), 0, 0, 0);
    // A disabled button shows the digital input of its own number instead of the routed source:
    // channel 2 reads D3.
    painter.drawText(sourceRect, Qt::AlignCenter, isEnabled() ? source : QStringLiteral("D%1").arg(channel + 1));
    painter.setPen(Qt::darkGray);
    painter.drawRect(0, 0, width() - 2, height() - 2);
}

} // namespace zok::processor_ui
