#pragma once

#include "core/Point3D.h"

#include <QString>

namespace zok {

// Where the design view's camera looks from; the defaults are the camera of a new
// venue: 15 degrees up, 75 degrees round to the right, half zoom.
struct CameraState
{
    // "x|y|z|spare|elevation|azimuth|zoom", every number with 9 decimals.
    QString toText() const;
    // Takes exactly seven "|"-separated numbers (one that does not read gives 0);
    // any other text leaves the camera as it is.
    void fromText(const QString& text);

    Point3D target;
    // Carried through files unchanged.
    float spare = 0.0f;
    float elevation = 0.2617994f;
    float azimuth = -1.3089969f;
    float zoom = 0.5f;
};

} // namespace zok
