/*
 * Checks reading of mesh and image elements, and the decoding of pictures in a package through a
 * cache that the caller passes in. The cache key joins the base name of the package file and the
 * picture's name, which decides when two lookups share one decoded image.
 */
#include "definitions/DefinitionImage.h"
#include "definitions/MeshData.h"
#include "definitions/ZokDefinitionFile.h"
#include "definitions/tests/DefinitionTestSupport.h"
#include "definitions/tests/PackageFixture.h"

#include <QBuffer>
#include <QDir>

#include <gtest/gtest.h>

namespace {

using namespace zok;
using zok::testing::elementOf;
using zok::testing::PackageFolder;

std::string pngBytes(const QColor& colour)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

TEST(MeshData, PlacementAndTexturesInOrder)
{
    QDomDocument document;
    MeshData mesh;
    // Tag names match in any case, as ROTATION shows, and coordinates not given are 0. Textures
    // keep the order of the document.
    mesh.read(elementOf(document, "<mesh_data><file>m.obj</file><offset x='1' y='2' z='3'/><ROTATION z='0.5'/>"
                                  "<texture>a.png</texture><texture>b.png</texture><texture>c.png</texture></mesh_data>"));
    EXPECT_EQ(mesh.file, "m.obj");
    EXPECT_EQ(mesh.offset, Point3D(1, 2, 3));
    EXPECT_EQ(mesh.rotation, Point3D(0, 0, 0.5f));
    EXPECT_EQ(mesh.textures, QStringList({"a.png", "b.png", "c.png"}));

    DefinitionImage image;
    image.read(elementOf(document, "<image><view>2x</view><file>f.png</file><top_left x='1'/>"
                                   "<bottom_right x='4' y='5' z='6'/></image>"));
    // The leading number of "2x" is used.
    EXPECT_EQ(image.view, 2);
    EXPECT_EQ(image.top_left, Point3D(1, 0, 0));
    EXPECT_EQ(image.bottom_right, Point3D(4, 5, 6));
}

TEST(PackageImages, DecodedOnceAndSharedByPackagesOfTheSameName)
{
    PackageFolder first;
    PackageFolder second;
    QDir(first.path("")).mkpath(".");
    const QString a = first.write("x.zokdf", {{"front.png", pngBytes(Qt::red)}});
    const QString b = second.write("x.zokdf", {{"front.png", pngBytes(Qt::blue)}});
    DefinitionImageCache cache;

    const ZokDefinitionFile one(a);
    const QImage* image = one.packageImage("front.png", cache);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), QSize(4, 3));
    // The same pointer and a single entry show that the second call decoded nothing.
    EXPECT_EQ(one.packageImage("front.png", cache), image);
    EXPECT_EQ(cache.entries.size(), 1u);

    const ZokDefinitionFile other(b);
    // The folder is not part of the key, so the blue picture of the second x.zokdf is never
    // decoded and the red one is returned.
    EXPECT_EQ(other.packageImage("front.png", cache), image);
    EXPECT_EQ(cache.entries.front().key, "x|front.png");
}

TEST(PackageImages, MissingOrUndecodableImagesAreRetried)
{
    PackageFolder folder;
    const ZokDefinitionFile definition(folder.write("y.zokdf", {{"bad.png", "not a picture"}}));
    DefinitionImageCache cache;
    // A failure is not answered from the cache: each of the three calls adds an entry, even the
    // repeated one for missing.png.
    EXPECT_EQ(definition.packageImage("missing.png", cache), nullptr);
    EXPECT_EQ(definition.packageImage("missing.png", cache), nullptr);
    EXPECT_EQ(definition.packageImage("bad.png", cache), nullptr);
    EXPECT_EQ(cache.entries.size(), 3u);
}

} // namespace
