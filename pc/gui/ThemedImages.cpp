/*
 * Image names used by the views are turned into resource paths here. A table maps a name to a
 * light and a dark file, and darkIconSet picks one at each call, so a path or icon fetched before
 * the theme is loaded does not follow it later. Names outside the table become plain files in the
 * image folder. Check-box images go by screen resolution alone and ignore the icon set.
 */
#include "gui/Theme.h"

#include "core/ShellState.h"

#include <QFile>
#include <QMap>
#include <utility>

namespace theme {

namespace {

enum { SmallCheckboxDpiLimit = 120, SmallCheckboxSize = 13, LargeCheckboxSize = 20 };

using ImageVariants = std::pair<QString, QString>;

// Image name to its light and dark file, built on first use.
const QMap<QString, ImageVariants>& themedImages()
{
    // A local static is initialised once, even if several threads ask first. Both variants are
    // stored, so the table does not depend on when the theme is loaded.
    static const QMap<QString, ImageVariants> table = [] {
        // Most images come as "<name>-black.png" and "<name>-white.png".
        static const char* const paired[] = {
            "add-surface", "airloss", "arrow-down-left", "arrow-up-left", "back", "cancel-circle", "center-view",
            "chain-link", "circle-open-thick", "clockwise", "close", "design-view", "down-arrow", "export",
            "eye-off-outline", "eye-outline", "file-new", "file-save", "folder-open", "forward", "harrows",
            "headphones", "hide-all-surfaces", "hide-all-NA-surfaces", "input-box-arrow", "line-in", "login",
            "logout", "mic-spl", "network-LAN", "network-WIFI", "network-view", "output-box-arrow",
            "remove-all-mics", "screenShot", "select-window", "spl", "unsolo-all", "varrows",
            "zoom-in", "zoom-out", "cclockwise",
        };
        // Names whose files do not follow the pattern, or that borrow another image: "redo" shows
        // the "clockwise" files. An image that suits both looks lists the same file twice, because
        // both columns must be filled.
        static const char* const others[][3] = {
            {"acoustic-view", "headphones-black.png", "headphones-white.png"},
            {"add-object", "add-object.png", "add-object.png"},
            {"check-thick-green", "check-thick-green.png", "check-thick-green.png"},
            {"close-thick-red", "close-thick-red.png", "close-thick-red.png"},
            {"copy", "copy.png", "copy.png"},
            {"delete", "close-thick-red.png", "close-thick-red.png"},
            {"edit", "pencil.png", "pencil.png"},
            {"file-open", "folder-open-black.png", "folder-open-white.png"},
            {"file-save-as", "file-save-black.png", "file-save-white.png"},
            {"free-view", "xyz.png", "xyz-white.png"},
            {"front-view", "yz.png", "yz-white.png"},
            {"health", "health.png", "health.png"},
            {"lock", "lock-outline-black.png", "lock-outline-white.png"},
            {"not-synchronized", "not-synchronized.png", "not-synchronized.png"},
            {"power-off", "power-off.png", "power-off.png"},
            {"power-on", "power-on.png", "power-on.png"},
            {"redo", "clockwise-black.png", "clockwise-white.png"},
            {"side-view", "xz_side.png", "xz_side-white.png"},
            {"slice-view", "xz_slice.png", "xz_slice-white.png"},
            {"synchronized", "synchronized.png", "synchronized.png"},
            {"top-view", "xy.png", "xy-white.png"},
            {"undo", "cclockwise-black.png", "cclockwise-white.png"},
            {"unlock", "lock-open-outline-black.png", "lock-open-outline-white.png"},
            {"xyz", "xyz.png", "xyz-white.png"},
        };
        QMap<QString, ImageVariants> images;
        for (const char* name : paired) {
            const QString base = QLatin1String(name);
            images.insert(base, {base + QLatin1String("-black.png"), base + QLatin1String("-white.png")});
        }
        // Inserted second, so an entry here would replace a paired one of the same name.
        for (const auto& entry : others)
            images.insert(QLatin1String(entry[0]), {QLatin1String(entry[1]), QLatin1String(entry[2])});
        return images;
    }();
    return table;
}

} // namespace

QString imagePath(const QString& name)
{
    if (name.isEmpty())
        return QString();
    if (name.startsWith(QLatin1Char(':')))
        return name;
    const QString folder = QStringLiteral(":/images/");
    const auto themed = themedImages().constFind(name);
    // With the dark icon set "back" gives ":/images/back-white.png". The keys carry no ".png", so
    // "back-black.png" misses the table and names that one file whatever the theme.
    if (themed != themedImages().constEnd())
        return folder + (darkIconSet ? themed->second : themed->first);
    if (name.endsWith(QLatin1String(".png")))
        return folder + name;
    return folder + name + QLatin1String(".png");
}

QIcon icon(const QString& name)
{
    const QString path = imagePath(name);
    // A QIcon made from a missing file is not null, so the file is checked first. An empty name
    // gives an empty path and therefore an empty icon.
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QString checkboxImagePath(const QString& name)
{
    // At 96 DPI a name "on" gives ":/images/checkbox/on-s13.png", at 120 DPI "on-s20.png". Whether
    // the file exists is not checked.
    const int size = screenLogicalDpi < SmallCheckboxDpiLimit ? SmallCheckboxSize : LargeCheckboxSize;
    return QStringLiteral(":/images/checkbox/%1-s%2.png").arg(name).arg(size);
}

} // namespace theme
