#pragma once

#include "shell/tests/ContextMenuFixture.h"
#include "shell/tests/DocumentWindowFixture.h"

#include "core/SelectionManager.h"
#include "model/Model.h"

#include <QAction>
#include <QDialog>
#include <QTemporaryDir>

#include <memory>

namespace zok::testing {

// The main window over emptied settings, on a new document, with the products of
// the context menus' tests and answers queued for its message boxes and file prompts.
class EditCommands : public ContextMenuFixture
{
protected:
    static void SetUpTestSuite()
    {
        ContextMenuFixture::SetUpTestSuite();
        QCoreApplication::setApplicationVersion(zok::versionString(4));
    }

    void SetUp() override
    {
        ContextMenuFixture::SetUp();
        WorkspaceSettings::instance()->settings->clear();
        WorkspaceSettings::instance()->keyMapping->clear();
        rememberEarlierStart();
        previousHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        QDir(home.path()).mkpath(QStringLiteral("Documents"));
        window = std::make_unique<Sonoplexis>(&updater, QStringList());
        window->show();
        QApplication::processEvents();
        window->fileNew();
        document = window->currentModel();
    }

    void TearDown() override
    {
        SelectionManager::instance()->select(nullptr, false);
        window.reset();
        qputenv("HOME", previousHome);
        ContextMenuFixture::TearDown();
    }

    QAction* action(const char* name) const
    {
        auto* found = window->findChild<QAction*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Triggers the window's action with the data, as a menu entry carrying it would.
    void trigger(const char* name, const QVariant& data)
    {
        QAction* command = action(name);
        if (!command)
            return;
        const QVariant before = command->data();
        command->setData(data);
        command->trigger();
        command->setData(before);
    }

    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }

    static void select(std::initializer_list<node::BaseNode*> nodes)
    {
        SelectionManager::instance()->select(nullptr, false);
        for (node::BaseNode* node : nodes)
            SelectionManager::instance()->select(node, true);
    }

    SonoplexisUpdater updater{zok::productName(), zok::versionString(4)};
    QTemporaryDir folder;
    QTemporaryDir home;
    QByteArray previousHome;
    FilePrompts prompts;
    MessageBoxes boxes;
    std::unique_ptr<Sonoplexis> window;
    Model* document = nullptr;
};

} // namespace zok::testing
