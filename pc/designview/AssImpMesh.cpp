/*
 * Draws an imported model with fixed-function OpenGL, tinted and faded as the caller asks. A
 * setter records the source, isLoaded asks the cache for it once, the cache answers through
 * setScene, and draw then loads the textures and walks the node tree. draw does nothing without a
 * scene and does not request one, so isLoaded has to come first. The scene may be shared with
 * other meshes and is not changed; textures are counted across meshes in textureCounts.
 */
#include "designview/AssImpMesh.h"

#include "designview/AssImpMeshCache.h"
#include "designview/AssImpMeshPrivate.h"
#include "designview/MeshScene.h"
#include "designview/TintedTexture.h"
#include "designview/meshimport/MeshImport.h"

#include "core/BoundedImage.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/MeshData.h"
#include "definitions/ZokDefinitionFile.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QGLWidget>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPixmap>

#include <assimp/material.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace zok {

Q_LOGGING_CATEGORY(meshLog, "sonoplexis.meshes")

namespace {

// An Assimp build with double precision stops here: aiVector3D would take 24 bytes instead of 12,
// and GL_FLOAT pointers would read it wrongly.
static_assert(sizeof(aiVector3D) == 3 * sizeof(GLfloat) && sizeof(aiColor4D) == 4 * sizeof(GLfloat),
              "the mesh arrays go to GL as they are");

// Model files are read whole; a larger one is refused before it is read.
constexpr qint64 maxModelFileBytes = qint64(512) << 20;
constexpr QGLContext::BindOptions textureBindOptions =
    QGLContext::LinearFilteringBindOption | QGLContext::InvertedYBindOption | QGLContext::MipmapBindOption;
// GL refuses a shininess beyond this.
constexpr float maxShininess = 128.0f;

// The textures loadTexture made, with the number of meshes holding each: meshes of
// one model in one context get the same texture for the same picture. GUI thread.
std::map<GLuint, int>& textureCounts()
{
    static std::map<GLuint, int> counts;
    return counts;
}

// The row-major matrix as GL takes it, column by column.
void multiplyMatrix(const aiMatrix4x4& m)
{
    // Assimp keeps the translation in a4, b4 and c4; GL expects it in elements 12, 13 and 14,
    // where this order puts it.
    const GLfloat columns[16] = {m.a1, m.b1, m.c1, m.d1, m.a2, m.b2, m.c2, m.d2,
                                 m.a3, m.b3, m.c3, m.d3, m.a4, m.b4, m.c4, m.d4};
    glMultMatrixf(columns);
}

// The AI_MATKEY macros expand to key, type and index, so callers seem to pass fewer arguments than
// are declared. The fallback is returned when the material lacks the property.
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

void drawMesh(const aiMesh& mesh, const MeshScene::Primitives& primitives, bool textured)
{
    // The pointers lead into the mesh's own memory, which GL reads during glDrawElements, so the
    // scene must outlive the calls. Nothing is disabled again here: drawNode saves and restores
    // the client state, or a mesh without normals or colours would be drawn with the arrays of the
    // one before.
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, mesh.mVertices);
    if (mesh.mNormals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, mesh.mNormals);
    }
    if (mesh.mColors[0]) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, mesh.mColors[0]);
    }
    if (textured && mesh.mTextureCoords[0]) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        // Assimp stores three floats per texture coordinate and two are used; the stride of 12
        // bytes steps over the third.
        glTexCoordPointer(2, GL_FLOAT, sizeof(aiVector3D), mesh.mTextureCoords[0]);
    }
    drawIndexed(GL_TRIANGLES, primitives.triangles);
    drawIndexed(GL_LINES, primitives.lines);
    drawIndexed(GL_POINTS, primitives.points);
}

} // namespace

bool AssImpMesh::PrivateImpl::ensureLoaded()
{
    // One request is made per source. A failed import also leaves requested set, so it is not
    // tried again at each call; forget resets it.
    if (requested)
        return scene != nullptr;
    // Set before the request, so that a slot of meshLoaded asking isLoaded during the call cannot
    // start a second one.
    requested = true;
    if (fileName.isEmpty())
        return false;
    AssImpMeshCache::instance()->requestMesh(fileName, fromFile, this);
    // A scene handed over within requestMesh counts at once. If it comes later, the first test
    // above reports it on the next call.
    return scene != nullptr;
}

void AssImpMesh::PrivateImpl::setScene(std::shared_ptr<const MeshScene> imported)
{
    // The old textures belong to the old scene's names and must go before it is replaced.
    // meshLoaded is emitted for a failed import too, so listeners have to ask isLoaded for the
    // outcome.
    releaseTextures();
    scene = std::move(imported);
    if (!scene)
        qCWarning(meshLog) << "The model" << fileName << "could not be imported";
    emit owner->signaler_.meshLoaded();
}

void AssImpMesh::PrivateImpl::forget()
{
    // Leaves the cache first, so that a late answer for the old source does not reach this object
    // after it has been reset or destroyed.
    if (AssImpMeshCache* cache = AssImpMeshCache::existingInstance())
        cache->forgetWaiter(this);
    releaseTextures();
    scene.reset();
    requested = false;
}

void AssImpMesh::PrivateImpl::loadTextures()
{
    if (texturesLoaded || !scene)
        return;
    // Set before loading, so a missing picture is looked for and warned about once, not at each
    // draw. releaseTextures clears it.
    texturesLoaded = true;
    if (scene->hasEmbeddedTextures())
        return;
    for (const QString& name : scene->diffuseTextureNames()) {
        // A name listed twice meets its own id here. Without the release it would hold two counts
        // for one map entry, and releaseTextures would give back just one.
        GLuint& id = textures[name.toStdString()];
        if (id != 0)
            owner->releaseTexture(id);
        id = owner->loadTexture(name);
        if (id == 0)
            qCWarning(meshLog) << "The texture" << name << "of" << fileName << "was not found";
    }
}

void AssImpMesh::PrivateImpl::releaseTextures()
{
    for (const auto& [name, id] : textures)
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
        // Both sides are UTF-8: the map keys come from toStdString, and aiString holds UTF-8
        // bytes.
        const auto found = textures.find(std::string(path.C_Str(), path.length));
        glEnable(GL_TEXTURE_2D);
        glColor4f(0.0f, 0.0f, 0.0f, opacity);
        applyTintedTextureEnvironment(tint);
        glBindTexture(GL_TEXTURE_2D, found == textures.end() ? 0 : found->second);
        textured = true;
    }

    const float share = float(tint.alphaF());
    aiColor4D diffuse(0.8f, 0.8f, 0.8f, 1.0f);
    if (aiGetMaterialColor(&material, AI_MATKEY_COLOR_DIFFUSE, &diffuse) == AI_SUCCESS) {
        // The tint's alpha is its share of the mix. With a share of 0.25, a material red of 0.8
        // and a tint red of 0 give 0.8 * 0.75 + 0 = 0.6. The alpha of the material is replaced by
        // the opacity.
        diffuse.r = diffuse.r * (1.0f - share) + float(tint.redF()) * share;
        diffuse.g = diffuse.g * (1.0f - share) + float(tint.greenF()) * share;
        diffuse.b = diffuse.b * (1.0f - share) + float(tint.blueF()) * share;
        diffuse.a = opacity;
    }
    setMaterial(GL_DIFFUSE, diffuse);
    // For a textured mesh the current colour was set above for the tinting environment and must
    // not be overwritten.
    if (!textured)
        glColor4f(diffuse.r, diffuse.g, diffuse.b, diffuse.a);
    const aiColor4D specular = materialColour(material, AI_MATKEY_COLOR_SPECULAR, aiColor4D(0.0f, 0.0f, 0.0f, 1.0f));
    setMaterial(GL_AMBIENT, materialColour(material, AI_MATKEY_COLOR_AMBIENT, aiColor4D(0.2f, 0.2f, 0.2f, 1.0f)));
    setMaterial(GL_EMISSION, materialColour(material, AI_MATKEY_COLOR_EMISSIVE, aiColor4D(0.0f, 0.0f, 0.0f, 1.0f)));

    float shininess = 0.0f, strength = 0.0f;
    // Both values are needed for a highlight: 40 at strength 0.5 gives 20, and 200 at strength 1
    // is cut to 128. The product must be finite because a NaN would pass through std::clamp
    // unchanged. Otherwise the specular colour is set to black, or the one of an earlier material
    // could remain.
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
    // Starts as two-sided, so back faces are culled only when the material says 0 outright; a
    // material without the property shows both sides.
    int twoSided = 1;
    if (aiGetMaterialInteger(&material, AI_MATKEY_TWOSIDED, &twoSided) == AI_SUCCESS && twoSided == 0)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    return textured;
}

void AssImpMesh::PrivateImpl::drawNode(const QColor& tint, float opacity, float yUpToZUp, float scale)
{
    const aiScene& s = scene->scene();
    scene->forEachNode(
        [&](const aiNode& node, int depth) {
            aiMatrix4x4 m = node.mTransformation;
            // Scale and turn are applied at the root alone, and the children inherit them through
            // the matrix stack. They are multiplied from the right, so a point is turned first,
            // then scaled, then moved by the root's own transformation. The angle is in radians:
            // pi / 2 takes the y axis to the z axis.
            if (depth == 0) {
                if (scale != 1.0f) {
                    aiMatrix4x4 scaling;
                    m *= aiMatrix4x4::Scaling(aiVector3D(scale, scale, scale), scaling);
                }
                if (yUpToZUp != 0.0f) {
                    aiMatrix4x4 turn;
                    m *= aiMatrix4x4::RotationX(yUpToZUp, turn);
                }
            }
            // Popped in the next callback, when the node is left, so that the matrix holds for its
            // meshes and children.
            glPushMatrix();
            multiplyMatrix(m);
        },
        [](const aiNode&, int) { glPopMatrix(); },
        [&](const aiMesh& mesh, const MeshScene::Primitives& primitives) {
            // Materials change lighting, culling, polygon mode, texture binding and colour. Saving
            // these groups for each mesh keeps one material from leaking into the next mesh or
            // into the caller's drawing.
            glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
            glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
            // Lighting needs normals; a mesh without them is drawn in its plain colour.
            if (mesh.mNormals)
                glEnable(GL_LIGHTING);
            else
                glDisable(GL_LIGHTING);
            // Lit vertex colours have an effect only when they drive the material.
            if (mesh.mColors[0])
                glEnable(GL_COLOR_MATERIAL);
            else
                glDisable(GL_COLOR_MATERIAL);
            // The index comes from the model and is checked before use. Without a valid material
            // the mesh is drawn untextured, with the state left by the caller.
            const bool textured = mesh.mMaterialIndex < s.mNumMaterials && s.mMaterials
                                  && s.mMaterials[mesh.mMaterialIndex]
                                  && applyMaterial(*s.mMaterials[mesh.mMaterialIndex], tint, opacity);
            drawMesh(mesh, primitives, textured);
            glBindTexture(GL_TEXTURE_2D, 0);
            glPopClientAttrib();
            glPopAttrib();
        });
}

AssImpMesh::AssImpMesh(QGLWidget* glWidget) : glWidget_(glWidget), d(std::make_unique<PrivateImpl>(this)) {}

AssImpMesh::~AssImpMesh()
{
    // Done in the body, while d is still whole: forget withdraws from the cache and calls back
    // into releaseTexture.
    d->forget();
}

const QString& AssImpMesh::meshName() const
{
    return d->fileName;
}

void AssImpMesh::setMeshFile(const QString& path)
{
    // The same file again keeps the loaded scene. Otherwise nothing is read yet; the next isLoaded
    // starts the import.
    if (path == d->fileName && d->fromFile)
        return;
    d->forget();
    d->fileName = path;
    d->formatHint = QFileInfo(path).suffix();
    d->fromFile = true;
}

void AssImpMesh::setMeshName(const QString& ident, const QString& formatHint)
{
    // The hint is compared as well, since the same ident can come with another format. For a file
    // it follows from the path.
    if (ident == d->fileName && formatHint == d->formatHint && !d->fromFile)
        return;
    d->forget();
    d->fileName = ident;
    d->formatHint = formatHint;
    d->fromFile = false;
}

bool AssImpMesh::isLoaded()
{
    return d->ensureLoaded();
}

void AssImpMesh::draw(float rotation, const QColor& tint, float opacity, float scale)
{
    // The GL context must be current. A null scene means not requested, still awaited or failed.
    if (!d->scene)
        return;
    d->loadTextures();
    d->drawNode(tint, opacity, rotation, scale);
}

GLuint AssImpMesh::textureId(const QString& name) const
{
    // Gives 0 for an unknown name, for a picture that could not be loaded and before the first
    // draw has loaded the textures.
    const auto found = d->textures.find(name.toStdString());
    return found == d->textures.end() ? 0 : found->second;
}

QByteArray AssImpMesh::readFileData()
{
    // An ident is looked up in the definition library and its mesh read from the package. An
    // unknown ident or one without mesh data gives empty data, as do the failures below.
    if (!d->fromFile) {
        const ZokDefinitionFile* product = DefinitionLibrary::instance()->findByIdent(d->fileName);
        if (!product || !product->meshData)
            return QByteArray();
        return product->readPackageEntryText(product->meshData->file);
    }
    QFile file(d->fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(meshLog) << "The model file" << d->fileName << "cannot be opened:" << file.errorString();
        return QByteArray();
    }
    // The limit itself, 536870912 bytes, is still accepted.
    if (file.size() > maxModelFileBytes) {
        qCWarning(meshLog) << "The model file" << d->fileName << "is too large";
        return QByteArray();
    }
    return file.readAll();
}

GLuint AssImpMesh::loadTexture(const QString& name)
{
    // Meshes from the definition library get no textures here, nor do those without a widget to
    // bind them.
    if (!d->fromFile || !glWidget_)
        return 0;
    // Names come from the model file: only pictures inside its folder are read.
    const QString path = meshimport::fileInFolder(QFileInfo(d->fileName).absolutePath(), name);
    // QImageReader gets the size without decoding the pixels, so an oversized picture is turned
    // away before QPixmap loads it.
    if (path.isEmpty() || exceedsImageBounds(QImageReader(path).size()))
        return 0;
    // Loaded through the pixmap cache, so that meshes of one model share a texture.
    // The texture is not left to Qt's memory management, which would delete it when
    // the cache drops the pixmap: it goes with the release of its last mesh.
    const QPixmap pixmap(path);
    const GLuint id = pixmap.isNull() ? 0 : glWidget_->bindTexture(pixmap, GL_TEXTURE_2D, GL_RGBA, textureBindOptions);
    // Two meshes given the same id bring its count to 2. The first release lowers it to 1 and
    // keeps the texture, the second deletes it.
    if (id != 0)
        ++textureCounts()[id];
    return id;
}

void AssImpMesh::releaseTexture(GLuint id)
{
    std::map<GLuint, int>& counts = textureCounts();
    const auto found = counts.find(id);
    // An id that loadTexture did not count is left alone, so textures made elsewhere are not
    // deleted.
    if (found == counts.end())
        return;
    if (--found->second > 0)
        return;
    counts.erase(found);
    if (glWidget_)
        glWidget_->deleteTexture(id);
}

int AssImpMesh::textureReferences(GLuint id)
{
    // Uses find because operator[] would add an entry for an id that is merely asked about.
    // Entries are erased at zero, so 0 means that no mesh holds it.
    const auto found = textureCounts().find(id);
    return found == textureCounts().end() ? 0 : found->second;
}

void AssImpMesh::releaseMeshTextures()
{
    // The scene stays loaded, and the next draw loads the textures again.
    d->releaseTextures();
}

} // namespace zok
