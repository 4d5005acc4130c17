/*
 * Paints a centred, word-wrapped message inside the item's rectangle, and repaints only when the
 * text differs from the one shown.
 */
#include "assistant/BlandMessageItem.h"

#include <QFont>
#include <QPainter>

namespace zok {

BlandMessageItem::BlandMessageItem()
{
    // Keeps the letters at the same size on screen however far the view is zoomed.
    setFlag(ItemIgnoresTransformations);
    setPen(Qt::NoPen);
    setBrush(Qt::NoBrush);
    setZValue(10.0);
}

void BlandMessageItem::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    update();
}

void BlandMessageItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    QFont font("Serif", 24, QFont::Bold);
    font.setStyleHint(QFont::Serif);
    painter->setFont(font);
    painter->setPen(textColour());
    painter->drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, text_);
}

} // namespace zok
