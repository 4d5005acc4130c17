#include "panels/haverstrand/HvLinkGroupTag.h"

#include <QPainter>

namespace zok::processor_ui {

namespace {

constexpr int hvTagPointSize = 9;
constexpr int hvTagWeight = 75;

} // namespace

HvLinkGroupTag::HvLinkGroupTag()
{
    QFont tagFont = font();
    tagFont.setPointSize(hvTagPointSize);
    tagFont.setWeight(hvTagWeight);
    setFont(tagFont);
    // A plain widget draws its style sheet's box only when asked to.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "border:2px solid #D28A82; border-radius:5px; color:white; background-color:#3F2927;"));
    hide();
}

void HvLinkGroupTag::setNumber(int number)
{
    if (number > 0) {
        text_ = QString::number(number);
        setFixedWidth(height());
        update();
    } else {
        text_.clear();
    }
    setVisible(!text_.isEmpty());
}

void HvLinkGroupTag::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    setFixedWidth(height());
    update();
}

void HvLinkGroupTag::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

} // namespace zok::processor_ui
