/*
 * Checks how the files of an installed folder are copied into a user's folder. The tests write
 * files with chosen contents and times into two temporary folders, run the copying and compare
 * bytes and modification times. Which copy wins depends on the kind of file: packages go by
 * version number, sablink files by their revision text and ordinary files by modification time.
 */
#include "shell/DataFileMirror.h"

#include "core/tests/SettingsFixture.h"
#include "devices/processor/services/tests/SablinkFileWriter.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace zok::testing {
namespace {

// A fixed time in whole seconds, so that it reads back equal even where a file system drops
// fractions.
const QDateTime installTime = QDateTime::fromSecsSinceEpoch(1700000000);

class DataFileMirror : public SettingsFixture
{
protected:
    QString installedPath(const QString& name) const { return QDir(installed.path()).filePath(name); }
    QString userPath(const QString& name) const { return QDir(user.path()).filePath(name); }

    // Creates missing folders and replaces a file that is there already. The time is set last,
    // because writing the bytes would move it, and setFileTime needs the file open. ReadWrite
    // opens it without emptying it.
    static QString put(const QString& path, const std::string& bytes, const QDateTime& time)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(writeSablinkFile(path, bytes));
        QFile file(path);
        file.open(QIODevice::ReadWrite);
        file.setFileTime(time, QFileDevice::FileModificationTime);
        return path;
    }

    // A package whose "definition.xml" carries the version; the padding sets its size apart.
    static std::string package(const QString& version, const QString& status = "release", int padding = 0)
    {
        const QString xml = QStringLiteral("<zokdf status=\"%1\" file_version=\"%2\" file_format_version=\"2\"><item>"
                                           "<ident>DEMO</ident><acoustic_data><type>processor</type></acoustic_data>"
                                           "</item></zokdf>")
                                .arg(status, version);
        return zipkit::testing::buildZip({{"definition.xml", xml.toStdString()}, {"pad", std::string(padding, 'x')}});
    }

    // Varies the revision alone, so that nothing else in the contents can decide which copy wins.
    static std::string sablink(const std::string& revision)
    {
        SampleSablink sample;
        sample.revision = revision;
        return sablinkBytes(sample);
    }

    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        // The marker tells a file that cannot be opened from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    static QDateTime timeOf(const QString& path) { return QFileInfo(path).lastModified(); }

    void sync() { syncInstalledDataFiles(installed.path(), user.path()); }

    // Both folders are new for each test, but the cases of a loop share them and overwrite the
    // files of the case before.
    QTemporaryDir installed;
    QTemporaryDir user;
};

TEST_F(DataFileMirror, AFreshUserGetsEveryFileInItsPlace)
{
    put(installedPath("DEMO.zokdf"), package("2.0"), installTime);
    put(installedPath("sablinks/Demo/Cabinet.SBK2"), sablink("A"), installTime);
    put(installedPath("guides/guide.pdf"), "guide", installTime);
    put(installedPath("palette.zokthm"), "Window=#000000", installTime);
    sync();
    for (const char* name : {"DEMO.zokdf", "sablinks/Demo/Cabinet.SBK2", "guides/guide.pdf", "palette.zokthm"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(bytesOf(userPath(name)), bytesOf(installedPath(name)));
        EXPECT_EQ(timeOf(userPath(name)), installTime);
    }
}

TEST_F(DataFileMirror, PackagesGoByTheirVersionsAndTakeTheInstalledTime)
{
    struct Case
    {
        const char* installedVersion;
        const char* userVersion;
        bool replaced;
    };
    // Parts compare as numbers, so 2.10 beats 2.9, and an additional part makes 2.1.0 later than
    // 2.1. An equal version leaves the user's copy in place.
    const Case cases[] = {{"2.1.0", "2.1", true}, {"2.10", "2.9", true}, {"2.0", "3.0", false}, {"2.5", "2.5", false}};
    const QDateTime userTime = installTime.addDays(-3);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.installedVersion) + " over " + c.userVersion);
        const QString source = put(installedPath("DEMO.zokdf"), package(c.installedVersion), installTime);
        // The user's copy differs in size, so that the quick path does not skip it.
        const QString target = put(userPath("DEMO.zokdf"), package(c.userVersion, "release", 40), userTime);
        // Read before the copying, since the target may be overwritten.
        const QByteArray before = bytesOf(target);
        sync();
        EXPECT_EQ(bytesOf(target), c.replaced ? bytesOf(source) : before);
        // The time is taken over even where the bytes stay: the user's 3.0 is kept against 2.0 but
        // moves from three days earlier to the installed time.
        EXPECT_EQ(timeOf(target), installTime);
    }
}

TEST_F(DataFileMirror, APackageNotForReleaseIsMirroredOnlyInInternalMode)
{
    put(installedPath("BETA.zokdf"), package("1.0", "beta"), installTime);
    sync();
    EXPECT_FALSE(QFileInfo::exists(userPath("BETA.zokdf")));
    // The same installed file is skipped by the first run and copied by the second; only this
    // setting differs.
    settings->setValue("internal", true);
    sync();
    EXPECT_EQ(bytesOf(userPath("BETA.zokdf")), bytesOf(installedPath("BETA.zokdf")));
}

TEST_F(DataFileMirror, SablinkFilesGoByTheirVersionTextsInTextOrder)
{
    struct Case
    {
        const char* installedRevision;
        const char* userRevision;
        bool replaced;
    };
    // Revisions compare as text, so 10 comes before 9 and does not replace it, unlike in packages.
    // Case does not count: B replaces a, although its character code is the lower one.
    const Case cases[] = {{"10", "9", false}, {"B", "a", true}, {"a", "B", false}, {"C", "C", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.installedRevision) + " over " + c.userRevision);
        const QString source = put(installedPath("Cabinet.sbk2"), sablink(c.installedRevision), installTime);
        // The user's copy is a day older in all four cases, so the two that stay show that time
        // does not decide here.
        const QString target = put(userPath("Cabinet.sbk2"), sablink(c.userRevision), installTime.addDays(-1));
        const QByteArray before = bytesOf(target);
        sync();
        EXPECT_EQ(bytesOf(target), c.replaced ? bytesOf(source) : before);
    }
}

TEST_F(DataFileMirror, InstalledFilesThatDoNotReadLeaveTheUsersFilesAsTheyWere)
{
    // The variable hides the fixture's method of the same name, which is why the calls name the
    // class.
    const QString package = put(userPath("DEMO.zokdf"), DataFileMirror::package("1.0"), installTime.addDays(-1));
    put(installedPath("DEMO.zokdf"), "PK\x03\x04 not a package", installTime);

    const QString target = put(userPath("Cabinet.sbk2"), sablink("A"), installTime.addDays(-1));
    const QByteArray good = bytesOf(target);
    // Revision Z would win over A, so only the missing half keeps this file from being copied.
    std::string corrupt = sablink("Z");
    corrupt.resize(corrupt.size() / 2);
    put(installedPath("Cabinet.sbk2"), corrupt, installTime);
    sync();
    EXPECT_EQ(bytesOf(target), good);
    EXPECT_EQ(bytesOf(package), QByteArray::fromStdString(DataFileMirror::package("1.0")));
    // The time stays too, unlike with a readable package of a lower version.
    EXPECT_EQ(timeOf(package), installTime.addDays(-1));

    // A pipe is no data file; reading it would wait for a writer.
    ASSERT_EQ(mkfifo(QFile::encodeName(installedPath("pipe.txt")).constData(), 0600), 0);
    // A source that is gone by the time it is read.
    QFile::remove(installedPath("Cabinet.sbk2"));
    // The link points to a file that does not exist, so the name is in the folder but cannot be
    // opened. The earlier file had to be removed first, because link does not replace one.
    ASSERT_TRUE(QFile::link(installedPath("nowhere.sbk2"), installedPath("Cabinet.sbk2")));
    sync();
    EXPECT_EQ(bytesOf(target), good);
    EXPECT_FALSE(QFileInfo::exists(userPath("pipe.txt")));
}

TEST_F(DataFileMirror, OrdinaryFilesGoByTimeAndTheUsersLaterChangeStays)
{
    const QString source = put(installedPath("notes.txt"), "installed", installTime);
    // The user's copy is a minute newer and stays; the second round makes it a minute older, and
    // it is replaced.
    const QString changed = put(userPath("notes.txt"), "mine", installTime.addSecs(60));
    sync();
    EXPECT_EQ(bytesOf(changed), "mine");

    put(userPath("notes.txt"), "old", installTime.addSecs(-60));
    sync();
    EXPECT_EQ(bytesOf(changed), bytesOf(source));
}

TEST_F(DataFileMirror, TheUsersSettingsFileIsNeverMirroredOver)
{
    const QString ownSettings = WorkspaceSettings::instance()->settings->fileName();
    settings->setValue("theme", "ZokDark");
    // Writes the setting to disk, so that the bytes read next are the ones the copying could
    // overwrite.
    settings->sync();
    const QByteArray before = bytesOf(ownSettings);
    const QDir userFolder = QFileInfo(ownSettings).absoluteDir();
    QTemporaryDir machine;
    // Has the name of the user's settings file and a time one day ahead, so the rule for ordinary
    // files alone would let it win.
    put(QDir(machine.path()).filePath(QFileInfo(ownSettings).fileName()), "[General]\ntheme=ZokLight\n",
        QDateTime::currentDateTime().addDays(1));
    syncInstalledDataFiles(machine.path(), userFolder.path());
    EXPECT_EQ(bytesOf(ownSettings), before);
}

} // namespace
} // namespace zok::testing
