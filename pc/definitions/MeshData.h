#pragma once

#include "core/Point3D.h"

#include <QDomElement>
#include <QString>
#include <QStringList>

namespace zok {

// The product's 3-D mesh: a package entry with its placement and textures.
struct MeshData
{
    bool read(const QDomElement& element);

    QString file;
    Point3D offset;
    Point3D rotation;
    // Package entries, in file order.
    QStringList textures;
};

} // namespace zok
