/*
 * Runs the user guide program as a separate process on Markdown sources and judges it by its exit
 * code, its error output and the bytes of the PDF it leaves. The fixture writes a source into a
 * temporary folder, starts the program on it and pulls the drawn texts back out of the PDF, so
 * wording and order can be compared without a PDF library. One test covers the real guide, one
 * wrapping and page footers, and one the sources that must be refused.
 */
#include "gui/UserGuide.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Outcome
{
    // Stays -1 when the program crashes, so a crash matches neither the 0 nor the 1 that the tests
    // expect.
    int exitCode = -1;
    QString errors;
};

class UserGuide : public ::testing::Test
{
protected:
    QString path(const char* name) const { return folder.filePath(QLatin1String(name)); }

    // Truncates a file of the same name, so a test can reuse it. The file is closed on return,
    // which puts the text on disk before the program starts.
    QString write(const char* name, const QByteArray& text) const
    {
        QFile file(path(name));
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return file.fileName();
    }

    Outcome layOut(const QString& source, const QString& target) const
    {
        QProcess program;
        program.start(QStringLiteral(USERGUIDE_APP), {source, target});
        program.waitForFinished(30000);
        return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
                QString::fromLocal8Bit(program.readAllStandardError())};
    }

    // The texts the pages show, in the order they are drawn, their escapes undone.
    static QStringList shownTexts(const QByteArray& pdf)
    {
        // The alternation steps over escaped characters, so an escaped parenthesis inside a text
        // does not end it early.
        static const QRegularExpression shown(QStringLiteral("\\(((?:[^()\\\\]|\\\\.)*)\\) Tj"));
        // Three octal digits are tried before a single character, so \225 is taken whole and
        // becomes code 149 (0x95), while \( becomes a plain parenthesis.
        static const QRegularExpression escape(QStringLiteral("\\\\([0-7]{3}|.)"));
        QStringList texts;
        // Latin-1 maps each byte to one character of the same value, so no byte of the PDF is lost
        // or merged.
        for (auto match = shown.globalMatch(QString::fromLatin1(pdf)); match.hasNext();) {
            const QString text = match.next().captured(1);
            QString plain;
            int last = 0;
            for (auto found = escape.globalMatch(text); found.hasNext();) {
                const auto next = found.next();
                const QString code = next.captured(1);
                plain += text.mid(last, next.capturedStart() - last)
                         + (code.size() == 3 ? QChar(code.toInt(nullptr, 8)) : code.front());
                last = next.capturedEnd();
            }
            texts << plain + text.mid(last);
        }
        return texts;
    }

    // An unreadable file gives an empty array, which then fails the checks on its content.
    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Each test gets its own fixture object and so its own folder, which is deleted with it.
    QTemporaryDir folder;
};

TEST_F(UserGuide, TheShippedGuideIsLaidOutWithItsDateWhereTheProgramReadsIt)
{
    const QString target = path("ZokSonoplexisHelp.pdf");
    const Outcome run = layOut(QStringLiteral(USER_GUIDE_SOURCE), target);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QByteArray pdf = bytesOf(target);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    const QStringList texts = shownTexts(pdf);
    for (const char* heading : {"Sonoplexis user guide", "The main window", "Projects and files", "Reports"})
        EXPECT_TRUE(texts.contains(QLatin1String(heading))) << heading;
    // The newline keeps the page tree's "/Type /Pages" out of the count.
    EXPECT_GE(pdf.count("/Type /Page\n"), 2);
    const QRegularExpression revised(QStringLiteral("Revised (\\d{4}-\\d{2}-\\d{2})\\."));
    // The date comes from the source itself, so a new revision of the guide needs no change here.
    const QString date = revised.match(QString::fromUtf8(bytesOf(QStringLiteral(USER_GUIDE_SOURCE)))).captured(1);
    ASSERT_FALSE(date.isEmpty());
    EXPECT_EQ(latestXmpModifyDate(juce::File(target.toStdString())), date + QStringLiteral("T00:00:00Z"));
}

TEST_F(UserGuide, LongTextIsWrappedInOrderOverNumberedPagesAndMarksAreDropped)
{
    QByteArray text = "# Guide\n\nRevised 2025-03-04.\n\n## Section\n\n";
    QStringList words;
    // Numbered words make a lost, repeated or swapped word show up in the comparison below.
    for (int i = 0; i < 1500; ++i)
        words << QStringLiteral("word%1").arg(i);
    const QString longWord(300, QLatin1Char('x'));
    text += words.join(QLatin1Char(' ')).toLatin1() + " " + longWord.toLatin1()
            + "\n\n- an item with `code`, **bold** and a [link](https://example.org)\n";
    const Outcome run = layOut(write("guide.md", text), path("guide.pdf"));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QByteArray pdf = bytesOf(path("guide.pdf"));
    const int pages = int(pdf.count("/Type /Page\n"));
    EXPECT_GE(pages, 3);

    QStringList lines = shownTexts(pdf);
    // Each page carries the guide's name and its number.
    for (int page = 1; page <= pages; ++page) {
        const int footer = int(lines.indexOf(QStringLiteral("Sonoplexis user guide")));
        ASSERT_GE(footer, 0) << page;
        EXPECT_EQ(lines.value(footer + 1), QString::number(page));
        // The number goes first, because removing the name would shift it. With both gone, the
        // next search finds the following page's footer.
        lines.removeAt(footer + 1);
        lines.removeAt(footer);
    }
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"Guide", "Revised 2025-03-04.", "Section"}));
    EXPECT_EQ(lines.last(), "an item with code, bold and a link");
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("\x95"));
    EXPECT_EQ(lines[lines.size() - 3], longWord);
    // Leaves out three texts at the front and three at the back: of 100 lines, 3 to 96 remain.
    // Joining them with spaces restores the paragraph, since a wrap replaces one space.
    const QStringList paragraph = lines.mid(3, lines.size() - 6);
    EXPECT_GT(paragraph.size(), 40);
    EXPECT_EQ(paragraph.join(QLatin1Char(' ')), words.join(QLatin1Char(' ')));
}

TEST_F(UserGuide, AGuideItCannotLayOutFailsTheBuildAndLeavesNoFile)
{
    const struct
    {
        const char* name;
        QByteArray text;
        const char* said;
    } cases[] = {
        {"untitled", "Revised 2025-03-04.\n\nText.\n", "no \"# \" title"},
        {"undated", "# Guide\n\nText.\n", "no \"Revised YYYY-MM-DD.\" line"},
        {"bad date", "# Guide\n\nRevised 2025-02-30.\n", "is not a date"},
        {"second title", "# Guide\n\nRevised 2025-03-04.\n\n# Again\n", "the title must come first"},
        {"deep heading", "# Guide\n\nRevised 2025-03-04.\n\n#### Deep\n", "headings are known"},
        {"unprintable", "# Guide\n\nRevised 2025-03-04.\n\nAn arrow \xE2\x86\x92 here.\n", "cannot show"},
    };
    for (const auto& entry : cases) {
        const QString target = path("guide.pdf");
        // An earlier output is put in place, so the check below proves that a failed run removes
        // it, not merely that nothing was written.
        write("guide.pdf", "old");
        const Outcome run = layOut(write("guide.md", entry.text), target);
        EXPECT_EQ(run.exitCode, 1) << entry.name;
        EXPECT_TRUE(run.errors.contains(QLatin1String(entry.said))) << entry.name << ": " << run.errors.toStdString();
        EXPECT_FALSE(QFile::exists(target)) << entry.name;
    }
    const Outcome missing = layOut(path("none.md"), path("guide.pdf"));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.errors.contains(QLatin1String("cannot read")));
}

} // namespace
