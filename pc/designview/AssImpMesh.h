#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGui/qopengl.h>

#include <memory>

class QColor;
class QGLWidget;

namespace zok {

// Tells the item that shows a mesh that its scene arrived (or that its import
// failed); items connect it to their repaint.
class AssImpMeshSignaler : public QObject
{
    Q_OBJECT

signals:
    void meshLoaded();
};

// The part of a design-view item that shows an imported 3-D model. The scene is
// asked of the process-wide AssImpMeshCache the first time isLoaded is asked, and
// shared with every mesh of the same source; drawing turns the model's metres and
// y-up axes into the venue's millimetres and z-up. The three hooks say where the
// model's bytes and textures come from: by default a file and the pictures beside
// it, or the model entry of a product's definition package.
class AssImpMesh
{
public:
    // What the items draw models with: metres with y up become millimetres with z up.
    static constexpr float modelUpTurn = 1.5707964f;
    static constexpr float modelUnitScale = 1000.0f;

    // Scene, textures and load state; the cache hands scenes to it.
    class PrivateImpl;

    explicit AssImpMesh(QGLWidget* glWidget);
    virtual ~AssImpMesh();

    AssImpMesh(const AssImpMesh&) = delete;
    AssImpMesh& operator=(const AssImpMesh&) = delete;

    // The source key: a file path or a product ident.
    const QString& meshName() const;
    // A model file; the files it names (materials, textures) are read only from its
    // own folder.
    void setMeshFile(const QString& path);
    // The model of the product with this ident, from its definition package; the
    // format hint is the file suffix of its kind ("obj", "3ds"). An empty ident
    // shows nothing.
    void setMeshName(const QString& ident, const QString& formatHint);

    AssImpMeshSignaler* signaler() { return &signaler_; }

    // Whether the scene is there; the first call asks the cache for it.
    bool isLoaded();
    // The scene under the current matrix: turned by the angle about x at its root,
    // every material tinted by the colour's share of its alpha, drawn at the opacity
    // and scaled at its root. Textures are made at the first draw of a scene.
    void draw(float rotation, const QColor& tint, float opacity, float scale);
    // The texture made for a picture the model names; 0 when there is none (yet).
    GLuint textureId(const QString& name) const;

    // The model's bytes; empty when there are none.
    virtual QByteArray readFileData();
    // A texture of the GL widget for a picture the model names; 0 when there is none.
    virtual GLuint loadTexture(const QString& name);
    virtual void releaseTexture(GLuint id);

    // How many meshes hold a texture loadTexture made; 0 once it is deleted.
    static int textureReferences(GLuint id);

protected:
    QGLWidget* glWidget() const { return glWidget_; }
    // A class that overrides the texture hooks calls this in its destructor, while
    // its own releaseTexture is still the one called.
    void releaseMeshTextures();

private:
    QGLWidget* const glWidget_;
    AssImpMeshSignaler signaler_;
    std::unique_ptr<PrivateImpl> d;
};

} // namespace zok
