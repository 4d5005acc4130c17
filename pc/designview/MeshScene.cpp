#include "designview/MeshScene.h"

#include <QDir>

#include <assimp/DefaultIOSystem.h>
#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cstring>
#include <string>

namespace zok {

namespace {

// Format hints are file suffixes; anything longer or stranger is no hint.
constexpr int maxHintLength = 16;

QString plainHint(const QString& hint)
{
    if (hint.size() > maxHintLength)
        return QString();
    for (const QChar c : hint)
        if (!c.isLetterOrNumber() || c.unicode() > 127)
            return QString();
    return hint;
}

// Serves the files a model names from its own folder only, for reading.
class FolderIOSystem : public Assimp::IOSystem
{
public:
    explicit FolderIOSystem(QString folder) : folder_(std::move(folder)) {}

    bool Exists(const char* file) const override
    {
        const QString path = resolve(file);
        return !path.isEmpty() && QFileInfo(path).isFile();
    }

    char getOsSeparator() const override { return '/'; }

    Assimp::IOStream* Open(const char* file, const char* mode) override
    {
        if (!mode || std::strchr(mode, 'w') || std::strchr(mode, 'a') || std::strchr(mode, '+'))
            return nullptr;
        const QString path = resolve(file);
        if (path.isEmpty() || !QFileInfo(path).isFile())
            return nullptr;
        return files_.Open(path.toUtf8().constData(), "rb");
    }

    void Close(Assimp::IOStream* stream) override { files_.Close(stream); }

private:
    QString resolve(const char* file) const { return file ? fileInFolder(folder_, QString::fromUtf8(file)) : QString(); }

    QString folder_;
    Assimp::DefaultIOSystem files_;
};

// Assimp's PLY reader takes data whose first line begins with "ply", whatever the
// hint, and looks for the header's last line for ever when the header has none: a
// line that begins, after blanks, with "end_header" and a blank, a line end, a form
// feed or a zero byte. Such data is refused before the reader sees it.
bool isPlyWithoutHeaderEnd(const QByteArray& data)
{
    const auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    int start = 0;
    while (start < data.size() && isLineEnd(data[start]))
        ++start;
    if (data.mid(start, 3).toLower() != "ply")
        return false;
    static const QByteArray headerEnd("end_header");
    for (int at = data.indexOf(headerEnd, start); at >= 0; at = data.indexOf(headerEnd, at + 1)) {
        int before = at;
        while (before > 0 && isBlank(data[before - 1]))
            --before;
        const int after = at + headerEnd.size();
        const bool startsLine = before == 0 || isLineEnd(data[before - 1]);
        const bool endsWord = after == data.size() || isBlank(data[after]) || isLineEnd(data[after])
                              || data[after] == '\f' || data[after] == '\0';
        if (startsLine && endsWord)
            return false;
    }
    return true;
}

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
    default:
        // Polygons the import left whole become fans.
        for (unsigned i = 1; i + 1 < face.mNumIndices; ++i)
            out.triangles.insert(out.triangles.end(), {index[0], index[i], index[i + 1]});
        break;
    }
}

} // namespace

const unsigned meshPostProcessFlags = aiProcessPreset_TargetRealtime_Quality;

MeshScene::MeshScene(aiScene* scene) : scene_(scene)
{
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

void MeshScene::walk(const aiNode& node, int depth, const std::function<void(const aiNode&, int)>& enter,
                     const std::function<void(const aiNode&, int)>& leave,
                     const std::function<void(const aiMesh&, const Primitives&)>& visit) const
{
    enter(node, depth);
    if (node.mMeshes)
        for (unsigned i = 0; i < node.mNumMeshes; ++i) {
            const unsigned index = node.mMeshes[i];
            if (index < primitives_.size() && scene_->mMeshes[index])
                visit(*scene_->mMeshes[index], primitives_[index]);
        }
    if (node.mChildren && depth < maxNodeDepth)
        for (unsigned i = 0; i < node.mNumChildren; ++i)
            if (node.mChildren[i])
                walk(*node.mChildren[i], depth + 1, enter, leave, visit);
    leave(node, depth);
}

std::shared_ptr<const MeshScene> importMeshScene(const QByteArray& data, const QString& formatHint,
                                                 const QString& folder)
{
    if (data.isEmpty() || isPlyWithoutHeaderEnd(data))
        return nullptr;
    Assimp::Importer importer;
    importer.SetIOHandler(new FolderIOSystem(folder));
    const QByteArray hint = plainHint(formatHint).toLatin1();
    if (!importer.ReadFileFromMemory(data.constData(), size_t(data.size()),
                                     meshPostProcessFlags | aiProcess_ValidateDataStructure,
                                     hint.constData()))
        return nullptr;
    return std::make_shared<const MeshScene>(importer.GetOrphanedScene());
}

QString fileInFolder(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || name.isEmpty())
        return QString();
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Absolute on either system, or a drive or stream name.
    if (relative.startsWith(QLatin1Char('/')) || relative.contains(QLatin1Char(':')) || relative.contains(QChar()))
        return QString();
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + relative);
    return path.startsWith(base + QLatin1Char('/')) ? path : QString();
}

QString meshImportExtensions()
{
    std::string extensions;
    Assimp::Importer().GetExtensionList(extensions);
    return QString::fromStdString(extensions);
}

} // namespace zok
