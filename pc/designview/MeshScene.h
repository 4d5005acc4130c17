#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGui/qopengl.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

struct aiMesh;
struct aiNode;
struct aiScene;

namespace zok {

// An imported model, read-only once made, with the vertex indices of each of its
// meshes sorted by primitive: what drawing needs, checked against the mesh's
// vertices once so that a broken file cannot make the draw read past them.
class MeshScene
{
public:
    struct Primitives
    {
        std::vector<GLuint> points;
        std::vector<GLuint> lines;
        std::vector<GLuint> triangles;
    };

    explicit MeshScene(aiScene* scene);
    ~MeshScene();

    MeshScene(const MeshScene&) = delete;
    MeshScene& operator=(const MeshScene&) = delete;

    const aiScene& scene() const { return *scene_; }
    const Primitives& primitives(unsigned meshIndex) const { return primitives_[meshIndex]; }
    // Whether the model carries its pictures itself; it then gets no textures.
    bool hasEmbeddedTextures() const;
    // The diffuse texture names of every material, each once, in material order.
    QStringList diffuseTextureNames() const;

    // Every mesh the node tree draws, with the node it hangs on and that node's depth
    // (the root 0), parents before children. Nodes below the depth limit and mesh
    // indices the scene does not hold are passed over.
    void forEachNode(const std::function<void(const aiNode& node, int depth)>& enter,
                     const std::function<void(const aiNode& node, int depth)>& leave,
                     const std::function<void(const aiMesh& mesh, const Primitives& primitives)>& visit) const;

    // Deeper node trees are not drawn further.
    static constexpr int maxNodeDepth = 64;

private:
    void walk(const aiNode& node, int depth, const std::function<void(const aiNode&, int)>& enter,
              const std::function<void(const aiNode&, int)>& leave,
              const std::function<void(const aiMesh&, const Primitives&)>& visit) const;

    aiScene* scene_;
    std::vector<Primitives> primitives_;
};

// Imports the bytes (any thread, which it blocks) in the import program
// (meshimport/MeshImport.h); null when the import library refuses them, the program
// fails or crashes, the import takes longer than importTimeLimitMs, or the flag is
// raised while it runs. The hint is the format's file suffix; the files the model
// names are read from the folder and from nowhere else, and from nowhere at all
// when the folder is empty.
std::shared_ptr<const MeshScene> importMeshScene(const QByteArray& data, const QString& formatHint,
                                                 const QString& folder, const std::atomic<bool>* stop = nullptr);

// Far beyond what a real model takes; an import that runs longer is ended.
constexpr int importTimeLimitMs = 5 * 60 * 1000;

// The file patterns of every 3-D format the importer reads, as "*.obj;*.3ds;...".
QString meshImportExtensions();

} // namespace zok
