#include "designview/ArrayOpenGLView.h"

#include "core/ThemeColors.h"

#include <QPainter>

namespace zok {

ArrayOpenGLView::ArrayOpenGLView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("arrayOpenGLView"));
}

void ArrayOpenGLView::setModel(Model* model)
{
    model_ = model;
    update();
}

void ArrayOpenGLView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), themeColor(QStringLiteral("DesignView")));
}

} // namespace zok
