#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGui/qopengl.h>

#include <memory>

class QColor;
class QGLWidget;

namespace zok {

// Tells the item that shows a mesh that its scene arrived.
class AssImpMeshSignaler : public QObject
{
    Q_OBJECT

signals:
    void meshLoaded();
};

// The part of a design-view item that shows an imported 3-D model. The model is
// imported with Assimp on a worker thread the first time isLoaded is asked; drawing
// turns the model's metres and y-up axes into the venue's millimetres and z-up.
// The three hooks say where the model's bytes and textures come from: by default a
// file and the pictures beside it.
class AssImpMesh
{
public:
    // What the items draw models with: metres with y up become millimetres with z up.
    static constexpr float modelUpTurn = 1.5707964f;
    static constexpr float modelUnitScale = 1000.0f;

    explicit AssImpMesh(QGLWidget* glWidget);
    virtual ~AssImpMesh();

    AssImpMesh(const AssImpMesh&) = delete;
    AssImpMesh& operator=(const AssImpMesh&) = delete;

    const QString& meshName() const;
    // A model file; the files it names (materials, textures) are read only from its
    // own folder.
    void setMeshFile(const QString& path);
    // A model whose bytes and textures the hooks find by the name; the format hint
    // is the file suffix of its kind ("obj", "3ds"). An empty name shows nothing.
    void setMeshName(const QString& name, const QString& formatHint);

    AssImpMeshSignaler* signaler() { return &signaler_; }

    // Whether the scene is there; the first call starts the import.
    bool isLoaded();
    // The scene under the current matrix: turned by the angle about x at its root,
    // every material tinted by the colour's share of its alpha, drawn at the opacity
    // and scaled.
    void draw(float rotation, const QColor& tint, float opacity, float scale);

    // The model's bytes; empty when there are none.
    virtual QByteArray readFileData();
    // A texture of the GL widget for a picture the model names; 0 when there is none.
    virtual GLuint loadTexture(const QString& name);
    virtual void releaseTexture(GLuint id);

protected:
    QGLWidget* glWidget() const { return glWidget_; }
    // A class that overrides the texture hooks calls this in its destructor, while
    // its own releaseTexture is still the one called.
    void releaseMeshTextures();

private:
    class PrivateImpl;

    QGLWidget* const glWidget_;
    AssImpMeshSignaler signaler_;
    std::unique_ptr<PrivateImpl> d;
};

} // namespace zok
