#pragma once

#include "engine/Vector.h"

// A homogeneous 4 x 4 transform of row vectors (p' = p M): the translation sits
// in the fourth row. Named quaternion by the engine, though it is a matrix.
class quaternion : public CObject
{
    DECLARE_SERIAL(quaternion)
public:
    quaternion();
    explicit quaternion(double diagonal);
    quaternion(const quaternion&) = default;
    quaternion& operator=(const quaternion&) = default;

    void Serialize(CArchive& ar) override;

    static quaternion MakeTranslation(const XFGL::vector& v);
    static quaternion MakeRotationX(double angle);
    static quaternion MakeRotationY(double angle);
    static quaternion MakeRotationZ(double angle);

    // N M: n is applied first, then this.
    quaternion Product(const quaternion& n) const;
    XFGL::vector Transform(const XFGL::vector& p) const;

    bool operator==(const quaternion& other) const;
    bool operator!=(const quaternion& other) const { return !(*this == other); }

    double elem[4][4];
};
