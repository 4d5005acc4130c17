/*
 * Writes small packages into the settings folder and checks what the library singleton makes of
 * them. The first call of instance() loads the folder, so packages, internal mode and prepared
 * dialog answers have to be in place before it. When that load asks about duplicates it blocks in
 * a modal box, which a timer in DuplicateAnswers reads and clicks. The last test reloads the
 * library while a second thread keeps reading from it. After each test the instance and the
 * packages are removed.
 */
#include "definitions/DefinitionLibrary.h"
#include "definitions/GeometricData.h"
#include "PackageFixture.h"

#include "core/WorkspaceSettings.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <tuple>

using namespace zok;

namespace {

// The library loads from this same folder, so a package already lying there would be loaded along
// with a test's own, and the fixture deletes it afterwards too.
QString dataFolder()
{
    return QString::fromStdString(settingsDirectory().getFullPathName().toStdString());
}

QString productXml(const QString& ident, const QString& version = "1.0", const QString& status = "release")
{
    return zok::testing::definitionXml("<ident>" + ident + "</ident>" + zok::testing::boxGeometry(),
                                       QString("status=\"%1\" file_version=\"%2\"").arg(status, version));
}

QString processorXml(const QString& ident)
{
    return zok::testing::definitionXml("<ident>" + ident + "</ident><acoustic_data><type>processor</type></acoustic_data>");
}

// Writing the same file name again replaces the package, which the reload test uses to bring in a
// new version.
void writePackage(const QString& fileName, const QString& xml)
{
    zipkit::testing::writeFile(QDir(dataFolder()).filePath(fileName).toStdString(),
                               zipkit::testing::buildZip({{"definition.xml", xml.toStdString()}}));
}

class Progress : public DefinitionLoadProgress
{
public:
    void setFraction(float fraction) override { fractions.push_back(fraction); }
    std::vector<float> fractions;
};

// Answers every duplicate question with the next answer and keeps the texts shown.
class DuplicateAnswers
{
public:
    // The timer fires inside the event loop of the modal box, while the code that opened it is
    // still waiting. The object must therefore exist before the load starts. In the initializer
    // the moved name is the parameter, not the member.
    explicit DuplicateAnswers(QStringList answers) : answers(std::move(answers))
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { answer(); });
        timer.start(10);
    }

    QStringList texts;
    // Per question: the role of "New", the role of "Current", the fixed width, whether
    // the title bar has no close or help button.
    std::vector<std::tuple<QMessageBox::ButtonRole, QMessageBox::ButtonRole, int, bool>> layouts;

private:
    void answer()
    {
        // Ticks without a matching box do nothing. Once the answers are used up a further box is
        // left open, so a test must prepare enough of them.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->windowTitle() != "Duplicate ZOKDF File Found" || answers.isEmpty())
            return;
        // The text and layout are taken before the click, because the click closes the box.
        texts << box->text();
        QMessageBox::ButtonRole newRole = QMessageBox::InvalidRole;
        QMessageBox::ButtonRole currentRole = QMessageBox::InvalidRole;
        // Whatever button is not "New" is taken for "Current", so the box is expected to have just
        // these two.
        for (QAbstractButton* button : box->buttons())
            (button->text() == "New" ? newRole : currentRole) = box->buttonRole(button);
        const Qt::WindowFlags flags = box->windowFlags();
        // Equal minimum and maximum widths mean a fixed width; -1 stands for a box that can be
        // resized and matches no expected layout.
        layouts.emplace_back(newRole, currentRole, box->minimumWidth() == box->maximumWidth() ? box->width() : -1,
                             flags.testFlag(Qt::CustomizeWindowHint) && !flags.testFlag(Qt::WindowCloseButtonHint)
                                 && !flags.testFlag(Qt::WindowContextHelpButtonHint));
        const QString wanted = answers.takeFirst();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == wanted)
                button->click();
        }
    }

    QStringList answers;
    QTimer timer;
};

// Gives an empty string when the text has another form. The duplicate test would notice, since it
// expects two of these results to differ.
QString shownVersion(const QString& text, const char* side)
{
    const QRegularExpression pattern(QString("<b>%1</b>: [^<]*<br>Version ([^<]*)<br>").arg(side));
    return pattern.match(text).captured(1);
}

class DefinitionLibraryTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The instance goes first, so that the next test's instance() loads again and finds an
        // empty folder.
        DefinitionLibrary::deleteInstance();
        QDir folder(dataFolder());
        for (const QString& file : folder.entryList({"*.zokdf"}, QDir::Files))
            folder.remove(file);
    }
};

// The fallback works one way: X-WP finds X when no such ident exists, but Y does not find Y-WP.
// Both the ident and the suffix are case sensitive.
TEST_F(DefinitionLibraryTest, FindsByExactIdentWithTheWpFallback)
{
    writePackage("x.zokdf", productXml("X"));
    writePackage("y.zokdf", productXml("Y-WP"));
    DefinitionLibrary* library = DefinitionLibrary::instance();
    ASSERT_TRUE(library->isLoaded());
    ASSERT_TRUE(library->findByIdent("X"));
    EXPECT_EQ(library->findByIdent("X-WP"), library->findByIdent("X"));
    EXPECT_EQ(library->findByIdent("x-wp"), nullptr);
    EXPECT_EQ(library->findByIdent("x"), nullptr);
    EXPECT_EQ(library->findByIdent("Y-WP")->ident, "Y-WP");
    EXPECT_EQ(library->findByIdent("Y"), nullptr);
}

TEST_F(DefinitionLibraryTest, LoadWithProgressReportsEachFileAndTheEnd)
{
    // The instance is made before the packages exist, so its first load finds none of them. The
    // unload further down is needed because loading does nothing while the library counts as
    // loaded.
    DefinitionLibrary* library = DefinitionLibrary::instance();
    writePackage("a.zokdf", productXml("A"));
    writePackage("b.zokdf", productXml("B"));
    writePackage("c.zokdf", productXml("C", "1.0", "beta"));
    writePackage("d.zokdf", "not a zip");
    library->unload();
    Progress progress;
    library->loadAllWithProgress(&progress);
    // Four files give steps of a quarter, and the end is reported once more as 1.0. The beta
    // package and the file that is no zip count as steps too, but only A and B become definitions.
    EXPECT_EQ(progress.fractions, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));
    EXPECT_TRUE(library->isLoaded());
    EXPECT_EQ(library->definitions().size(), 2u);

    progress.fractions.clear();
    library->loadAllWithProgress(&progress);
    EXPECT_TRUE(progress.fractions.empty());
}

// Three files with one ident lead to two questions, since each further file is weighed against the
// one kept so far.
TEST_F(DefinitionLibraryTest, InternalModeAsksOncePerExtraDuplicate)
{
    zok::testing::InternalMode internal(true);
    writePackage("first.zokdf", productXml("X", "1.0"));
    writePackage("second.zokdf", productXml("X", "2.0"));
    writePackage("third.zokdf", productXml("X", "3.0"));
    DuplicateAnswers answers({"Current", "New"});
    DefinitionLibrary* library = DefinitionLibrary::instance();

    // An ASSERT, because the lines below index both texts.
    ASSERT_EQ(answers.texts.size(), 2);
    for (const auto& layout : answers.layouts)
        EXPECT_EQ(layout, std::make_tuple(QMessageBox::NoRole, QMessageBox::YesRole, int(dpiScale(720)), true));
    EXPECT_TRUE(answers.texts[0].startsWith("A duplicate ZOKDF file has been found for <b>X</b>"));
    EXPECT_TRUE(answers.texts[0].endsWith("Which file do you want to use?"));
    // The test does not assume which file is read first, so the versions are taken from the
    // questions and not written out here.
    const QString kept = shownVersion(answers.texts[0], "Current");
    // "Current" kept the first one, so the second question shows it again as current.
    EXPECT_EQ(shownVersion(answers.texts[1], "Current"), kept);
    const QString chosen = shownVersion(answers.texts[1], "New");
    EXPECT_NE(chosen, kept);
    ASSERT_TRUE(library->findByIdent("X"));
    EXPECT_EQ(library->findByIdent("X")->file_version, chosen);
}

// Versions compare number by number: 1.10 beats 1.2, although it would sort before it as text, and
// 1.10B does not displace 1.10.
TEST_F(DefinitionLibraryTest, OutsideInternalModeTheNewerVersionWinsWithoutAsking)
{
    writePackage("old.zokdf", productXml("X", "1.2"));
    writePackage("new.zokdf", productXml("X", "1.10"));
    writePackage("beta.zokdf", productXml("X", "1.10B"));
    // The answers are there only so that an unexpected question fails the test and does not leave
    // it waiting.
    DuplicateAnswers answers({"Current", "Current", "Current"});
    DefinitionLibrary* library = DefinitionLibrary::instance();
    EXPECT_TRUE(answers.texts.isEmpty());
    EXPECT_EQ(library->findByIdent("X")->file_version, "1.10");
}

// The two packages differ only in their ident, so the ident alone decides whether a processor is
// accepted.
TEST_F(DefinitionLibraryTest, ProcessorsNeedAProductCode)
{
    writePackage("known.zokdf", processorXml("KV72"));
    writePackage("unknown.zokdf", processorXml("DEMO-PROC"));
    DefinitionLibrary* library = DefinitionLibrary::instance();
    EXPECT_TRUE(library->findByIdent("KV72"));
    EXPECT_FALSE(library->findByIdent("DEMO-PROC"));
}

// A shared pointer taken from the library must stay whole after unload, both for the copy held
// here and for those the reader thread takes in between.
TEST_F(DefinitionLibraryTest, ReloadKeepsWhatAReaderHolds)
{
    writePackage("x.zokdf", productXml("X", "1.0"));
    DefinitionLibrary* library = DefinitionLibrary::instance();
    const std::shared_ptr<const ZokDefinitionFile> held = library->sharedByIdent("X");
    ASSERT_TRUE(held);

    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> wrongReads{0};
    // Each definition the reader takes is read again and again while the reloads go on.
    std::thread reader([&] {
        while (!done) {
            const auto definition = library->sharedByIdent("X");
            // Between unload and loadAll the library may have no X, so an empty pointer is allowed
            // and simply skipped.
            for (int i = 0; definition && i < 100; ++i) {
                const bool whole = definition->ident == "X" && definition->geometricData
                    && definition->geometricData->corners.size() == 8;
                (whole ? reads : wrongReads) += 1;
            }
        }
    });
    // Waits for the first good read, so that the reloads do not finish before the reader has
    // started.
    while (reads == 0)
        std::this_thread::yield();
    writePackage("x.zokdf", productXml("X", "2.0"));
    for (int i = 0; i < 20; ++i) {
        library->unload();
        library->loadAll();
    }
    // At least one more good read has to follow the reloads before the reader is stopped.
    const int readsDuringReloads = reads;
    while (reads == readsDuringReloads)
        std::this_thread::yield();
    // The flag must be set before join, or the reader would loop on and join would not return. No
    // ASSERT stands between starting the thread and this point, as an early return would destroy a
    // thread that is still joinable and end the program.
    done = true;
    reader.join();

    EXPECT_EQ(wrongReads.load(), 0);
    EXPECT_EQ(held->file_version, "1.0");
    EXPECT_EQ(library->findByIdent("X")->file_version, "2.0");
}

} // namespace
