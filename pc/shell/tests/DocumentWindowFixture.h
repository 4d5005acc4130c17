#pragma once

#include "core/VersionString.h"
#include "core/WorkspaceSettings.h"
#include "gui/FileDialogs.h"
#include "model/Venue.h"
#include "model/tests/TestProcessor.h"
#include "resources/Resources.h"
#include "shell/Sonoplexis.h"
#include "shell/SonoplexisUpdater.h"
#include "shell/tests/EarlierStart.h"
#include "shell/tests/LoopbackFamilies.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {

struct ShownBox
{
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
};

// Answers the message boxes the window shows, in turn with the buttons queued
// (OK, or the first button, when none is left), and keeps what each said.
class MessageBoxes
{
public:
    MessageBoxes()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (paused || !box || box->property("answered").toBool())
                return;
            box->setProperty("answered", true);
            shown.push_back({box->windowTitle(), box->text(), box->standardButtons()});
            // Pictures of the boxes for a look by eye, where SONOPLEXIS_SCREENSHOTS names a folder.
            if (const QString shots = qEnvironmentVariable("SONOPLEXIS_SCREENSHOTS"); !shots.isEmpty())
                box->grab().save(QDir(shots).filePath(box->windowTitle().remove(QLatin1Char('.')) + ".png"));
            const QMessageBox::StandardButton wanted = answers.isEmpty() ? QMessageBox::Ok : answers.takeFirst();
            QAbstractButton* button = box->button(wanted);
            if (!button)
                button = box->buttons().value(0);
            button->click();
        });
        timer.start(5);
    }

    QStringList titles() const
    {
        QStringList list;
        for (const ShownBox& box : shown)
            list << box.title;
        return list;
    }

    QList<QMessageBox::StandardButton> answers;
    QList<ShownBox> shown;
    // While set, a box is left to the test's own answer.
    bool paused = false;

private:
    QTimer timer;
};

// Answers the file prompts with the paths queued, cancelling when none is left.
class FilePrompts
{
public:
    FilePrompts()
    {
        zok::setFileDialogChooser([this](const zok::FileDialogRequest& request) {
            asked.push_back(request);
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
    }
    ~FilePrompts() { zok::setFileDialogChooser(nullptr); }

    QStringList answers;
    QList<zok::FileDialogRequest> asked;
};

inline QByteArray projectBytes(const QByteArray& rootAttributes, const QByteArray& modelText = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<document " + rootAttributes
           + "><model><venue><surface_quad name=\"Floor\" audience=\"1\"><point x=\"0\" y=\"0\" z=\"0\"/>"
             "<point x=\"1000\" y=\"0\" z=\"0\"/><point x=\"1000\" y=\"1000\" z=\"0\"/>"
             "<point x=\"0\" y=\"1000\" z=\"0\"/></surface_quad></venue>"
           + modelText + "</model></document>\n";
}

inline QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Node identities are handed out afresh as a process reads a document, so two saves
// in one process differ in them alone; numbered in the order they appear, the files
// must agree.
inline QByteArray withNodeIdsInOrder(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    const QRegularExpression id(QStringLiteral("id=\"(\\d+)\""));
    QMap<QString, int> numbers;
    QString result;
    int last = 0;
    for (auto match = id.globalMatch(text); match.hasNext();) {
        const auto found = match.next();
        if (!numbers.contains(found.captured(1)))
            numbers.insert(found.captured(1), numbers.size() + 1);
        result += text.mid(last, found.capturedStart() - last)
                  + QStringLiteral("id=\"%1\"").arg(numbers.value(found.captured(1)));
        last = found.capturedEnd();
    }
    return (result + text.mid(last)).toUtf8();
}

inline QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

inline QString setting(const char* key)
{
    return WorkspaceSettings::instance()->value(QLatin1String(key)).toString();
}

// The main window over settings emptied before each test, with a home folder of
// its own so that untitled backups stay inside the test.
class DocumentWindow : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        initSonoplexisResources();
        // The program's start-up gives the application its version.
        QCoreApplication::setApplicationVersion(zok::versionString(4));
    }

    void SetUp() override
    {
        WorkspaceSettings::instance()->settings->clear();
        WorkspaceSettings::instance()->keyMapping->clear();
        rememberEarlierStart();
        previousHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        QDir(home.path()).mkpath(QStringLiteral("Documents"));
        zok::testing::installTestProcessorFactory();
        window = std::make_unique<Sonoplexis>(&updater, QStringList());
        window->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        window.reset();
        zok::setProcessorFactory(nullptr);
        qputenv("HOME", previousHome);
    }

    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }

    QString write(const QString& name, const QByteArray& text)
    {
        QFile file(path(name));
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return path(name);
    }

    // An edit as the user makes one: the venue changes and says so.
    void edit(float temperature = 20.0f)
    {
        zok::Venue* venue = window->currentModel()->venue();
        venue->setTemperature(temperature);
        venue->notifyChanged(false, true);
        QApplication::processEvents();
    }

    // Saves the present document to the file through Save As.
    void saveAs(const QString& file)
    {
        prompts.answers << file;
        ASSERT_TRUE(window->fileSaveAs());
    }

    bool open(const QString& file) { return window->openDocument(juce::File(juce::String(file.toStdString()))); }

    // Presses the button of that name in the archive readiness dialog whenever it
    // opens, and notes whether "Save As..." was enabled then.
    void answerArchiveDialog(const char* button)
    {
        archiveAnswer.disconnect();
        archiveAnswer.setInterval(10);
        QObject::connect(&archiveAnswer, &QTimer::timeout, [this, button] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || dialog->objectName() != QLatin1String("SPLSaveArchiveDialog"))
                return;
            auto* saveAs = dialog->findChild<QAbstractButton*>(QStringLiteral("btnSaveAs"));
            archiveSaveAsEnabled = saveAs && saveAs->isEnabled();
            ++archiveDialogsShown;
            // A disabled button would leave the dialog waiting for ever: cancel instead.
            auto* pressed = dialog->findChild<QAbstractButton*>(QLatin1String(button));
            if (!pressed || !pressed->isEnabled())
                pressed = dialog->findChild<QAbstractButton*>(QStringLiteral("btnCancel"));
            if (pressed)
                pressed->click();
        });
        archiveAnswer.start();
    }

    SonoplexisUpdater updater{zok::productName(), zok::versionString(4)};
    QTemporaryDir folder;
    QTemporaryDir home;
    QByteArray previousHome;
    FilePrompts prompts;
    MessageBoxes boxes;
    std::unique_ptr<Sonoplexis> window;
    QTimer archiveAnswer;
    bool archiveSaveAsEnabled = false;
    int archiveDialogsShown = 0;
};

} // namespace zok::testing
