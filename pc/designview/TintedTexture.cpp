/*
 * Sets the fixed-function texture combiner so that one constant colour tints the texture's rgb,
 * while its alpha is scaled separately; the calls act on the active texture unit of the current
 * context.
 */
#include "designview/TintedTexture.h"

#include <QColor>
#include <QtGui/qopengl.h>

namespace zok {

void applyTintedTextureEnvironment(const QColor& tint)
{
    // rgb: the constant tint over the texture by the tint's alpha; alpha: the
    // texture's by the primary colour's.
    const GLint combine[][2] = {{GL_TEXTURE_ENV_MODE, GL_COMBINE},  {GL_COMBINE_RGB, GL_INTERPOLATE},
                                {GL_SOURCE0_RGB, GL_CONSTANT},      {GL_OPERAND0_RGB, GL_SRC_COLOR},
                                {GL_SOURCE1_RGB, GL_TEXTURE},       {GL_OPERAND1_RGB, GL_SRC_COLOR},
                                {GL_SOURCE2_RGB, GL_CONSTANT},      {GL_OPERAND2_RGB, GL_SRC_ALPHA},
                                {GL_COMBINE_ALPHA, GL_MODULATE},    {GL_SOURCE0_ALPHA, GL_TEXTURE},
                                {GL_OPERAND0_ALPHA, GL_SRC_ALPHA},  {GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR},
                                {GL_OPERAND1_ALPHA, GL_SRC_ALPHA}};
    for (const auto& [name, value] : combine)
        glTexEnvi(GL_TEXTURE_ENV, GLenum(name), value);
    const GLfloat tintColour[4] = {GLfloat(tint.redF()), GLfloat(tint.greenF()), GLfloat(tint.blueF()),
                                   GLfloat(tint.alphaF())};
    // Sources 0 and 2 both read this constant, as the colour and as its weight: a tint red of 1.0
    // at alpha 0.25 over a texture red of 0.2 gives 1.0 * 0.25 + 0.2 * 0.75 = 0.4.
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, tintColour);
}

} // namespace zok
