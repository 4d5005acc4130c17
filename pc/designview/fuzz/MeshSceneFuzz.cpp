// Venue models and the models in product packages come from outside: a mesh loader
// imports them with Assimp on its own thread, and the design view walks the node
// tree and faces it made of them and maps the picture names they give onto files.

#include "designview/AssImpMeshLoader.h"
#include "designview/MeshScene.h"
#include "designview/meshimport/MeshImport.h"

#include <QString>

#include <assimp/mesh.h>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the format hint, the rest is the model.
    static const char* const hints[] = {"obj", "stl", "ply", "off", "3ds", "dae", "gltf", "fbx"};
    const QString hint = QString::fromLatin1(hints[data[0] % 8]);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
    zok::AssImpMeshLoader loader(bytes, QStringLiteral("fuzz"), hint, QString(), nullptr);
    loader.start();
    loader.wait();
    if (const std::shared_ptr<const zok::MeshScene>& scene = loader.scene()) {
        size_t inside = 0;
        scene->forEachNode([](const aiNode&, int) {}, [](const aiNode&, int) {},
                           [&inside](const aiMesh& mesh, const zok::MeshScene::Primitives& primitives) {
                               for (const auto* list : {&primitives.points, &primitives.lines, &primitives.triangles})
                                   for (GLuint index : *list)
                                       inside += index < mesh.mNumVertices ? 1 : 0;
                           });
        if (!scene->hasEmbeddedTextures())
            for (const QString& name : scene->diffuseTextureNames())
                zok::meshimport::fileInFolder(QStringLiteral("/models/venue"), name);
    }
    zok::meshimport::fileInFolder(QStringLiteral("/models/venue"), QString::fromUtf8(bytes));
    return 0;
}
