#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

namespace {

// A picture of the widget for a look by eye, written where SONOPLEXIS_SCREENSHOTS
// names a folder; nothing otherwise.
inline void saveShot(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("SONOPLEXIS_SCREENSHOTS");
    if (folder.isEmpty() || !widget)
        return;
    QDir().mkpath(folder);
    widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace
