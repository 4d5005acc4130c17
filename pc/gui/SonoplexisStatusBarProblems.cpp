/*
 * Posted texts live in two maps keyed by a running number, so iterating a map gives the order of
 * posting. Adding a text, or removing a listed one, refreshes the buttons and their tool tip at
 * once. The pop-up builds its HTML from the same maps each time it opens, so the maps are the only
 * state to keep current. No lock guards them, hence the GUI thread rule.
 */
#include "gui/SonoplexisStatusBar.h"

#include "core/TextFunctions.h"
#include "gui/ThemedMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>

namespace {

enum { PopupSymbolSize = 64 };

const char* const errorSymbol = ":/images/errorSymbol.png";
const char* const warningSymbol = ":/images/warningSymbol.png";

// The texts of one list as HTML: a text that begins with a bold headline opens a
// definition list under that headline, and the texts after it with the same
// headline join it.
QString problemEntries(const QMap<int, QString>& problems)
{
    const QString headlineEnd = QStringLiteral("</b>");
    QString html;
    QString headline;
    for (const QString& text : problems) {
        QString body = text;
        const int end = text.indexOf(headlineEnd);
        if (end >= 0) {
            const QString head = text.left(end + headlineEnd.size());
            body = text.mid(end + headlineEnd.size());
            // Only the previous headline is compared, so headlines A, A, B give two lists, while
            // A, B, A give three. The last list is left open here and the caller closes it.
            if (head != headline) {
                html += (headline.isEmpty() ? QStringLiteral("<dl><dt>") : QStringLiteral("</dl><dl><dt>")) + head
                        + QStringLiteral("</dt>");
                headline = head;
            }
        }
        html += QStringLiteral("<dd>") + body + QStringLiteral("</dd>");
    }
    return html;
}

} // namespace

int SonoplexisStatusBar::addError(const QString& text)
{
    // The counter starts at -1 and is raised before use, so the first key is 0. Removal does not
    // lower it, so a removed key is not given to the next text.
    errors.insert(++errorCounter, text);
    updateProblemButtons();
    return errorCounter;
}

int SonoplexisStatusBar::addWarning(const QString& text)
{
    warnings.insert(++warningCounter, text);
    updateProblemButtons();
    return warningCounter;
}

void SonoplexisStatusBar::removeProblem(int kind, int key)
{
    QMap<int, QString>* problems = kind == WarningProblem ? &warnings : (kind == ErrorProblem ? &errors : nullptr);
    // A null map stands for an unknown kind. remove() returns the number of entries removed, so an
    // unlisted key causes no refresh.
    if (problems && problems->remove(key) > 0)
        updateProblemButtons();
}

void SonoplexisStatusBar::updateProblemButtons()
{
    if (errors.isEmpty() && warnings.isEmpty()) {
        errorsButton->hide();
        warningsButton->hide();
        return;
    }
    QString toolTip;
    for (const QString& text : qAsConst(errors))
        toolTip += text + QLatin1Char('\n');
    for (const QString& text : qAsConst(warnings))
        toolTip += text + QLatin1Char('\n');
    toolTip = toolTip.trimmed();
    // Errors decide which button shows, but the tool tip holds both kinds: one error and two
    // warnings give the errors button with three texts.
    QPushButton* shown = errors.isEmpty() ? warningsButton : errorsButton;
    QPushButton* hidden = errors.isEmpty() ? errorsButton : warningsButton;
    shown->setToolTip(toolTip);
    shown->show();
    hidden->hide();
}

void SonoplexisStatusBar::showDetailsPopup()
{
    if (errors.isEmpty() && warnings.isEmpty())
        return;
    QString title;
    QString html;
    if (!errors.isEmpty()) {
        title = tr("Errors");
        html += QStringLiteral("<h3>") + tr("Errors") + QStringLiteral("</h3>") + problemEntries(errors)
                + QStringLiteral("</dl>");
    }
    if (!warnings.isEmpty()) {
        title += title.isEmpty() ? tr("Warnings") : tr(" and Warnings");
        html += QStringLiteral("<h3>") + tr("Warnings") + QStringLiteral("</h3>") + problemEntries(warnings)
                + QStringLiteral("</dl>");
    }
    const QString symbol = QLatin1String(errors.isEmpty() ? warningSymbol : errorSymbol);
    // One arg() call fills both markers in a single pass, so a "%1" inside a posted text stays as
    // written.
    const QString text = QStringLiteral("<span style=\"color:%1;\">%2</span>")
                             .arg(colorToRgbString(QApplication::palette().color(QPalette::WindowText)),
                                  html.trimmed());
    QMessageBox* box = initThemedMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok, this).release();
    // The box is a child of the bar, so the main window's rules for the bar's own
    // buttons would reach its button too; a rule of the button's own wins.
    box->button(QMessageBox::Ok)
        ->setStyleSheet(QStringLiteral("color:%1;padding:4px 16px;")
                            .arg(colorToRgbString(QApplication::palette().color(QPalette::ButtonText))));
    box->setIconPixmap(QPixmap(symbol).scaled(PopupSymbolSize, PopupSymbolSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // With WA_DeleteOnClose set, exec() deletes the box before it returns, so the pointer must not
    // be used after this. That is also why release() took it out of its smart pointer, which would
    // delete it again.
    box->exec();
}
