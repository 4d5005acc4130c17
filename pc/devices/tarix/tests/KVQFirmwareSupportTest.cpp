#include "core/ZipArchive.h"
#include "devices/tarix/KVQFirmwareSupport.h"
#include "zipkit/Archive.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using zok::FirmwareComponentList;
using zok::KVQFirmwareSupport;
using zok::ZipArchive;
using zipkit::testing::TestEntry;

const QString model = QStringLiteral("KVQ7120");
constexpr int number = 3547;

QString component(const QString& name, const QString& build, const QString& more = QString(),
                  const QString& file = QStringLiteral("<file name='f.bin' location='/fw/'/>"))
{
    return QStringLiteral("<component name='%1' build='%2' %3>%4</component>").arg(name, build, more, file);
}

// A manifest whose product holds the package "main" with the scope "processor".
QString manifest(const QString& components, const QString& product = QStringLiteral("name='kvq' model='3547'"),
                 const QString& packageName = QStringLiteral("main"), const QString& scopeName = QStringLiteral("processor"))
{
    return QStringLiteral("<?xml version='1.0' encoding='UTF-8'?><product %1><package name='other'/>"
                          "<package name='%2'><scope name='%3' build='12'>%4</scope></package></product>")
        .arg(product, packageName, scopeName, components);
}

class FirmwarePackages : public ::testing::Test
{
protected:
    QString write(const QString& fileName, const std::vector<TestEntry>& entries)
    {
        const QString path = folder.filePath(fileName);
        zipkit::testing::writeFile(QDir::toNativeSeparators(path).toStdString(), zipkit::testing::buildZip(entries));
        return path;
    }
    QString writeManifest(const QString& text, const QString& fileName = QStringLiteral("p.zokfw"))
    {
        return write(fileName, {{"manifest.xml", text.toStdString()}, {"f.bin", "bytes"}});
    }

    // The components through the archive form of the reader; the path forms must agree.
    int read(const QString& manifestText, FirmwareComponentList& components)
    {
        const std::string bytes =
            zipkit::testing::buildZip({{"manifest.xml", manifestText.toStdString()}, {"f.bin", "bytes"}});
        const ZipArchive archive("p.zokfw", bytes.data(), bytes.size());
        return KVQFirmwareSupport::readPackageComponents(&archive, components, model, number);
    }
    int read(const QString& manifestText)
    {
        FirmwareComponentList components;
        return read(manifestText, components);
    }
    // The mix-in alone, asked what a device would ask.
    struct Reader : KVQFirmwareSupport
    {
        bool isPackageUsable(const QString&) const override { return false; }
    };
    static bool fits(const QString& path) { return Reader().isPackageForDevice(path, model, number); }

    QTemporaryDir folder;
};

TEST_F(FirmwarePackages, PathsArchivesAndManifestsGiveTheirCodes)
{
    const QString valid = manifest(component("dsp", "1700"));
    const struct {
        const char* what;
        QString path;
        int opened;
    } cases[] = {
        {"upper-case extension", writeManifest(valid, "UP.ZOKFW"), KVQFirmwareSupport::PackageFits},
        {"another extension", writeManifest(valid, "p.zip"), KVQFirmwareSupport::NotAPackage},
        {"no such file", folder.filePath("missing.zokfw"), KVQFirmwareSupport::NotAPackage},
        {"a folder", QDir(folder.path()).mkpath("dir.zokfw") ? folder.filePath("dir.zokfw") : QString(),
         KVQFirmwareSupport::NotAPackage},
        {"no manifest", write("none.zokfw", {{"Manifest.xml", valid.toStdString()}}), KVQFirmwareSupport::NoManifest},
        {"empty manifest", writeManifest(QString(), "empty.zokfw"), KVQFirmwareSupport::NoManifest},
        // Entry names that point out of the package are only names: none is "manifest.xml".
        {"hostile names", write("hostile.zokfw", {{"../manifest.xml", valid.toStdString()},
                                                  {"/manifest.xml", valid.toStdString()}}),
         KVQFirmwareSupport::NoManifest},
    };
    for (const auto& c : cases) {
        std::unique_ptr<zipkit::Archive> archive;
        EXPECT_EQ(KVQFirmwareSupport::openPackage(c.path, archive), c.opened) << c.what;
        EXPECT_EQ(archive != nullptr, c.opened != KVQFirmwareSupport::NotAPackage) << c.what;
        EXPECT_EQ(fits(c.path), c.opened == KVQFirmwareSupport::PackageFits) << c.what;
        EXPECT_EQ(KVQFirmwareSupport::readManifest(c.path).isNull(), c.opened != KVQFirmwareSupport::PackageFits)
            << c.what;
    }

    // Damaged bytes are no archive, whatever the name says.
    QFile damaged(folder.filePath("damaged.zokfw"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray::fromStdString(zipkit::testing::buildZip({{"manifest.xml", valid.toStdString()}}))
                      .left(40));
    damaged.close();
    std::unique_ptr<zipkit::Archive> archive;
    EXPECT_EQ(KVQFirmwareSupport::openPackage(damaged.fileName(), archive), KVQFirmwareSupport::NotAPackage);
    EXPECT_FALSE(fits(damaged.fileName()));
    const ZipArchive notOpen("damaged", "PK\x03\x04", 4);
    FirmwareComponentList components;
    EXPECT_EQ(KVQFirmwareSupport::readPackageComponents(&notOpen, components, model, number),
              KVQFirmwareSupport::NotAPackage);
    EXPECT_EQ(KVQFirmwareSupport::readPackageComponents(nullptr, components, model, number),
              KVQFirmwareSupport::NotAPackage);
}

TEST_F(FirmwarePackages, ProductsPackagesAndScopesDecideTheFit)
{
    const QString parts = component("dsp", "1700");
    const QString nested = QString("<a>").repeated(100) + QString("</a>").repeated(100);
    const struct {
        const char* what;
        QString manifest;
        int code;
        bool productFits;
    } cases[] = {
        {"fits", manifest(parts), KVQFirmwareSupport::PackageFits, true},
        {"revision 1", manifest(parts, "name='KVQ' model='3547:r1'"), KVQFirmwareSupport::PackageFits, true},
        {"revision 2", manifest(parts, "name='KVQ' model='3547:r2'"), KVQFirmwareSupport::NoFittingProduct, false},
        {"colon and another letter", manifest(parts, "name='KVQ' model='3547:x9'"), KVQFirmwareSupport::PackageFits,
         true},
        {"another model", manifest(parts, "name='KVQ' model='3549'"), KVQFirmwareSupport::NoFittingProduct, false},
        {"model 0", manifest(parts, "name='KVQ' model='0'"), KVQFirmwareSupport::NoFittingProduct, false},
        {"empty name", manifest(parts, "name='' model='3547'"), KVQFirmwareSupport::NoFittingProduct, false},
        {"name not a prefix", manifest(parts, "name='KVQ7120X' model='3547'"), KVQFirmwareSupport::NoFittingProduct,
         false},
        {"no main package", manifest(parts, "name='KVQ' model='3547'", "Main"), KVQFirmwareSupport::MalformedPackage,
         true},
        {"no processor scope", manifest(parts, "name='KVQ' model='3547'", "main", "dsp"),
         KVQFirmwareSupport::NoFittingProduct, true},
        {"not XML", "<product name='KVQ' model='3547'>", KVQFirmwareSupport::NotAPackage, false},
        {"two products", manifest(parts) + manifest(parts), KVQFirmwareSupport::NotAPackage, false},
        {"nested too deep", "<product name='KVQ' model='3547'>" + nested + "</product>",
         KVQFirmwareSupport::NotAPackage, false},
        {"empty", QString(), KVQFirmwareSupport::NoManifest, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read(c.manifest), c.code) << c.what;
        EXPECT_EQ(fits(writeManifest(c.manifest)), c.productFits) << c.what;
    }
}

TEST_F(FirmwarePackages, ComponentsComeInVersionOrder)
{
    FirmwareComponentList components;
    ASSERT_EQ(read(manifest(component("c", "1700") + component("a", "1638") + component("b", "1650")), components),
              KVQFirmwareSupport::PackageFits);
    ASSERT_EQ(components.size(), 3u);
    EXPECT_EQ(components[0].name, "a");
    EXPECT_EQ(components[1].name, "b");
    EXPECT_EQ(components[2].name, "c");
    EXPECT_EQ(components[0].version, 1638ull << 48);
    EXPECT_FALSE(components[0].preferred);
    EXPECT_EQ(components[0].file, "f.bin");
    EXPECT_EQ(components[0].location, "/fw/");
}

TEST_F(FirmwarePackages, BuildsFollowTheVersionRule)
{
    const struct {
        const char* build;
        bool valid;
        quint64 version;
    } cases[] = {
        {"1638", true, 1638ull << 48},
        {"1638b", true, 1638ull << 48},
        {" 1638B ", true, 1638ull << 48},
        {"1638.0.0.0", true, 1638ull << 48},
        {"1.2.3.4", true, 0x0001000200030004ull},
        {"1.2", true, 0x0001000200000000ull},
        // A number past 16 bits never reaches its neighbour's.
        {"70000.4294967296", true, 0xFFFFFFFF00000000ull},
        {"1638-1", false, 0},
        {"b1638", false, 0},
        {"", false, 0},
        {"1.2.3.4.5", false, 0},
        {"1638bb", false, 0},
    };
    for (const auto& c : cases) {
        quint64 version = 0;
        EXPECT_EQ(KVQFirmwareSupport::parseVersion(c.build, version), c.valid) << c.build;
        if (c.valid) {
            EXPECT_EQ(version, c.version) << c.build;
        }
        EXPECT_EQ(read(manifest(component("x", "1") + component("y", c.build))),
                  c.valid ? KVQFirmwareSupport::PackageFits : KVQFirmwareSupport::MalformedPackage)
            << c.build;
    }

    // A missing build, or a minimum with a letter after its digits, spoils the whole list.
    FirmwareComponentList components;
    EXPECT_EQ(read(manifest(component("x", "1") + "<component name='y'><file name='f'/></component>"), components),
              KVQFirmwareSupport::MalformedPackage);
    EXPECT_TRUE(components.empty());
    EXPECT_EQ(read(manifest(component("y", "1", "require_min='12a'"))), KVQFirmwareSupport::MalformedPackage);
    ASSERT_EQ(read(manifest(component("y", "1", "require_min='1444'")), components), KVQFirmwareSupport::PackageFits);
    EXPECT_EQ(components[0].requireMin, 1444);
}

TEST_F(FirmwarePackages, FilesAndLocationsAreTakenAsTheyStand)
{
    FirmwareComponentList components;
    ASSERT_EQ(read(manifest(component("nofile", "1", QString(), QString()) +
                            component("nolocation", "2", QString(), "<file name='a.bin'/>") +
                            component("emptylocation", "3", QString(), "<file name='../../b.bin' location=''/>")),
                   components),
              KVQFirmwareSupport::PackageFits);
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(components[0].name, "nolocation");
    EXPECT_TRUE(components[0].location.isNull());
    EXPECT_EQ(components[1].name, "emptylocation");
    EXPECT_FALSE(components[1].location.isNull());
    EXPECT_TRUE(components[1].location.isEmpty());
    // An entry name, never a path of this machine.
    EXPECT_EQ(components[1].file, "../../b.bin");
}

TEST_F(FirmwarePackages, ComponentBuildsAreCheckedOnceTheProductFits)
{
    const QString bare = writeManifest("<product name='KVQ' model='3547'/>", "bare.zokfw");
    EXPECT_TRUE(KVQFirmwareSupport::packageHasComponentBuild(bare, model, number, "dsp", 0));
    EXPECT_FALSE(KVQFirmwareSupport::packageHasComponentBuild(bare, model, number, "dsp", 1));
    EXPECT_FALSE(KVQFirmwareSupport::packageHasComponentBuild(bare, model, 3549, "dsp", 0));

    // The first package's first scope, whatever their names.
    const QString path = writeManifest("<product name='KVQ' model='3547'><package name='any'><scope name='any'>" +
                                           component("dsp", "1650b") + component("dsp", "1800") +
                                           component("bad", "x1") + "</scope></package></product>",
                                       "builds.zokfw");
    EXPECT_TRUE(KVQFirmwareSupport::packageHasComponentBuild(path, model, number, "dsp", 1650));
    EXPECT_FALSE(KVQFirmwareSupport::packageHasComponentBuild(path, model, number, "dsp", 1651));
    EXPECT_FALSE(KVQFirmwareSupport::packageHasComponentBuild(path, model, number, "DSP", 1));
    EXPECT_FALSE(KVQFirmwareSupport::packageHasComponentBuild(path, model, number, "bad", 1));
    EXPECT_FALSE(KVQFirmwareSupport::packageHasComponentBuild(path, model, number, "none", 1));
    EXPECT_FALSE(KVQFirmwareSupport::packageHasComponentBuild(writeManifest(manifest(component("dsp", "1800")),
                                                                            "second.zokfw"),
                                                              model, number, "dsp", 1));
}

} // namespace
