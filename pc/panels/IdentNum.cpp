/*
 * Keeps texts by number and shows one of them as a label of fixed size; the constructors and
 * setIdent finish in fitSize, so the size follows the text they set.
 */
#include "panels/IdentNum.h"

#include <algorithm>

#include <QResizeEvent>

namespace zok::processor_ui {

namespace {
constexpr int boldWeight = 75;
constexpr double textRoom = 1.4;
} // namespace

IdentNum::IdentNum()
{
    applyBadgeLook();
}

IdentNum::IdentNum(const QString& text)
    : QLabel(text)
{
    applyBadgeLook();
}

void IdentNum::applyBadgeLook()
{
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("border-radius:8px;color:white;background-color:rgb(112,17,31);"));
    QFont bold = font();
    // The bold font must be set before fitSize measures with it.
    bold.setWeight(boldWeight);
    setFont(bold);
    fitSize();
}

// Only stores: a new text for the number on show appears with the next setIdent.
void IdentNum::setIdentText(int number, const QString& text)
{
    for (auto& entry : entries) {
        if (entry.first == number) {
            entry.second = text;
            return;
        }
    }
    entries.append({number, text});
}

void IdentNum::setIdent(int number)
{
    for (const auto& entry : entries) {
        if (entry.first == number) {
            setText(entry.second);
            fitSize();
            return;
        }
    }
}

void IdentNum::fitSize()
{
    const QFontMetrics metrics(font());
    const int c = metrics.capHeight();
    const int w = int(metrics.horizontalAdvance(text()) * textRoom);
    // A cap height of 9 and a text 20 wide give max(28, 18) by 18.
    setFixedSize(std::max(w, 2 * c), 2 * c);
}

void IdentNum::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // fitSize makes both limits equal, so this acts only once other code has loosened the width.
    if (minimumWidth() != maximumWidth())
        setFixedWidth(event->size().height());
}

} // namespace zok::processor_ui
