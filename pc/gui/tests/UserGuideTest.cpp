/*
 * Checks latestXmpModifyDate, which searches a PDF's bytes for XMP modify dates, gives the
 * greatest one, and shows a message box when the file is missing.
 */
#include "gui/UserGuide.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(UserGuide, LatestXmpModifyDateIsTheGreatest)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("guide.pdf");
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.7\n<xmp:ModifyDate>2021-03-04T10:00:00Z</xmp:ModifyDate>\n");
    // The newest date straddles the 8096-byte read boundary.
    const QByteArray newest = "<xmp:ModifyDate>2024-11-02T08:15:00Z</xmp:ModifyDate>";
    // So far 63 bytes are written, so 8096 - 63 - 10 gives 8023 bytes of filler and the next tag
    // starts at 8086. Its first ten bytes, up to xmp:Modif, end one block and the rest opens the
    // next.
    pdf.write(QByteArray(8096 - int(pdf.pos()) - 10, 'x'));
    pdf.write(newest);
    // An older date follows the newest, so taking the last one found would fail, and the file ends
    // inside an unfinished tag.
    pdf.write("<xmp:ModifyDate>2023-01-01T00:00:00Z</xmp:ModifyDate><xmp:Modify");
    pdf.close();
    EXPECT_EQ(latestXmpModifyDate(juce::File(path.toStdString())), "2024-11-02T08:15:00Z");

    QFile none(dir.filePath("plain.pdf"));
    ASSERT_TRUE(none.open(QIODevice::WriteOnly));
    none.write("%PDF-1.7 no metadata");
    none.close();
    EXPECT_EQ(latestXmpModifyDate(juce::File(none.fileName().toStdString())), QString());
}

TEST(UserGuide, MissingGuideIsReportedInAMessageBox)
{
    QString title;
    QString text;
    QStringList buttons;
    // The call below blocks in the box, so the timer is armed first. The click comes last because
    // it closes the box and lets the call return.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        text = box->text();
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        box->buttons().first()->click();
    });
    EXPECT_EQ(latestXmpModifyDate(juce::File("/nonexistent/user-guide.pdf")), QString());
    EXPECT_EQ(title, "User Guide cannot be found");
    EXPECT_EQ(text, "The user guide cannot be found.");
    EXPECT_EQ(buttons, QStringList{"Ok"});
}

} // namespace
