/*
 * Shows log entries in a dialog and sums them up on a status button of the parent window. When the
 * timer fires, timerEvent() fetches the waiting lines with takeLines(), and appendEntry() writes
 * and counts them inside one edit block. The counts by kind, the logging switch and the state of
 * the Dante worker decide the button's text and colour, so clearing, muting and the start and stop
 * callbacks refresh it. Line colours come from a table shared by the process, and
 * setHideWarnings() finds the text to recolour by them.
 */
#include "network/NetworkLogWindow.h"

#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteManager.h"
#include "devices/haverstrand/HaverstrandLog.h"
#include "gui/Theme.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace zok {

namespace {

enum ColourSet { Shown = 0, Muted = 1 };

// One table for every log window of the process, indexed by set and kind; a
// window built while a colour theme is in force recomputes it from the theme.
QColor lineColours[2][NetworkLogWindow::kindCount] = {
    {Qt::black, QColor(255, 0, 0), QColor(0, 0, 255)},
    {Qt::black, QColor(128, 128, 128), QColor(169, 169, 169)},
};

void recomputeColours(const QColor& base)
{
    // The weights add up to 32, so 4096 stands for a weighted mean of 128. A grey of 100 gives
    // 3200 and counts as dark text, one of 200 gives 6400 and counts as light.
    const bool darkText = 11 * base.red() + 16 * base.green() + 5 * base.blue() < 4096;
    if (darkText) {
        lineColours[Shown][1] = QColor(255, 0, 0);
        lineColours[Shown][2] = QColor(0, 0, 255);
        lineColours[Muted][1] = base.lighter(200);
        lineColours[Muted][2] = base.lighter(150);
    } else {
        lineColours[Shown][1] = QColor(255, 0, 0).lighter(150);
        lineColours[Shown][2] = QColor(0, 0, 255).lighter(150);
        lineColours[Muted][1] = base.darker(200);
        lineColours[Muted][2] = base.darker(150);
    }
    // Ordinary text has the same colour in both sets, so setHideWarnings() need not touch it.
    lineColours[Shown][0] = base;
    lineColours[Muted][0] = base;
}

QString rgbText(const QColor& colour)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

bool danteLayerRunning()
{
    const DanteManager* manager = DanteManager::existingInstance();
    return manager && manager->isWorkerRunning();
}

} // namespace

NetworkLogWindow::NetworkLogTextEdit::NetworkLogTextEdit(NetworkLogWindow* window)
    : QPlainTextEdit(window), window_(window)
{
    setFont(QFont(QStringLiteral("Courier New")));
    setReadOnly(true);
    setUndoRedoEnabled(false);
    // Beyond this many lines the document drops the oldest, which bounds the memory of a long
    // session.
    setMaximumBlockCount(maxShownLines);
}

// The caller owns the menu and deletes it; the Clear action is its child and goes with it.
// value(0) gives null for an empty menu, and insertAction() then appends.
QMenu* NetworkLogWindow::NetworkLogTextEdit::createLogContextMenu()
{
    QMenu* menu = createStandardContextMenu();
    auto* clear = new QAction(tr("Clear"), menu);
    connect(clear, &QAction::triggered, window_, &NetworkLogWindow::clearLog);
    QAction* first = menu->actions().value(0);
    menu->insertAction(first, clear);
    menu->insertSeparator(first);
    return menu;
}

void NetworkLogWindow::NetworkLogTextEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createLogContextMenu();
    menu->exec(event->globalPos());
    delete menu;
}

NetworkLogWindow::NetworkLogWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NetworkLogWindow"));
    if (theme::themeApplied)
        recomputeColours(palette().color(QPalette::WindowText));
    setWindowTitle(tr("Network Log"));
    text_ = new NetworkLogTextEdit(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_);
    if (DanteManager* manager = DanteManager::instance())
        manager->addListener(this);
    resize(640, 480);
    // A parent without a button of this name gives null, and updateStatusButton() then does
    // nothing.
    if (parent)
        statusButton_ = parent->findChild<QPushButton*>(QStringLiteral("NetworkStatus"));
    timerId_ = startTimer(drainIntervalMs);
}

NetworkLogWindow::~NetworkLogWindow()
{
    killTimer(timerId_);
    if (DanteManager* manager = DanteManager::existingInstance())
        manager->removeListener(this);
}

// Keeps an entry on one line: control characters other than tab, and Unicode line and paragraph
// separators, each become U+FFFD. The only line break is then the one appendEntry() adds; a line
// feed inside the text would otherwise start a line without a time stamp.
QString NetworkLogWindow::shownText(const QString& text)
{
    QString shown = haverstrandLogText(text);
    for (QChar& c : shown) {
        const QChar::Category category = c.category();
        if ((category == QChar::Other_Control && c != QLatin1Char('\t')) || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            c = QChar::ReplacementCharacter;
    }
    return shown;
}

QColor NetworkLogWindow::lineColour(int kind) const
{
    if (kind < 0 || kind >= kindCount)
        return Qt::black;
    return lineColours[hideWarnings_ ? Muted : Shown][kind];
}

void NetworkLogWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timerId_)
        return;
    const QVector<Line> lines = takeLines();
    // With nothing waiting, the reader's selection and scroll position are left alone; otherwise
    // the view jumps to the end.
    if (lines.isEmpty())
        return;
    QTextCursor cursor = text_->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    for (const Line& line : lines)
        appendEntry(cursor, line);
    cursor.endEditBlock();
    text_->setTextCursor(cursor);
    text_->ensureCursorVisible();
}

// Internal lines are dropped uncounted while logging is off. The other kinds are written and
// counted either way, though the button is refreshed here only with logging on.
void NetworkLogWindow::appendEntry(QTextCursor& cursor, const Line& line)
{
    const bool logging = isLoggingEnabled();
    if (line.kind == Internal && !logging)
        return;
    ++counts_[line.kind];
    if (logging)
        updateStatusButton();
    QTextCharFormat format;
    format.setForeground(lineColour(line.kind));
    // The stamp is the time of writing, not of the log() call. Both values go in with one arg(),
    // so a "%2" in the text is not replaced.
    const QString stamped = QStringLiteral("%1 : %2\n")
                                .arg(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat),
                                     shownText(line.text));
    cursor.insertText(stamped, format);
}

void NetworkLogWindow::clearLog()
{
    text_->clear();
    counts_.clear();
    updateStatusButton();
}

void NetworkLogWindow::updateStatusButton()
{
    if (!statusButton_)
        return;
    QString label = tr("Offline");
    QString colourText;
    const QColor windowText = palette().color(QPalette::WindowText);
    if (hideWarnings_) {
        colourText = theme::themeApplied ? rgbText(windowText) : QStringLiteral("rgb(48,48,48)");
    } else if (danteLayerRunning()) {
        QColor colour = Qt::black;
        // The later tests overwrite the colour, so the gravest kind present wins: 3 normal, 2
        // internal and 1 error entry end in red with a total of 3 + 2 + 1 = 6. Green means logging
        // without any entry.
        if (isLoggingEnabled()) {
            colour = Qt::green;
            int total = 0;
            if (count(Normal) > 0) {
                colour = Qt::black;
                total = count(Normal);
            }
            if (count(Internal) > 0) {
                colour = Qt::blue;
                total += count(Internal);
            }
            if (count(Error) > 0) {
                colour = Qt::red;
                total += count(Error);
            }
            label = tr("Online - %1").arg(tr("%1 msgs").arg(total));
        } else {
            label = tr("Online");
        }
        if (theme::themeApplied)
            colour = colour == QColor(Qt::black) ? windowText : colour.lighter(150);
        colourText = rgbText(colour);
    }
    statusButton_->setText(label);
    statusButton_->setStyleSheet(QStringLiteral("color:%1;").arg(colourText));
}

void NetworkLogWindow::setHideWarnings(bool hidden)
{
    if (hidden == hideWarnings_)
        return;
    hideWarnings_ = hidden;
    updateStatusButton();
    // Muting folds errors and diagnostics into one grey; showing again makes that grey red.
    QMap<QRgb, QColor> recolour;
    if (hidden) {
        recolour.insert(lineColours[Shown][Error].rgba(), lineColours[Muted][Error]);
        recolour.insert(lineColours[Shown][Internal].rgba(), lineColours[Muted][Error]);
    } else {
        recolour.insert(lineColours[Muted][Error].rgba(), lineColours[Shown][Error]);
        recolour.insert(lineColours[Muted][Internal].rgba(), lineColours[Shown][Internal]);
    }
    QTextDocument* document = text_->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.length() <= 1)
            continue;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            if (!piece.isValid())
                continue;
            // Text is recognised by its present colour, as the kind of a line is not stored with
            // it; a colour missing from the map is left as it is.
            const auto found = recolour.constFind(piece.charFormat().foreground().color().rgba());
            if (found == recolour.constEnd())
                continue;
            QTextCursor cursor(document);
            cursor.setPosition(piece.position());
            cursor.setPosition(piece.position() + piece.length(), QTextCursor::KeepAnchor);
            // Only the foreground is set, so merging leaves the rest of the format as it was.
            QTextCharFormat format;
            format.setForeground(found.value());
            cursor.mergeCharFormat(format);
        }
    }
}

void NetworkLogWindow::danteStopped()
{
    updateStatusButton();
}

void NetworkLogWindow::danteStarted()
{
    // The counts begin again with each start of the Dante layer, and clearLog() also refreshes the
    // button.
    clearLog();
}

void NetworkLogWindow::danteError(const char* text)
{
    // fromUtf8() copies, so text need only last for this call.
    log(QString::fromUtf8(text), Error);
}

} // namespace zok
