#pragma once

#include "designview/AssImpMesh.h"

#include <QColor>

#include <map>
#include <memory>
#include <string>

struct aiMaterial;

namespace zok {

class MeshScene;

class AssImpMesh::PrivateImpl
{
public:
    explicit PrivateImpl(AssImpMesh* owner) : owner(owner) {}

    PrivateImpl(const PrivateImpl&) = delete;
    PrivateImpl& operator=(const PrivateImpl&) = delete;

    // Asks the cache once; true when the scene is there.
    bool ensureLoaded();
    // From the cache, also a null scene after a failed import; tells the item.
    void setScene(std::shared_ptr<const MeshScene> scene);
    // Back to nothing asked: textures released, no longer waiting for an import.
    void forget();
    // The diffuse textures of every material; none for a model that carries its
    // pictures itself. Needs the GL context.
    void loadTextures();
    void releaseTextures();
    // The root node and its children; the turn and the scale apply at the root only.
    void drawNode(const QColor& tint, float opacity, float yUpToZUp, float scale);
    // True when the material's texture is bound.
    bool applyMaterial(const aiMaterial& material, const QColor& tint, float opacity);

    AssImpMesh* const owner;
    QString fileName;
    QString formatHint;
    bool fromFile = true;
    bool requested = false;
    std::shared_ptr<const MeshScene> scene;
    bool texturesLoaded = false;
    std::map<std::string, GLuint> textures;
};

} // namespace zok
