#pragma once

class QColor;

namespace zok {

// The texture environment of tinted textures: rgb = tint.rgb * tint.alpha +
// texture.rgb * (1 - tint.alpha), alpha = texture alpha * the primary colour's alpha.
// Set within the caller's pushed texture attributes.
void applyTintedTextureEnvironment(const QColor& tint);

} // namespace zok
