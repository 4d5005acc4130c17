#include "win/ShellExecute.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ShellOpen, RecordsExistingFilesOnlyWhileTheRecorderLives)
{
    QTemporaryDir folder;
    const QString report = folder.filePath("report.pdf");
    {
        QFile file(report);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    {
        win::ShellOpenRecorder recorder;
        EXPECT_TRUE(win::shellOpen(report));
        // As the shell does, a missing file starts nothing.
        EXPECT_FALSE(win::shellOpen(folder.filePath("missing.pdf")));
        EXPECT_FALSE(win::shellOpen(QString()));
        EXPECT_EQ(recorder.paths(), QStringList{report});
    }
    // Once the recorder is gone the desktop's opener is back; a missing file still
    // never reaches it.
    EXPECT_FALSE(win::shellOpen(folder.filePath("missing.pdf")));
}

} // namespace
