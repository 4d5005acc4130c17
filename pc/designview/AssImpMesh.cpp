#include "designview/AssImpMesh.h"

#include "designview/MeshScene.h"
#include "designview/TintedTexture.h"

#include "core/BoundedImage.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGLWidget>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>

#include <assimp/material.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace zok {

Q_LOGGING_CATEGORY(meshLog, "sonoplexis.meshes")

namespace {

static_assert(sizeof(aiVector3D) == 3 * sizeof(GLfloat) && sizeof(aiColor4D) == 4 * sizeof(GLfloat),
              "the mesh arrays go to GL as they are");

// Model files are read whole; a larger one is refused before it is read.
constexpr qint64 maxModelFileBytes = qint64(512) << 20;
// GL refuses a shininess beyond this.
constexpr float maxShininess = 128.0f;

using SceneWatcher = QFutureWatcher<std::shared_ptr<const MeshScene>>;

// The row-major matrix as GL takes it, column by column.
void multiplyMatrix(const aiMatrix4x4& m)
{
    const GLfloat columns[16] = {m.a1, m.b1, m.c1, m.d1, m.a2, m.b2, m.c2, m.d2,
                                 m.a3, m.b3, m.c3, m.d3, m.a4, m.b4, m.c4, m.d4};
    glMultMatrixf(columns);
}

aiColor4D materialColour(const aiMaterial& material, const char* key, unsigned type, unsigned index,
                         const aiColor4D& fallback)
{
    aiColor4D colour;
    return aiGetMaterialColor(&material, key, type, index, &colour) == AI_SUCCESS ? colour : fallback;
}

void setMaterial(GLenum parameter, const aiColor4D& colour)
{
    const GLfloat values[4] = {colour.r, colour.g, colour.b, colour.a};
    glMaterialfv(GL_FRONT_AND_BACK, parameter, values);
}

void drawIndexed(GLenum mode, const std::vector<GLuint>& indices)
{
    if (!indices.empty())
        glDrawElements(mode, GLsizei(indices.size()), GL_UNSIGNED_INT, indices.data());
}

} // namespace

class AssImpMesh::PrivateImpl : public QObject
{
public:
    explicit PrivateImpl(AssImpMesh* owner) : owner(owner) {}

    void forget();
    void startImport();
    void importFinished();
    void loadTextures();
    void releaseTextures();
    void drawMesh(const aiMesh& mesh, const MeshScene::Primitives& primitives, const QColor& tint, float opacity);
    // True when the material's texture is bound.
    bool applyMaterial(const aiMaterial& material, const QColor& tint, float opacity);

    AssImpMesh* const owner;
    QString name;
    QString formatHint;
    bool fromFile = false;
    bool requested = false;
    std::shared_ptr<const MeshScene> scene;
    SceneWatcher* watcher = nullptr;
    bool texturesLoaded = false;
    std::map<QString, GLuint> textures;
};

void AssImpMesh::PrivateImpl::forget()
{
    // A running import keeps going on its own and is dropped when it ends.
    delete watcher;
    watcher = nullptr;
    releaseTextures();
    scene.reset();
    requested = false;
}

void AssImpMesh::PrivateImpl::startImport()
{
    const QByteArray data = owner->readFileData();
    if (data.isEmpty()) {
        qCWarning(meshLog) << "No model data for" << name;
        return;
    }
    const QString folder = fromFile ? QFileInfo(name).absolutePath() : QString();
    const QString hint = formatHint;
    watcher = new SceneWatcher(this);
    connect(watcher, &SceneWatcher::finished, this, &PrivateImpl::importFinished);
    watcher->setFuture(QtConcurrent::run([data, hint, folder] { return importMeshScene(data, hint, folder); }));
}

void AssImpMesh::PrivateImpl::importFinished()
{
    scene = watcher->result();
    watcher->deleteLater();
    watcher = nullptr;
    if (!scene)
        qCWarning(meshLog) << "The model" << name << "could not be imported";
    texturesLoaded = false;
    emit owner->signaler_.meshLoaded();
}

void AssImpMesh::PrivateImpl::loadTextures()
{
    if (texturesLoaded)
        return;
    texturesLoaded = true;
    if (scene->hasEmbeddedTextures())
        return;
    for (const QString& texture : scene->diffuseTextureNames()) {
        const GLuint id = owner->loadTexture(texture);
        if (id == 0)
            qCWarning(meshLog) << "The texture" << texture << "of" << name << "was not found";
        textures[texture] = id;
    }
}

void AssImpMesh::PrivateImpl::releaseTextures()
{
    for (const auto& [texture, id] : textures)
        if (id != 0)
            owner->releaseTexture(id);
    textures.clear();
    texturesLoaded = false;
}

bool AssImpMesh::PrivateImpl::applyMaterial(const aiMaterial& material, const QColor& tint, float opacity)
{
    bool textured = false;
    aiString path;
    if (material.GetTexture(aiTextureType_DIFFUSE, 0, &path) == AI_SUCCESS) {
        const auto found = textures.find(QString::fromUtf8(path.C_Str(), int(path.length)));
        glEnable(GL_TEXTURE_2D);
        glColor4f(0.0f, 0.0f, 0.0f, opacity);
        applyTintedTextureEnvironment(tint);
        glBindTexture(GL_TEXTURE_2D, found == textures.end() ? 0 : found->second);
        textured = true;
    }

    const float share = float(tint.alphaF());
    aiColor4D diffuse(0.8f, 0.8f, 0.8f, 1.0f);
    if (aiGetMaterialColor(&material, AI_MATKEY_COLOR_DIFFUSE, &diffuse) == AI_SUCCESS) {
        diffuse.r = diffuse.r * (1.0f - share) + float(tint.redF()) * share;
        diffuse.g = diffuse.g * (1.0f - share) + float(tint.greenF()) * share;
        diffuse.b = diffuse.b * (1.0f - share) + float(tint.blueF()) * share;
        diffuse.a = opacity;
    }
    setMaterial(GL_DIFFUSE, diffuse);
    if (!textured)
        glColor4f(diffuse.r, diffuse.g, diffuse.b, diffuse.a);
    const aiColor4D specular = materialColour(material, AI_MATKEY_COLOR_SPECULAR, aiColor4D(0.0f, 0.0f, 0.0f, 1.0f));
    setMaterial(GL_AMBIENT, materialColour(material, AI_MATKEY_COLOR_AMBIENT, aiColor4D(0.2f, 0.2f, 0.2f, 1.0f)));
    setMaterial(GL_EMISSION, materialColour(material, AI_MATKEY_COLOR_EMISSIVE, aiColor4D(0.0f, 0.0f, 0.0f, 1.0f)));

    float shininess = 0.0f, strength = 0.0f;
    if (aiGetMaterialFloat(&material, AI_MATKEY_SHININESS, &shininess) == AI_SUCCESS
        && aiGetMaterialFloat(&material, AI_MATKEY_SHININESS_STRENGTH, &strength) == AI_SUCCESS
        && std::isfinite(shininess * strength)) {
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(shininess * strength, 0.0f, maxShininess));
        setMaterial(GL_SPECULAR, specular);
    } else {
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
        setMaterial(GL_SPECULAR, aiColor4D(0.0f, 0.0f, 0.0f, 0.0f));
    }

    int wireframe = 0;
    const bool lines =
        aiGetMaterialInteger(&material, AI_MATKEY_ENABLE_WIREFRAME, &wireframe) == AI_SUCCESS && wireframe != 0;
    glPolygonMode(GL_FRONT_AND_BACK, lines ? GL_LINE : GL_FILL);
    int twoSided = 1;
    if (aiGetMaterialInteger(&material, AI_MATKEY_TWOSIDED, &twoSided) == AI_SUCCESS && twoSided == 0)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    return textured;
}

void AssImpMesh::PrivateImpl::drawMesh(const aiMesh& mesh, const MeshScene::Primitives& primitives,
                                       const QColor& tint, float opacity)
{
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    const bool normals = mesh.mNormals != nullptr;
    const bool colours = mesh.mColors[0] != nullptr;
    if (normals)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
    if (colours)
        glEnable(GL_COLOR_MATERIAL);
    else
        glDisable(GL_COLOR_MATERIAL);
    const aiScene& s = scene->scene();
    const bool textured = mesh.mMaterialIndex < s.mNumMaterials && s.mMaterials && s.mMaterials[mesh.mMaterialIndex]
                          && applyMaterial(*s.mMaterials[mesh.mMaterialIndex], tint, opacity);

    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, mesh.mVertices);
    if (normals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, mesh.mNormals);
    }
    if (colours) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, mesh.mColors[0]);
    }
    if (textured && mesh.mTextureCoords[0]) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, sizeof(aiVector3D), mesh.mTextureCoords[0]);
    }
    drawIndexed(GL_TRIANGLES, primitives.triangles);
    drawIndexed(GL_LINES, primitives.lines);
    drawIndexed(GL_POINTS, primitives.points);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopClientAttrib();
    glPopAttrib();
}

AssImpMesh::AssImpMesh(QGLWidget* glWidget) : glWidget_(glWidget), d(std::make_unique<PrivateImpl>(this)) {}

AssImpMesh::~AssImpMesh()
{
    d->forget();
}

const QString& AssImpMesh::meshName() const
{
    return d->name;
}

void AssImpMesh::setMeshFile(const QString& path)
{
    if (path == d->name && d->fromFile)
        return;
    d->forget();
    d->name = path;
    d->formatHint = QFileInfo(path).suffix();
    d->fromFile = true;
}

void AssImpMesh::setMeshName(const QString& name, const QString& formatHint)
{
    if (name == d->name && formatHint == d->formatHint && !d->fromFile)
        return;
    d->forget();
    d->name = name;
    d->formatHint = formatHint;
    d->fromFile = false;
}

bool AssImpMesh::isLoaded()
{
    if (!d->requested) {
        d->requested = true;
        if (!d->name.isEmpty())
            d->startImport();
    }
    return d->scene != nullptr;
}

void AssImpMesh::draw(float rotation, const QColor& tint, float opacity, float scale)
{
    if (!d->scene)
        return;
    d->loadTextures();
    d->scene->forEachNode(
        [&](const aiNode& node, int depth) {
            aiMatrix4x4 m = node.mTransformation;
            if (depth == 0) {
                if (scale != 1.0f) {
                    aiMatrix4x4 scaling;
                    m *= aiMatrix4x4::Scaling(aiVector3D(scale, scale, scale), scaling);
                }
                if (rotation != 0.0f) {
                    aiMatrix4x4 turn;
                    m *= aiMatrix4x4::RotationX(rotation, turn);
                }
            }
            glPushMatrix();
            multiplyMatrix(m);
        },
        [](const aiNode&, int) { glPopMatrix(); },
        [&](const aiMesh& mesh, const MeshScene::Primitives& primitives) {
            d->drawMesh(mesh, primitives, tint, opacity);
        });
}

QByteArray AssImpMesh::readFileData()
{
    if (!d->fromFile)
        return QByteArray();
    QFile file(d->name);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(meshLog) << "The model file" << d->name << "cannot be opened:" << file.errorString();
        return QByteArray();
    }
    if (file.size() > maxModelFileBytes) {
        qCWarning(meshLog) << "The model file" << d->name << "is too large";
        return QByteArray();
    }
    return file.readAll();
}

GLuint AssImpMesh::loadTexture(const QString& name)
{
    if (!d->fromFile || !glWidget_)
        return 0;
    const QString path = fileInFolder(QFileInfo(d->name).absolutePath(), name);
    if (path.isEmpty())
        return 0;
    const QImage image = readBoundedImage(path);
    return image.isNull() ? 0 : glWidget_->bindTexture(image, GL_TEXTURE_2D, GL_RGBA);
}

void AssImpMesh::releaseTexture(GLuint id)
{
    if (glWidget_)
        glWidget_->deleteTexture(id);
}

void AssImpMesh::releaseMeshTextures()
{
    d->releaseTextures();
}

} // namespace zok
