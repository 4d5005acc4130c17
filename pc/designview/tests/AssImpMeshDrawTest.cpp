/*
 * Writes small models as text, has them imported and drawn by the OpenGL view, and reads pixels
 * back to check size, direction, material and textures. A MeshProbe is a view item and a mesh in
 * one: it takes its file when built, draws nothing until the scene has arrived and then asks for
 * an update. show waits for all probes before it takes the frame, and the tests sample that frame
 * at points given in venue millimetres. Texture tests also count the load calls and look at the
 * references that meshes share.
 */
#include "ArrayItemFixture.h"

#include "designview/AssImpMesh.h"
#include "designview/DesignViewItem.h"
#include "designview/MeshScene.h"
#include "designview/meshimport/MeshImport.h"

#include "gui/ThemeColors.h"
#include "testing/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {
namespace {

// A post 0.2 m square and 1 m tall along y, the model's up, as its own object.
const char* const postObj = "o post\n"
                            "v -0.1 -0.5 -0.1\nv 0.1 -0.5 -0.1\nv 0.1 -0.5 0.1\nv -0.1 -0.5 0.1\n"
                            "v -0.1 0.5 -0.1\nv 0.1 0.5 -0.1\nv 0.1 0.5 0.1\nv -0.1 0.5 0.1\n"
                            "f 1 2 3 4\nf 5 8 7 6\nf 1 5 6 2\nf 2 6 7 3\nf 3 7 8 4\nf 4 8 5 1\n";
// A square metre lying flat in the model (y up), in the material the file names.
const char* const floorObj = "mtllib floor.mtl\nusemtl floor\n"
                             "v -0.5 0 -0.5\nv 0.5 0 -0.5\nv 0.5 0 0.5\nv -0.5 0 0.5\n"
                             "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                             "f 1/1 2/2 3/3 4/4\n";
// The same square in a format that says how its material is shaded; the format is z-up
// and its reader turns it y-up.
const char* const floorAse = "*3DSMAX_ASCIIEXPORT 200\n"
                             "*MATERIAL_LIST {\n*MATERIAL_COUNT 1\n*MATERIAL 0 {\n*MATERIAL_NAME \"m\"\n"
                             "*MATERIAL_DIFFUSE 1.0 0.0 0.0\n*MATERIAL_SHADING %1\n}\n}\n"
                             "*GEOMOBJECT {\n*NODE_NAME \"floor\"\n*MESH {\n*MESH_NUMVERTEX 4\n*MESH_NUMFACES 2\n"
                             "*MESH_VERTEX_LIST {\n*MESH_VERTEX 0 -0.5 -0.5 0\n*MESH_VERTEX 1 0.5 -0.5 0\n"
                             "*MESH_VERTEX 2 0.5 0.5 0\n*MESH_VERTEX 3 -0.5 0.5 0\n}\n*MESH_FACE_LIST {\n"
                             "*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 0 *MESH_SMOOTHING 1 *MESH_MTLID 0\n"
                             "*MESH_FACE 1: A: 0 B: 2 C: 3 AB: 0 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n"
                             "}\n}\n*MATERIAL_REF 0\n}\n";

// A triangle facing up whose picture travels inside the file.
QByteArray embeddedGltf()
{
    // Three corners of three 4-byte floats make the 36 bytes that the JSON states twice as
    // byteLength. The accessor's min and max also follow from these numbers, so they change
    // together.
    const float vertices[] = {-0.5f, 0.0f, -0.5f, 0.0f, 0.0f, 0.5f, 0.5f, 0.0f, -0.5f};
    const QByteArray buffer(reinterpret_cast<const char*>(vertices), sizeof(vertices));
    // The first placeholder takes the picture and the second the corner data, both as base64
    // inside data URIs, so the model needs no other file.
    return QStringLiteral(
               R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
               R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"material":0}]}],)"
               R"("materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":0}}}],)"
               R"("textures":[{"source":0}],"images":[{"uri":"data:image/png;base64,%1"}],)"
               R"("buffers":[{"byteLength":36,"uri":"data:application/octet-stream;base64,%2"}],)"
               R"("bufferViews":[{"buffer":0,"byteLength":36}],)"
               R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
               R"("max":[0.5,0,0.5],"min":[-0.5,0,-0.5]}]})")
        .arg(QString::fromLatin1(solidPng(Qt::green).toBase64()), QString::fromLatin1(buffer.toBase64()))
        .toUtf8();
}

// Draws a model file at a place of the venue, untinted, and counts the textures it
// asks for.
class MeshProbe : public DesignViewItem, public AssImpMesh
{
public:
    MeshProbe(AbstractDesignView* view, const QString& path, const Point3D& at)
        : DesignViewItem(view), AssImpMesh(view), at_(at)
    {
        // Connecting after this call loses no signal, since the scene is requested later, when
        // isLoaded is asked.
        setMeshFile(path);
        connect(signaler(), &AssImpMeshSignaler::meshLoaded, this, &DesignViewItem::update);
    }
    // Releasing the last reference deletes the OpenGL texture, which needs the view's context to
    // be current. A view that is not valid has no context to switch to.
    ~MeshProbe() override
    {
        if (view()->isValid())
            view()->makeCurrent();
        releaseMeshTextures();
    }

    void paintOverlay(QPainter*) override {}
    void paintGL() override
    {
        // This also makes the request: the first paint starts the import, and the update on
        // meshLoaded brings the paint that draws it.
        if (!isLoaded())
            return;
        glPushMatrix();
        // The shift is applied outside the model's own turn and scale, so the place stays in venue
        // millimetres. Without the push and pop it would carry over to the items painted next.
        glTranslatef(at_.x, at_.y, at_.z);
        // The turn brings the model's y up to the venue's z, the scale takes metres to
        // millimetres, and the colour's alpha of 0 leaves the material untinted.
        draw(modelUpTurn, QColor(0, 0, 0, 0), 1.0f, modelUnitScale);
        glPopMatrix();
    }
    // Counts the request before trying it, so a picture that cannot be loaded is counted too.
    GLuint loadTexture(const QString& name) override
    {
        ++textureLoads;
        return AssImpMesh::loadTexture(name);
    }

    int textureLoads = 0;

private:
    Point3D at_;
};

class AssImpMeshDrawTest : public ArrayItemTest
{
protected:
    QString writeFile(const QString& name, const QByteArray& bytes) { return writeInto(folder.path(), name, bytes); }

    // The probes drawn in a view of the mode once every model arrived.
    QImage show(int mode, const std::vector<MeshProbe*>& probes)
    {
        // Mode and probes are in place before the view is shown. The wait then runs the event
        // loop, through which finished imports are delivered; a frame taken earlier could show an
        // empty venue.
        view->setViewMode(mode);
        view->showAndWait();
        EXPECT_TRUE(runEventLoopUntil(
            [&] {
                for (MeshProbe* probe : probes)
                    if (!probe->isLoaded())
                        return false;
                return true;
            },
            5000));
        const QImage frame = view->frame();
        // With the variable set, the frame is also saved under the running test's name, so a
        // second call in one test would write over the first picture.
        if (const QString shots = qEnvironmentVariable("SONOPLEXIS_SCREENSHOTS"); !shots.isEmpty())
            frame.save(QDir(shots).filePath(QStringLiteral("mesh-")
                                            + ::testing::UnitTest::GetInstance()->current_test_info()->name()
                                            + QStringLiteral(".png")));
        return frame;
    }

    // The view holds the probe from here on. Taking it out with removeItem also releases its
    // textures, so the pointer is not for use after that.
    MeshProbe* probe(const QString& path, const Point3D& at)
    {
        auto* item = new MeshProbe(view.get(), path, at);
        view->addItem(item);
        return item;
    }

    // Allows a difference of 3 from the theme's view colour, as rendered pixels may be rounded.
    bool isBackground(QRgb pixel) const { return colourNear(pixel, themeColor(QStringLiteral("DesignView")), 3); }

    QTemporaryDir folder;
};

TEST_F(AssImpMeshDrawTest, ImportsUseTheRealTimeQualityPostProcessing)
{
    // The whole flag word is compared, so adding or dropping any step fails here and has to be a
    // deliberate change.
    EXPECT_EQ(meshimport::postProcessFlags, 0x79ACBu);
}

TEST_F(AssImpMeshDrawTest, AMetreTallModelStandsAThousandMillimetresUpAndItsChildIsNotScaledTwice)
{
    const QString path = writeFile("post.obj", postObj);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The importer is called directly here to look at the node tree, which the drawn probe does
    // not show.
    const std::shared_ptr<const MeshScene> scene = importMeshScene(file.readAll(), "obj", folder.path());
    ASSERT_TRUE(scene);
    const aiNode& root = *scene->scene().mRootNode;
    // The check on double scaling needs this shape: with the mesh on the root, a scale applied
    // once per node would do no visible harm.
    ASSERT_EQ(root.mNumChildren, 1u);
    EXPECT_EQ(root.mNumMeshes, 0u) << "the post hangs on a child node";

    makeView(false, ViewMode::Front);
    const QImage frame = show(ViewMode::Front, {probe(path, {0, 0, 0})});
    // One metre around the origin becomes z from -500 to 500 mm, so 400 lies on the post and 600
    // beyond it. Scaled again at the child, the post would cover 600 as well.
    for (float z : {-400.0f, 0.0f, 400.0f})
        EXPECT_FALSE(isBackground(frame.pixel(view->pixelOf({0, 0, z})))) << z;
    for (float z : {-600.0f, 600.0f})
        EXPECT_TRUE(isBackground(frame.pixel(view->pixelOf({0, 0, z})))) << z;
    // The post is 200 mm wide, so 400 mm to either side is empty. Left unturned it would lie along
    // this axis and reach 500.
    EXPECT_TRUE(isBackground(frame.pixel(view->pixelOf({0, 400, 0}))));
    EXPECT_TRUE(isBackground(frame.pixel(view->pixelOf({0, -400, 0}))));
}

TEST_F(AssImpMeshDrawTest, AWireframeMaterialLeavesTheFaceOpenAndAFilledOneCoversIt)
{
    makeView(false, ViewMode::Top);
    // The two files differ in nothing but the shading word put in for the placeholder.
    MeshProbe* wire = probe(writeFile("wire.ase", QString(floorAse).arg("Wire").toUtf8()), {-3000, 0, 0});
    MeshProbe* filled = probe(writeFile("filled.ase", QString(floorAse).arg("Phong").toUtf8()), {3000, 0, 0});
    const QImage frame = show(ViewMode::Top, {wire, filled});
    // The square spans x from -3500 to -2500. This point is 300 and 100 mm off its centre, which
    // keeps it away from both diagonals, where the edge between the two triangles could be drawn.
    EXPECT_TRUE(isBackground(frame.pixel(view->pixelOf({-2700, 100, 0})))) << "inside the wire frame";
    // The edge lies 500 mm from the centre, and the sample sits 5 mm inside it to hit the drawn
    // line.
    EXPECT_FALSE(isBackground(frame.pixel(view->pixelOf({-3000 + 495, 0, 0})))) << "its edge";
    EXPECT_FALSE(isBackground(frame.pixel(view->pixelOf({3300, 100, 0}))));
}

TEST_F(AssImpMeshDrawTest, PicturesComeFromBesideTheModelAndAMissingOneLeavesThePartUntextured)
{
    QDir(folder.path()).mkpath("textured");
    QDir(folder.path()).mkpath("missing");
    // The material is red and the picture green, so the colour of a pixel tells which of the two
    // was used.
    writeFile("textured/floor.mtl", "newmtl floor\nKd 1 0 0\nmap_Kd green.png\n");
    writeFile("textured/green.png", solidPng(Qt::green));
    writeFile("missing/floor.mtl", "newmtl floor\nKd 1 0 0\nmap_Kd green.png\n");
    // Beside the second model's folder, not inside it.
    writeFile("green.png", solidPng(Qt::green));
    makeView(false, ViewMode::Top);
    MeshProbe* textured = probe(writeFile("textured/floor.obj", floorObj), {-3000, 0, 0});
    MeshProbe* missing = probe(writeFile("missing/floor.obj", floorObj), {3000, 0, 0});
    const QImage frame = show(ViewMode::Top, {textured, missing});

    EXPECT_NE(textured->textureId("green.png"), 0u);
    const QColor shown = frame.pixel(view->pixelOf({-3000, 0, 0}));
    // The limits are loose because lighting may change the shade, but they still keep green and
    // red apart.
    EXPECT_GT(shown.green(), 200);
    EXPECT_LT(shown.red(), 60);
    EXPECT_EQ(missing->textureId("green.png"), 0u);
    // The picture was asked for once and not found, although one of the same name lies a folder
    // higher.
    EXPECT_EQ(missing->textureLoads, 1);
    const QColor plain = frame.pixel(view->pixelOf({3000, 0, 0}));
    EXPECT_GT(plain.red(), 100) << "the material's own colour";
    EXPECT_LT(plain.green(), 60);
}

TEST_F(AssImpMeshDrawTest, TheModelFileMayNotNameAPictureOutsideItsFolder)
{
    QDir(folder.path()).mkpath("models");
    // The picture really exists where all three names lead, so an id of 0 means it was refused and
    // not merely absent.
    writeFile("secret.png", solidPng(Qt::green));
    // One name steps up a level, one is an absolute path, and the last goes into "a" and then up
    // twice, which ends at ../secret.png as well.
    const struct
    {
        const char* folderName;
        QString picture;
    } cases[] = {{"up", "../secret.png"}, {"absolute", folder.filePath("secret.png")}, {"dots", "a/../../secret.png"}};
    makeView(false, ViewMode::Top);
    std::vector<MeshProbe*> probes;
    for (const auto& c : cases) {
        QDir(folder.path()).mkpath(c.folderName);
        writeFile(QString("%1/floor.mtl").arg(c.folderName), QString("newmtl floor\nKd 1 0 0\nmap_Kd %1\n")
                                                                  .arg(c.picture)
                                                                  .toUtf8());
        // All three may lie on the same spot, as no pixel is looked at in this test.
        probes.push_back(probe(writeFile(QString("%1/floor.obj").arg(c.folderName), floorObj), {0, 0, 0}));
    }
    show(ViewMode::Top, probes);
    for (size_t i = 0; i < probes.size(); ++i) {
        // One load shows that the name did reach the loader; without it the id of 0 would prove
        // nothing.
        EXPECT_EQ(probes[i]->textureLoads, 1) << cases[i].folderName;
        EXPECT_EQ(probes[i]->textureId(cases[i].picture), 0u) << cases[i].folderName;
    }
}

TEST_F(AssImpMeshDrawTest, AModelThatCarriesItsPicturesGetsNoTextures)
{
    makeView(false, ViewMode::Top);
    MeshProbe* embedded = probe(writeFile("embedded.gltf", embeddedGltf()), {0, 0, 0});
    const QImage frame = show(ViewMode::Top, {embedded});
    // The picture inside the file is not asked for by name, so loadTexture is not called, and the
    // triangle is drawn without it.
    EXPECT_EQ(embedded->textureLoads, 0);
    EXPECT_FALSE(isBackground(frame.pixel(view->pixelOf({0, 0, 0})))) << "drawn all the same";
}

TEST_F(AssImpMeshDrawTest, ATextureSharedByTwoMeshesGoesWithTheSecondRelease)
{
    writeFile("floor.mtl", "newmtl floor\nKd 1 0 0\nmap_Kd green.png\n");
    writeFile("green.png", solidPng(Qt::green));
    // Both probes use the same file and so the same picture, which gives them one texture id with
    // two references.
    const QString path = writeFile("floor.obj", floorObj);
    makeView(false, ViewMode::Top);
    MeshProbe* first = probe(path, {-3000, 0, 0});
    MeshProbe* second = probe(path, {3000, 0, 0});
    show(ViewMode::Top, {first, second});
    const GLuint id = first->textureId("green.png");
    ASSERT_NE(id, 0u);
    EXPECT_EQ(second->textureId("green.png"), id);
    EXPECT_EQ(AssImpMesh::textureReferences(id), 2);

    view->removeItem(first);
    // glIsTexture answers for the current context, so the view's is made current again after the
    // removal.
    view->makeCurrent();
    EXPECT_EQ(AssImpMesh::textureReferences(id), 1);
    // The second mesh still draws with the texture, so the first release may lower the count but
    // must not delete it.
    EXPECT_TRUE(glIsTexture(id));
    view->removeItem(second);
    view->makeCurrent();
    EXPECT_EQ(AssImpMesh::textureReferences(id), 0);
    // With the last reference gone the texture itself is deleted, not just forgotten.
    EXPECT_FALSE(glIsTexture(id));
}

} // namespace
} // namespace zok::testing
