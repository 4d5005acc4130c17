#pragma once

#include "gui/Theme.h"
#include "shell/DockWidgetTitle.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QPalette>
#include <QStyle>
#include <QWidget>

#include <gtest/gtest.h>

namespace zok::testing {

// The built-in dark look for the life of the object; the platform's look after.
class DarkLook
{
public:
    DarkLook() : palette_(QApplication::palette()), style_(QApplication::style()->objectName())
    {
        EXPECT_TRUE(theme::loadTheme(QStringLiteral("ZokDark")));
    }
    ~DarkLook()
    {
        QApplication::setStyle(style_);
        QApplication::setPalette(palette_);
        theme::themeApplied = theme::darkTitleBar = theme::darkIconSet = theme::isDark = false;
    }

private:
    QPalette palette_;
    QString style_;
};

// Saves a picture of the widget in the folder SONOPLEXIS_SCREENSHOTS names, if any.
inline void saveShot(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("SONOPLEXIS_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QApplication::processEvents();
    widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The dock with the title bar the main window gives it in a theme of the program.
inline void saveThemedShot(QDockWidget& dock, const QString& name)
{
    const QPalette colours = QApplication::palette();
    dock.setTitleBarWidget(new DockWidgetTitle(dock.windowTitle(), &dock, colours.color(QPalette::WindowText),
                                               colours.color(QPalette::Shadow)));
    saveShot(dock, name);
}

} // namespace zok::testing
