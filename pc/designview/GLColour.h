#pragma once

#include <QColor>
#include <QtGui/qopengl.h>

namespace zok {

// The colour as the current GL colour, alpha included.
inline void setGLColour(const QColor& colour)
{
    glColor4f(GLfloat(colour.redF()), GLfloat(colour.greenF()), GLfloat(colour.blueF()), GLfloat(colour.alphaF()));
}

} // namespace zok
