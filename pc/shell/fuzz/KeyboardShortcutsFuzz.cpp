// The keyboard-shortcut store as a user may have edited or copied it: the bytes are
// the "KeyMapping" settings file, read into the shortcuts of a menu bar's named
// actions. Every action then holds its shortcuts in the order of their portable
// texts, and an action's shortcuts saved are read back as they were saved.

#include "core/WorkspaceSettings.h"
#include "fuzzreplay/FuzzSettings.h"
#include "shell/KeyboardShortcutStore.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

QStringList portable(const QList<QKeySequence>& shortcuts)
{
    QStringList texts;
    for (const QKeySequence& shortcut : shortcuts)
        texts << shortcut.toString(QKeySequence::PortableText);
    return texts;
}

void prepare()
{
    fuzzreplay::keepSettingsInScratch();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "keyboard-shortcuts-fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

// Actions named as the main window's, with their built-in shortcuts, one of them in
// a submenu; the menu bar's own entries carry none.
QMenuBar& menuBar()
{
    static QMenuBar* bar = [] {
        auto* made = new QMenuBar;
        QMenu* file = made->addMenu(QStringLiteral("File"));
        file->addAction(QStringLiteral("Open"))->setObjectName(QStringLiteral("actionOpen"));
        file->actions().last()->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
        QMenu* edit = made->addMenu(QStringLiteral("Edit"));
        edit->addAction(QStringLiteral("Redo"))->setObjectName(QStringLiteral("actionRedo"));
        edit->actions().last()->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Y")),
                                              QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
        QMenu* view = edit->addMenu(QStringLiteral("View"));
        view->addAction(QStringLiteral("Free view"))->setObjectName(QStringLiteral("actionFreeView"));
        view->addAction(QStringLiteral("Unnamed"))->setShortcut(QKeySequence(QStringLiteral("F2")));
        return made;
    }();
    return *bar;
}

// The settings of each input in a folder of their own: the settings' cache takes a
// file of the same size and time as the one before it for that one.
QString freshSettingsFolder()
{
    static int run = 0;
    static QString previous;
    if (!previous.isEmpty())
        QDir(previous).removeRecursively();
    previous = QString::fromStdString(fuzzreplay::scratchFolder()) + QStringLiteral("/run-%1").arg(++run);
    return previous;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = (prepare(), true);
    (void)prepared;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, freshSettingsFolder());
    WorkspaceSettings::deleteInstance();
    const QString path = WorkspaceSettings::instance()->keyMapping->fileName();
    WorkspaceSettings::deleteInstance();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    require(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    loadKeyboardShortcuts(&menuBar());
    for (const auto& [action, builtIn] : defaultShortcuts()) {
        QList<QKeySequence> sorted = action->shortcuts();
        sortByPortableText(sorted);
        require(portable(sorted) == portable(action->shortcuts()));
        saveKeyboardShortcuts(action, action->shortcuts());
    }
    const std::map<QAction*, QStringList> saved = [] {
        std::map<QAction*, QStringList> texts;
        for (const auto& [action, builtIn] : defaultShortcuts())
            texts[action] = portable(action->shortcuts());
        return texts;
    }();
    loadKeyboardShortcuts(&menuBar());
    for (const auto& [action, texts] : saved)
        require(portable(action->shortcuts()) == texts);
    return 0;
}
