/*
 * Checks how a 3D model file gets into the design view and how its item behaves there. The first
 * tests feed bytes to the import directly, with a folder for the files a model names, and expect
 * either a scene or a null result, including for models that hang or crash the import library. The
 * later ones call show(), which puts a Mesh into the venue and its item into a view, then drive it
 * by mouse, key and menu. Loading finishes in the event loop, so a test that needs the geometry
 * must wait for it.
 */
#include "ArrayItemFixture.h"

#include "designview/DesignViewMesh.h"
#include "designview/MeshImportProcess.h"
#include "designview/MeshScene.h"
#include "designview/meshimport/MeshImport.h"

#include "core/SelectionManager.h"
#include "gui/ThemeColors.h"
#include "model/Mesh.h"
#include "testing/MessageCapture.h"
#include "testing/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <assimp/material.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <cmath>

namespace zok::testing {
namespace {

// A 4 m cube, in metres, in the material the materials file names.
const char* const roomObj = "mtllib %1\nusemtl wall\n"
                            "v -2 -2 -2\nv 2 -2 -2\nv 2 2 -2\nv -2 2 -2\n"
                            "v -2 -2 2\nv 2 -2 2\nv 2 2 2\nv -2 2 2\n"
                            "f 1 2 3 4\nf 5 8 7 6\nf 1 5 6 2\nf 2 6 7 3\nf 3 7 8 4\nf 4 8 5 1\n";
// Pure red, so a wall with r = 1 and g = 0 shows that this file was read.
const char* const wallMtl = "newmtl wall\nKd 1 0 0\n";

// Replaces a file that exists and closes it on return, so the bytes can be read back at once. A
// failed ASSERT leaves only this helper; the test that called it runs on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The diffuse colour of the material called wall, or none.
bool wallColour(const MeshScene& scene, aiColor4D& colour)
{
    for (unsigned i = 0; i < scene.scene().mNumMaterials; ++i) {
        const aiMaterial* material = scene.scene().mMaterials[i];
        aiString name;
        if (material->Get(AI_MATKEY_NAME, name) == AI_SUCCESS && std::string(name.C_Str()) == "wall")
            return aiGetMaterialColor(material, AI_MATKEY_COLOR_DIFFUSE, &colour) == AI_SUCCESS;
    }
    // False stands for no material of that name; one without a diffuse colour gives false as well.
    return false;
}

class DesignViewMeshTest : public ArrayItemTest
{
protected:
    // The mesh goes to the venue and the item to the view; the fixture keeps plain pointers that
    // the next call overwrites. Callers reset the view before showing a second mesh.
    DesignViewMesh* show(const QString& path, int mode = ViewMode::Top)
    {
        paintsAtLoad = -1;
        mesh = new Mesh(model.venue(), path, "Room");
        model.venue()->addMesh(mesh);
        // The mesh centre lies at z = 5000, which is why the tests ask for pixels at that height.
        mesh->setPosition({0, 0, 5000});
        makeView(false, mode);
        item = new DesignViewMesh(view.get(), mesh);
        view->addItem(item);
        // Connected before showAndWait() runs the event loop, so a load that finishes quickly is
        // still noticed.
        QObject::connect(item->signaler(), &AssImpMeshSignaler::meshLoaded, [this] { paintsAtLoad = view->paintEvents; });
        view->showAndWait();
        return item;
    }

    // The name given goes into the model's mtllib line as it is, and no such file is created. The
    // model sits one folder down, so that ../ leads to a place outside its folder but still inside
    // the temporary one.
    QString writeRoom(const QString& materials)
    {
        const QString path = folder.filePath("room/room.obj");
        QDir(folder.path()).mkpath("room");
        writeFile(path, QString(roomObj).arg(materials).toUtf8());
        return path;
    }

    QTemporaryDir folder;
    Mesh* mesh = nullptr;
    DesignViewMesh* item = nullptr;
    // The number of paints when the load was reported, or -1 before that. A higher count later
    // means that a paint followed the load.
    int paintsAtLoad = -1;
};

// What counts is where the path ends up, not whether it has dots: a/../wood.png comes back to
// /m/wood.png, while a/../../wood.png climbs out and is refused. Backslashes separate folders too,
// and absolute paths, drive letters and server names are refused.
TEST_F(DesignViewMeshTest, NamesFromAModelStayInsideItsFolder)
{
    struct Case
    {
        const char* name;
        const char* inside;
    };
    const Case cases[] = {{"wood.png", "/m/wood.png"},         {"textures/wood.png", "/m/textures/wood.png"},
                          {"textures\\wood.png", "/m/textures/wood.png"}, {"a/../wood.png", "/m/wood.png"},
                          {"../wood.png", ""},                   {"a/../../wood.png", ""},
                          {"/etc/passwd", ""},                   {"C:/wood.png", ""},
                          {"\\\\server\\wood.png", ""},          {"", ""}};
    // QString treats a null and an empty string as equal, so a refusal may return either.
    for (const Case& c : cases)
        EXPECT_EQ(meshimport::fileInFolder("/m", c.name), QString(c.inside)) << c.name;
    EXPECT_EQ(meshimport::fileInFolder(QString(), "wood.png"), QString()) << "no folder, no files";
}

TEST_F(DesignViewMeshTest, AModelReadsItsMaterialsBesideItAndNeverFromOutside)
{
    QDir(folder.path()).mkpath("room");
    writeFile(folder.filePath("room/wall.mtl"), wallMtl);
    // The same content as the file inside, so only the place of the file can explain a different
    // result.
    writeFile(folder.filePath("outside.mtl"), wallMtl);
    aiColor4D colour;
    QFile inside(writeRoom("wall.mtl"));
    ASSERT_TRUE(inside.open(QIODevice::ReadOnly));
    // The import gets bytes, not a path; the folder passed along is what tells it where to look
    // for the materials.
    std::shared_ptr<const MeshScene> scene = importMeshScene(inside.readAll(), "obj", folder.filePath("room"));
    ASSERT_TRUE(scene);
    ASSERT_TRUE(wallColour(*scene, colour));
    EXPECT_EQ(colour.r, 1.0f);
    EXPECT_EQ(colour.g, 0.0f);

    // Two ways out of the folder: climbing with ../ and naming an absolute path.
    for (const QString& name : {QString("../outside.mtl"), folder.filePath("outside.mtl")}) {
        QFile outside(writeRoom(name));
        ASSERT_TRUE(outside.open(QIODevice::ReadOnly));
        scene = importMeshScene(outside.readAll(), "obj", folder.filePath("room"));
        ASSERT_TRUE(scene) << "the model itself still reads";
        // A material called wall may exist without its file, so the check is not that it is
        // missing but that it lacks the red the file would have given it.
        EXPECT_FALSE(wallColour(*scene, colour) && colour.r == 1.0f && colour.g == 0.0f) << name.toStdString();
    }
    EXPECT_FALSE(importMeshScene("no model at all", "obj", QString()));
    EXPECT_FALSE(importMeshScene(QByteArray(), "obj", QString()));
}

// Assimp's PLY reader looks for the end of a header that has none for as long as the
// program runs; the same file is replayed by the mesh fuzz target's corpus.
TEST_F(DesignViewMeshTest, APlyHeaderWithoutItsEndIsRefusedAndOneWithItReads)
{
    const QByteArray header = "ply\nformat ascii 1.0\ncomment header without end\nelement vertex 3\n"
                              "property float x\nproperty float y\nproperty float z\nelement face 1\n"
                              "property list uchar int vertex_indices\n";
    // Pins the length, so an edit that changes the size of the header is noticed here.
    ASSERT_EQ(header.size(), 170);
    // The hint may be right, absent or wrong; the refusal has to come from the content in all
    // three cases.
    for (const char* hint : {"ply", "", "mesh"}) {
        EXPECT_FALSE(importMeshScene(header, hint, QString())) << hint;
        // Neither a blank first line nor capitals may hide that this is a PLY header.
        EXPECT_FALSE(importMeshScene("\n" + header.toUpper(), hint, QString())) << hint;
        // The word inside a comment line and the longer word end_headers both look like an end but
        // are none.
        EXPECT_FALSE(importMeshScene(header + "comment end_header\nend_headers\n", hint, QString())) << hint;
    }
    const QByteArray body = "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
    // Blanks before the word, a Windows line end and a trailing blank are all accepted. In the
    // last case the first vertex follows on the same line.
    for (const char* end : {"end_header\n", " \tend_header\r\n", "end_header "})
        EXPECT_TRUE(importMeshScene(header + end + body, "ply", QString())) << end;
}

// The import library writes through a null pointer on these: the import program
// crashes on them, the program that asked goes on without a scene.
TEST_F(DesignViewMeshTest, AModelThatCrashesTheImportGivesNoSceneAndTheProgramGoesOn)
{
    // The first model is given with its length because it contains zero bytes, at which a plain C
    // string would end.
    const QByteArray crashing[] = {
        QByteArray("mtllib \x01\x00\x00\xc9\xac\x01\x00 a", 17),
        "mtllib ../../secret.mtl\nusemtl x\nv \xcc 0 0\nv 1 0 0\nv 0 10\nmap_Ks 9\nf 1 2 3\n",
    };
    for (const QByteArray& model : crashing)
        EXPECT_FALSE(importMeshScene(model, "obj", folder.path())) << model.toStdString();
    // A sound model still reads right after the crashes, so a failed import leaves nothing behind
    // that stops the next one.
    EXPECT_TRUE(importMeshScene("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "obj", folder.path()));
}

TEST_F(DesignViewMeshTest, AnImportPastItsTimeOrStoppedIsEndedWithNothing)
{
    const QByteArray triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    const std::atomic<bool> stopped{true};
    const std::atomic<bool> running{false};
    // A limit of 0 ms has passed before the import can answer. Without a stop flag, as here, only
    // the time can end it.
    EXPECT_TRUE(runMeshImport(triangle, "obj", QString(), 0, nullptr).isEmpty()) << "past its time";
    EXPECT_TRUE(runMeshImport(triangle, "obj", QString(), importTimeLimitMs, &stopped).isEmpty()) << "stopped";
    // The same triangle with time left and the flag down does give a result, so the two empty ones
    // above come from the limit and the flag, not from the model.
    EXPECT_FALSE(runMeshImport(triangle, "obj", QString(), importTimeLimitMs, &running).isEmpty());
}

TEST_F(DesignViewMeshTest, TheModelIsDrawnInBlackOnceLoadedAndAMissingFileDrawsNothing)
{
    // No wall.mtl is written in this test, so the model also has to load with its materials file
    // missing.
    show(writeRoom("wall.mtl"));
    EXPECT_EQ(item->meshName(), mesh->path());
    // Waits for a paint counted after the load was reported. The test asks for no frame until
    // then, so that paint comes from the item's own request.
    ASSERT_TRUE(runEventLoopUntil([&] { return paintsAtLoad >= 0 && view->paintEvents > paintsAtLoad; }, 5000))
        << "the load repaints";
    EXPECT_TRUE(item->isLoaded());
    const QImage image = view->frame();
    const QColor background = themeColor(QStringLiteral("DesignView"));
    // The file is in metres and the view in millimetres: the cube reaches 2000 to each side, so
    // (1000, 1000) is on it and (3000, 3000) beside it.
    const QRgb inside = image.pixel(view->pixelOf({1000, 1000, 5000}));
    EXPECT_LT(qGray(inside), 80) << "tinted fully black, shaded only by the lights";
    EXPECT_TRUE(colourNear(image.pixel(view->pixelOf({3000, 3000, 5000})), background, 2));

    view.reset();
    // Has to exist before show(), or the message about the file could be written unheard.
    MessageCapture messages;
    show(folder.filePath("missing.obj"));
    view->frame();
    EXPECT_FALSE(item->isLoaded());
    EXPECT_TRUE(messages.lines.join("\n").contains("cannot be opened"));
    EXPECT_TRUE(colourNear(view->frame().pixel(view->pixelOf({0, 0, 5000})), background, 2));
}

// The file is missing on purpose: the item can be pressed and turned without any geometry.
TEST_F(DesignViewMeshTest, AltDragTurnsItByTheAngleSweptSinceThePress)
{
    show(folder.filePath("missing.obj"));
    // All three angles start away from 0, which shows that the drag replaces the rotation: x and y
    // become 0, and z becomes the angle swept, not 1.0 plus that angle.
    mesh->setRotation({0.3f, 0.2f, 1.0f});
    view->frame();
    const QPoint centre = view->pixelOf({0, 0, 5000});
    // 500 mm east of the mesh, then 500 mm north of it: a quarter turn.
    const QPoint east = view->pixelOf({500, 0, 5000});
    const QPoint north = view->pixelOf({0, 500, 5000});
    ASSERT_NE(centre, east);
    view->sendMouse(QEvent::MouseMove, east, Qt::NoButton);
    view->sendMouse(QEvent::MouseButtonPress, east, Qt::LeftButton);
    EXPECT_EQ(SelectionManager::instance()->selection(), std::vector<node::BaseNode*>{mesh});
    view->sendMouse(QEvent::MouseMove, north, Qt::LeftButton);
    EXPECT_EQ(mesh->rotation(), Point3D(0.3f, 0.2f, 1.0f)) << "a plain drag is the dragger's";
    view->sendMouse(QEvent::MouseMove, north, Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(mesh->rotation().x, 0.0f);
    EXPECT_EQ(mesh->rotation().y, 0.0f);
    // East to north is a quarter turn counter-clockwise, so positive. The points are rounded to
    // whole pixels, hence the tolerance.
    EXPECT_NEAR(mesh->rotation().z, float(M_PI / 2), 0.03f);
    view->sendMouse(QEvent::MouseButtonRelease, north, Qt::NoButton);

    // Each press starts from no turn.
    view->sendMouse(QEvent::MouseButtonPress, north, Qt::LeftButton);
    view->sendMouse(QEvent::MouseMove, east, Qt::LeftButton, Qt::AltModifier);
    // Had the earlier turn been kept, going back to the east would give 0 here instead of a
    // negative quarter turn.
    EXPECT_NEAR(mesh->rotation().z, -float(M_PI / 2), 0.03f);

    mesh->setMovementLocked(true);
    // Back at the point of the press the swept angle is 0, so an unlocked mesh would turn to 0;
    // the lock takes effect even in the middle of a drag.
    view->sendMouse(QEvent::MouseMove, north, Qt::LeftButton, Qt::AltModifier);
    EXPECT_NEAR(mesh->rotation().z, -float(M_PI / 2), 0.03f);
}

TEST_F(DesignViewMeshTest, LockToListsArraysThenSurfacesAndTheCheckedEntryUnlocks)
{
    addCabinet({});
    show(folder.filePath("missing.obj"));
    RecordingMenuBuilder::install();
    // Returns the entries as they stood when the menu opened, then triggers the chosen one. A star
    // marks a checked entry and is not part of the name to choose; a dash is a separator.
    const auto menu = [&](const QString& choice) { return RecordingMenuBuilder::showMenu(*item, choice); };
    using Entries = std::vector<std::string>;
    EXPECT_EQ(menu(QString()), Entries({"Inspect"})) << "no arrays, no surfaces, no separators";
    EXPECT_EQ(RecordingMenuBuilder::builtFor, mesh);

    QuadSurface* floor = addFloor();
    floor->setName("Floor");
    EXPECT_EQ(menu(QString()), Entries({"Inspect", "Lock to Floor", "-"}));

    LineArray* left = addArray({"CAB"}, {0, -5000, 8000});
    left->setName("Left");
    addArray({"CAB"}, {0, 5000, 8000})->setName("Right");
    EXPECT_EQ(menu("Lock to Left"), Entries({"Inspect", "Lock to Left", "Lock to Right", "-", "Lock to Floor", "-"}));
    EXPECT_EQ(mesh->lockNode(), left);
    // Left is still starred in this list because the new lock is set only after the entries were
    // read. Only one lock holds at a time, so Floor replaces Left.
    EXPECT_EQ(menu("Lock to Floor"),
              Entries({"Inspect", "*Lock to Left", "Lock to Right", "-", "Lock to Floor", "-"}));
    EXPECT_EQ(mesh->lockNode(), floor);
    EXPECT_EQ(menu("Lock to Floor")[4], "*Lock to Floor");
    EXPECT_EQ(mesh->lockNode(), nullptr) << "the checked entry unlocks";

    // The locked mesh follows its array.
    menu("Lock to Left");
    const Point3D before = mesh->position();
    // A move of 1000 in x alone; the mesh shifts by the same amount and keeps its distance from
    // the array.
    left->setHangPoint({1000, -5000, 8000});
    EXPECT_EQ(mesh->position(), before + Point3D(1000, 0, 0));

    menu("Inspect");
    EXPECT_TRUE(RecordingMenuBuilder::ownExecuted);
    EXPECT_EQ(mesh->lockNode(), left) << "the builder's own entry is the builder's";
}

TEST_F(DesignViewMeshTest, DeleteRemovesTheMeshAndTheItemLetsGoOfIt)
{
    show(folder.filePath("missing.obj"));
    // The press selects the mesh, and it is the item pressed that receives the key.
    view->sendMouse(QEvent::MouseButtonPress, view->pixelOf({0, 0, 5000}), Qt::LeftButton);
    view->sendMouse(QEvent::MouseButtonRelease, view->pixelOf({0, 0, 5000}), Qt::NoButton);
    ASSERT_EQ(SelectionManager::instance()->selection(), std::vector<node::BaseNode*>{mesh});
    view->sendKey(Qt::Key_Delete);
    EXPECT_TRUE(view->lastAccepted);
    EXPECT_TRUE(model.venue()->meshes().empty());
    EXPECT_EQ(item->mesh(), nullptr);
    EXPECT_TRUE(SelectionManager::instance()->selection().empty());
    // Drawn, picked and destroyed without the node it showed.
    view->frame();
    Line3D hit;
    EXPECT_EQ(view->itemAt(400, 300, hit), nullptr);
    // Destroying the item comes last, when its mesh is long gone, so its destructor must not use
    // the node either.
    view.reset();
}

} // namespace
} // namespace zok::testing
