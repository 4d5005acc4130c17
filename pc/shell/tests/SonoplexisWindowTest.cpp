#include "shell/Sonoplexis.h"

#include "acoustics/archive/ArchiveEntryWriter.h"
#include "acoustics/archive/ArchiveFormat.h"
#include "core/VersionString.h"
#include "core/WorkspaceSettings.h"
#include "model/Model.h"
#include "model/Surface.h"
#include "model/Venue.h"
#include "resources/Resources.h"
#include "shell/AutoUpdater.h"
#include "shell/SonoplexisUpdater.h"
#include "shell/tests/EarlierStart.h"
#include "testing/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Answers every message box the window shows while it lives, keeping its text.
class MessageBoxAnswerer
{
public:
    MessageBoxAnswerer()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->done(QMessageBox::Discard);
            }
        });
        timer.start(5);
    }

    QStringList texts;

private:
    QTimer timer;
};

// A project whose venue holds one surface of the given name.
QByteArray projectText(const char* surface)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<document docversion=\"2\"><model>"
                      "<node id=\"1\" movementLocked=\"0\"/><venue><node id=\"2\" movementLocked=\"0\"/>"
                      "<surface_quad name=\"")
           + surface
           + "\" audience=\"1\"><node id=\"3\" movementLocked=\"0\"/><point x=\"0\" y=\"0\" z=\"0\"/>"
             "<point x=\"1000\" y=\"0\" z=\"0\"/><point x=\"1000\" y=\"1000\" z=\"0\"/>"
             "<point x=\"0\" y=\"1000\" z=\"0\"/></surface_quad></venue></model></document>\n";
}

QStringList surfaceNames(const zok::Model* model)
{
    QStringList names;
    if (model && model->venue())
        for (const zok::Surface* surface : model->venue()->surfaces())
            names << surface->name();
    return names;
}

// The main window as the program builds it, on settings emptied before each test.
class MainWindow : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { initSonoplexisResources(); }

    void SetUp() override
    {
        WorkspaceSettings::instance()->settings->clear();
        WorkspaceSettings::instance()->keyMapping->clear();
        zok::testing::rememberEarlierStart();
    }

    std::unique_ptr<Sonoplexis> build(const QStringList& files = {})
    {
        auto window = std::make_unique<Sonoplexis>(&updater, files);
        window->show();
        QApplication::processEvents();
        return window;
    }

    void store(const char* key, const QVariant& value)
    {
        WorkspaceSettings::instance()->settings->setValue(QLatin1String(key), value);
    }

    QString write(const char* name, const QByteArray& text)
    {
        const QString path = QDir(folder.path()).filePath(QLatin1String(name));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return path;
    }

    QString writeArchive(const char* name, const char* surface)
    {
        const QString path = QDir(folder.path()).filePath(QLatin1String(name));
        zok::ArchiveEntryWriter archive;
        archive.open(path.toStdString());
        archive.addEntry(zok::archive::writeManifest(), zok::archive::manifestEntry);
        archive.addEntry(projectText(surface).toStdString(), zok::archive::documentEntry);
        archive.close();
        return path;
    }

    SonoplexisUpdater updater{zok::productName(), zok::versionString(4)};
    QTemporaryDir folder;
};

TEST_F(MainWindow, AFirstStartShowsTheUpdateQuestionOverANewDesign)
{
    const auto window = build();

    EXPECT_EQ(window->geometry(), QRect(50, 50, 1148, 836));
    EXPECT_EQ(window->windowTitle(), "Untitled - Zok Sonoplexis");
    EXPECT_EQ(window->workArea()->currentIndex(), 0);
    EXPECT_EQ(window->workArea()->currentWidget(), reinterpret_cast<QWidget*>(window->designView()));
    EXPECT_TRUE(window->workArea()->isVisible());

    auto* message = window->findChild<QLabel*>(QStringLiteral("labelNotificationMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->toolTip(), "Would you like Zok Sonoplexis to periodically check for updates?");
    EXPECT_TRUE(message->text().startsWith("<span style=\"color:black;\">Would you like"));
    EXPECT_NE(window->updatePromptId(), -1);
    QStringList shownButtons;
    for (const char* name : {"pushButtonNotification1", "pushButtonNotification2", "pushButtonNotification3"}) {
        auto* button = window->findChild<QPushButton*>(QLatin1String(name));
        if (button && button->isVisible())
            shownButtons << button->text();
    }
    EXPECT_EQ(shownButtons, (QStringList{"Yes", "No"}));

    EXPECT_TRUE(WorkspaceSettings::instance()->settings->contains(QStringLiteral("globalLock")));
    EXPECT_FALSE(WorkspaceSettings::instance()->settings->value(QStringLiteral("globalLock")).toBool());
    EXPECT_FALSE(window->updateChecker()->isTimerRunning());

    auto* networkStatus = window->findChild<QPushButton*>(QStringLiteral("NetworkStatus"));
    ASSERT_NE(networkStatus, nullptr);
    EXPECT_EQ(networkStatus->text(), "Offline");
    EXPECT_EQ(networkStatus->minimumWidth(), 90);
    EXPECT_TRUE(networkStatus->isVisible());
    auto* sync = window->findChild<QWidget*>(QStringLiteral("networkSyncStatus"));
    ASSERT_NE(sync, nullptr);
    EXPECT_TRUE(sync->isHidden());
    EXPECT_EQ(sync->minimumWidth(), 30);
    EXPECT_EQ(sync->maximumWidth(), 30);
    EXPECT_NE(window->findChild<QWidget*>(QStringLiteral("networkHealthStatus")), nullptr);

    const QList<QDockWidget*> docks = window->findChildren<QDockWidget*>();
    EXPECT_EQ(docks.size(), 6);
    for (const QDockWidget* dock : docks) {
        EXPECT_EQ(dock->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea)
            << dock->objectName().toStdString();
        EXPECT_EQ(dock->features(),
                  QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable)
            << dock->objectName().toStdString();
    }
}

TEST_F(MainWindow, TheFirstUpdateCheckIsDueFiveSecondsAfterTheWindowIsBuilt)
{
    store("checkForUpdates", true);
    const auto window = build();
    EXPECT_TRUE(window->updateChecker()->isTimerRunning());
    EXPECT_EQ(window->updateChecker()->getTimerInterval(), 5000);
}

TEST_F(MainWindow, AnsweringTheUpdateQuestionStoresTheAnswerAndRunsTheCheckerOnYes)
{
    const struct
    {
        const char* button;
        bool check;
    } rows[] = {{"pushButtonNotification1", true}, {"pushButtonNotification2", false}};
    for (const auto& row : rows) {
        WorkspaceSettings::instance()->settings->clear();
        zok::testing::rememberEarlierStart();
        const auto window = build();
        window->findChild<QPushButton*>(QLatin1String(row.button))->click();
        QApplication::processEvents();
        QSettings* stored = WorkspaceSettings::instance()->settings;
        EXPECT_EQ(stored->value(QStringLiteral("checkForUpdates")).toBool(), row.check) << row.button;
        EXPECT_TRUE(stored->value(QStringLiteral("autoUpdatePrompt")).toBool()) << row.button;
        EXPECT_EQ(window->updateChecker()->isTimerRunning(), row.check) << row.button;
        EXPECT_EQ(window->updatePromptId(), -1);
        EXPECT_FALSE(window->findChild<QLabel*>(QStringLiteral("labelNotificationMessage"))->isVisible());
    }
}

TEST_F(MainWindow, StoredWindowPlacementsThatCannotBeRestoredGiveTheDefault)
{
    const QByteArray stored[] = {"", "garbage", QByteArray(64, '\xff'), QByteArray::fromHex("01d9d0cb0009")};
    for (const QByteArray& bytes : stored) {
        store("geometry", bytes);
        store("windowState", bytes);
        const auto window = build();
        EXPECT_EQ(window->geometry(), Sonoplexis::defaultGeometry) << bytes.toHex().constData();
    }
}

TEST_F(MainWindow, TheFirstCommandLineProjectThatOpensWins)
{
    const QString broken = write("broken.zoksonoplexis", "not a project");
    const QString first = write("first.zoksonoplexis", projectText("First"));
    const QString second = write("second.zoksonoplexis", projectText("Second"));
    MessageBoxAnswerer answerer;
    const auto window = build({broken, first, second});

    EXPECT_EQ(surfaceNames(window->currentModel()), QStringList{"First"});
    EXPECT_EQ(QString::fromStdString(window->currentDocumentFile().getFullPathName().toStdString()), first);
    EXPECT_EQ(window->windowTitle(), "first.zoksonoplexis - Zok Sonoplexis");
    ASSERT_EQ(answerer.texts.size(), 1);
    EXPECT_TRUE(answerer.texts.front().contains("Unable to read \"broken\"")) << answerer.texts.front().toStdString();
}

TEST_F(MainWindow, OneAcousticModelArchiveAloneIsImported)
{
    const QString archive = writeArchive("hall.ZOKCAB", "Archived");
    MessageBoxAnswerer answerer;
    const auto window = build({archive});
    EXPECT_TRUE(zok::testing::runEventLoopUntil(
        [&] { return surfaceNames(window->currentModel()) == QStringList{"Archived"}; }, 5000));
    EXPECT_TRUE(answerer.texts.isEmpty()) << answerer.texts.join("\n").toStdString();
}

TEST_F(MainWindow, AnArchiveBesideAProjectIsTriedAsADocument)
{
    const QString archive = writeArchive("hall.zokcab", "Archived");
    const QString project = write("show.zoksonoplexis", projectText("Show"));
    MessageBoxAnswerer answerer;
    const auto window = build({archive, project});
    EXPECT_EQ(surfaceNames(window->currentModel()), QStringList{"Show"});
    ASSERT_EQ(answerer.texts.size(), 1);
    EXPECT_TRUE(answerer.texts.front().contains("Unable to read \"hall\"")) << answerer.texts.front().toStdString();
}

} // namespace
