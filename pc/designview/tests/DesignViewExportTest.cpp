/*
 * Drives the view's screenshot command from the prompt to the file without a user: the fixture's
 * chooser records each request and replies with the path in answer. The tests then examine the
 * written PDF or PNG, or the message box that reports a failed save. The chooser, the dark title
 * bar flag and the recorded window attribute calls outlive a test, so TearDown resets them.
 */
#include "DesignViewFixture.h"

#include "gui/FileDialogs.h"
#include "gui/Theme.h"
#include "win/Dwm.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

class DesignViewExport : public DesignViewTest
{
protected:
    void SetUp() override
    {
        DesignViewTest::SetUp();
        openVenue();
        window->showAndWait();
        setFileDialogChooser([this](const FileDialogRequest& request) {
            asked.push_back(request);
            return answer;
        });
    }

    void TearDown() override
    {
        // The chooser captures this, so it has to go before the fixture object does.
        setFileDialogChooser(nullptr);
        theme::darkTitleBar = false;
        win::clearDwmAttributeCalls();
        DesignViewTest::TearDown();
    }

    // Saves the view under the name in the temporary folder and returns the path.
    QString save(const char* name)
    {
        answer = folder.filePath(QLatin1String(name));
        // The view lives in the test's thread, so the call runs at once and saving is over when
        // this returns.
        QMetaObject::invokeMethod(view, "saveScreenShotToFile");
        return answer;
    }

    QTemporaryDir folder;
    QString answer;
    std::vector<FileDialogRequest> asked;
};

TEST_F(DesignViewExport, APdfNameInAnyCaseWritesOnePageAndAPngTheFramesSize)
{
    const QString pdf = save("VIEW.PDF");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, FileDialogRequest::Save);
    EXPECT_EQ(asked[0].caption, "Save");
    EXPECT_EQ(asked[0].filter, "PNG (*.png);;PDF (*.pdf)");
    EXPECT_EQ(asked[0].parent, view);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The character after Page keeps the page tree's /Type /Pages out of the count.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);

    const QImage png(save("view.png"), "PNG");
    EXPECT_EQ(png.size(), view->size());

    // An empty path stands for a cancelled prompt. It is the third request, after VIEW.PDF and
    // view.png.
    answer.clear();
    QMetaObject::invokeMethod(view, "saveScreenShotToFile");
    EXPECT_EQ(asked.size(), 3u) << "a cancelled prompt writes nothing";
}

TEST_F(DesignViewExport, ASuffixNoWriterKnowsIsReportedWithTheWritersReasonUnderADarkTitleBar)
{
    theme::darkTitleBar = true;
    win::clearDwmAttributeCalls();
    QString shown;
    quintptr boxWindow = 0;
    // The message box blocks save in an event loop of its own, so the step that reads and closes
    // it is queued beforehand and runs inside that loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        boxWindow = quintptr(box->winId());
        EXPECT_EQ(box->parentWidget(), view);
        box->close();
    });
    const QString path = save("view.unknownformat");
    EXPECT_TRUE(shown.startsWith("Unable to save image.\n"));
    EXPECT_GT(shown.size(), QString("Unable to save image.\n").size()) << "the writer's reason follows";
    EXPECT_FALSE(QFile::exists(path));
    const std::vector<win::DwmAttributeCall> calls = win::dwmAttributeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].window, boxWindow);
    EXPECT_EQ(calls[0].attribute, win::dwmUseImmersiveDarkMode);
    EXPECT_EQ(calls[0].value, 1);
}

} // namespace
} // namespace zok::testing
