/*
 * Turns model bytes into a scene that can be walked with its faces already sorted into points,
 * lines and triangles. importMeshScene has the bytes converted by runMeshImport, reads the result
 * with Assimp and hands the scene to a MeshScene, which owns it. The constructor sorts the faces
 * once per mesh, and forEachNode later passes each mesh together with its sorted indices.
 */
#include "designview/MeshScene.h"

#include "designview/MeshImportProcess.h"
#include "designview/meshimport/MeshImport.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cstring>
#include <string>

namespace zok {

namespace {

// A face with one index outside the vertex array is dropped whole, so the stored indices can be
// used on the mesh's vertices without another range check.
void appendFace(const aiMesh& mesh, const aiFace& face, MeshScene::Primitives& out)
{
    if (!face.mIndices || face.mNumIndices == 0)
        return;
    for (unsigned i = 0; i < face.mNumIndices; ++i)
        if (face.mIndices[i] >= mesh.mNumVertices)
            return;
    const unsigned* index = face.mIndices;
    switch (face.mNumIndices) {
    case 1:
        out.points.push_back(index[0]);
        break;
    case 2:
        out.lines.insert(out.lines.end(), {index[0], index[1]});
        break;
    // The first corner is shared by all triangles: a face 4, 5, 6, 7 gives 4, 5, 6 and 4, 6, 7. A
    // plain triangle passes through as one.
    default:
        // Polygons the import left whole become fans.
        for (unsigned i = 1; i + 1 < face.mNumIndices; ++i)
            out.triangles.insert(out.triangles.end(), {index[0], index[i], index[i + 1]});
        break;
    }
}

} // namespace

// Takes ownership of the scene, which must not be null.
MeshScene::MeshScene(aiScene* scene) : scene_(scene)
{
    // One entry per mesh, at the same index as in mMeshes. A skipped mesh keeps an empty entry so
    // that later indices still match.
    primitives_.resize(scene_->mMeshes ? scene_->mNumMeshes : 0);
    for (size_t m = 0; m < primitives_.size(); ++m) {
        const aiMesh* mesh = scene_->mMeshes[m];
        if (!mesh || !mesh->mVertices || !mesh->mFaces)
            continue;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f)
            appendFace(*mesh, mesh->mFaces[f], primitives_[m]);
    }
}

MeshScene::~MeshScene()
{
    delete scene_;
}

bool MeshScene::hasEmbeddedTextures() const
{
    return scene_->mNumTextures != 0 && scene_->mTextures;
}

// Gives each name once, in the order first met. Empty names are left out.
QStringList MeshScene::diffuseTextureNames() const
{
    QStringList names;
    if (!scene_->mMaterials)
        return names;
    for (unsigned m = 0; m < scene_->mNumMaterials; ++m) {
        const aiMaterial* material = scene_->mMaterials[m];
        if (!material)
            continue;
        aiString path;
        // GetTexture fails for the first index past the last texture, which ends the loop.
        for (unsigned t = 0; material->GetTexture(aiTextureType_DIFFUSE, t, &path) == AI_SUCCESS; ++t) {
            const QString name = QString::fromUtf8(path.C_Str(), int(path.length));
            if (!name.isEmpty() && !names.contains(name))
                names << name;
        }
    }
    return names;
}

void MeshScene::forEachNode(const std::function<void(const aiNode&, int)>& enter,
                            const std::function<void(const aiNode&, int)>& leave,
                            const std::function<void(const aiMesh&, const Primitives&)>& visit) const
{
    if (scene_->mRootNode)
        walk(*scene_->mRootNode, 0, enter, leave, visit);
}

// Depth first: enter, the node's meshes, its children, then leave. Enter and leave stay paired
// even at maxNodeDepth, where the node is still visited but its children are not; this bounds the
// recursion.
void MeshScene::walk(const aiNode& node, int depth, const std::function<void(const aiNode&, int)>& enter,
                     const std::function<void(const aiNode&, int)>& leave,
                     const std::function<void(const aiMesh&, const Primitives&)>& visit) const
{
    enter(node, depth);
    if (node.mMeshes)
        for (unsigned i = 0; i < node.mNumMeshes; ++i) {
            const unsigned index = node.mMeshes[i];
            // primitives_ is empty when the scene has no mesh array, so the index test also guards
            // the access to mMeshes.
            if (index < primitives_.size() && scene_->mMeshes[index])
                visit(*scene_->mMeshes[index], primitives_[index]);
        }
    if (node.mChildren && depth < maxNodeDepth)
        for (unsigned i = 0; i < node.mNumChildren; ++i)
            if (node.mChildren[i])
                walk(*node.mChildren[i], depth + 1, enter, leave, visit);
    leave(node, depth);
}

// Blocks the calling thread while the import program runs. Null stands for empty input, a failed
// or stopped import, or a result that Assimp cannot read.
std::shared_ptr<const MeshScene> importMeshScene(const QByteArray& data, const QString& formatHint,
                                                 const QString& folder, const std::atomic<bool>* stop)
{
    if (data.isEmpty())
        return nullptr;
    const QByteArray imported = runMeshImport(data, formatHint, folder, importTimeLimitMs, stop);
    if (imported.isEmpty())
        return nullptr;
    Assimp::Importer importer;
    // The validation step makes the read fail when the scene's structure is inconsistent. The
    // format hint has to match the form in which the import program writes its scene.
    if (!importer.ReadFileFromMemory(imported.constData(), size_t(imported.size()), aiProcess_ValidateDataStructure,
                                     meshimport::sceneFormat))
        return nullptr;
    // The importer would delete its scene when it goes out of scope; orphaning passes ownership to
    // the MeshScene.
    return std::make_shared<const MeshScene>(importer.GetOrphanedScene());
}

// Assimp joins the patterns with semicolons, as in *.3ds;*.obj, so a caller that needs single
// extensions has to split them.
QString meshImportExtensions()
{
    std::string extensions;
    Assimp::Importer().GetExtensionList(extensions);
    return QString::fromStdString(extensions);
}

} // namespace zok
