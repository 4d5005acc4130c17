#include "definitions/DuplicateDefinitionChoice.h"

#include "definitions/ZokDefinitionFile.h"

#include "core/VersionNumber.h"
#include "core/WorkspaceSettings.h"
#include "gui/ThemedMessageBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include <tuple>

namespace zok {

namespace {

QWidget* mainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget))
            return widget;
    }
    return nullptr;
}

QString fileNameOf(const QString& path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).fileName();
}

// The texts come from the packages; they are shown as written, never as markup.
QString html(const QString& text)
{
    return text.toHtmlEscaped();
}

// A message box sets its own fixed size from its layout each time it is shown or laid
// out again, so the width goes into the layout as a spacer across the whole box.
void fixWidth(QMessageBox& box, int width)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const QMargins margins = grid->contentsMargins();
    grid->addItem(new QSpacerItem(width - margins.left() - margins.right(), 0, QSizePolicy::Fixed,
                                  QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

auto versionKey(const QString& text)
{
    const VersionNumber version = VersionNumber::parse(text);
    return std::make_tuple(version.major, version.minor, version.build, version.revision, int(version.type));
}

} // namespace

bool askUseNewDuplicate(const ZokDefinitionFile& current, const QString& currentPath,
                        const ZokDefinitionFile& candidate, const QString& candidatePath)
{
    // Either answer keeps a package: the box has no close button.
    const std::unique_ptr<QMessageBox> box =
        initThemedMessageBox(mainWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    box->setWindowTitle(QObject::tr("Duplicate ZOKDF File Found"));
    box->setTextFormat(Qt::RichText);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    box->setText(QObject::tr("A duplicate ZOKDF file has been found for <b>%1</b> while reading in definitions.<br><br>"
                            "<b>Current</b>: %2<br>Version %3<br>Status %4<br>Path: %5<br><br>"
                            "<b>New</b>: %6<br>Version %7<br>Status %8<br>Path: %9<br><br>"
                            "Which file do you want to use?")
                    .arg(html(current.ident), html(fileNameOf(currentPath)), html(current.file_version),
                         html(current.status), html(currentPath), html(fileNameOf(candidatePath)),
                         html(candidate.file_version), html(candidate.status), html(candidatePath)));
    QPushButton* useNew = box->addButton(QObject::tr("New"), QMessageBox::NoRole);
    box->addButton(QObject::tr("Current"), QMessageBox::YesRole);
    fixWidth(*box, static_cast<int>(dpiScale(720)));
    box->exec();
    return box->clickedButton() == useNew;
}

bool preferNewDuplicate(const ZokDefinitionFile& current, const ZokDefinitionFile& candidate)
{
    return versionKey(current.file_version) < versionKey(candidate.file_version);
}

} // namespace zok
