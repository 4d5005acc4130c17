#include "gui/ExpandableLabel.h"

#include <QRegularExpression>
#include <QResizeEvent>
#include <QTextDocument>
#include <QVector>

#include <cmath>

namespace {

const char* const moreLink = "#m";
const QChar ellipsis(0x2026);
// The longest character reference taken as one; "&" with a longer run is text.
constexpr int longestReference = 12;

// The one-line form of a message: its line breaks become blanks.
QString onOneLine(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    QString line = text;
    return line.replace(lineBreak, QStringLiteral(" "));
}

// Where a rich text may be cut: after each character or character reference it
// shows, never inside a tag or a reference.
QVector<int> cutPoints(const QString& text)
{
    QVector<int> points;
    for (int i = 0; i < text.size();) {
        if (text.at(i) == QLatin1Char('<')) {
            const int end = text.indexOf(QLatin1Char('>'), i);
            if (end > i) {
                i = end + 1;
                continue;
            }
        }
        int next = i + 1;
        if (text.at(i) == QLatin1Char('&')) {
            const int semicolon = text.indexOf(QLatin1Char(';'), i);
            if (semicolon > i && semicolon - i <= longestReference)
                next = semicolon + 1;
        } else if (text.at(i).isHighSurrogate() && next < text.size()) {
            ++next;
        }
        points.append(next);
        i = next;
    }
    return points;
}

// The width the label's text takes when laid out on one line.
int shownWidth(const QString& richText, const QFont& font)
{
    QTextDocument document;
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setHtml(richText);
    return int(std::ceil(document.idealWidth()));
}

QString blackSpan(const QString& text)
{
    return QStringLiteral("<span style=\"color:black;\">%1</span>").arg(text);
}

// Links take the application's link colour, which the dark palette makes too pale
// for the yellow strip: this one is blue in every theme.
const char* const moreAnchor = " <a href=\"#m\" style=\"color:blue;\">More</a>";

} // namespace

ExpandableLabel::ExpandableLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setOpenExternalLinks(false);
    connect(this, &QLabel::linkActivated, this, &ExpandableLabel::handleMore);
}

void ExpandableLabel::refreshText()
{
    if (wordWrap())
        return;
    // Measured as laid out, so that tags take no room and bold runs count bold.
    const QString line = onOneLine(fullText);
    const int available = contentsRect().width();
    const QString whole = blackSpan(line);
    if (shownWidth(whole, font()) <= available) {
        setText(whole);
        return;
    }
    const QVector<int> cuts = cutPoints(line);
    auto shortened = [&](int count) {
        return blackSpan(line.left(count > 0 ? cuts.at(count - 1) : 0) + ellipsis) + QLatin1String(moreAnchor);
    };
    // The most of the text that fits with the ellipsis and the link.
    int low = 0;
    int high = cuts.size();
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (shownWidth(shortened(middle), font()) <= available)
            low = middle;
        else
            high = middle - 1;
    }
    setText(shortened(low));
}

void ExpandableLabel::handleMore(const QString& link)
{
    if (link != QLatin1String(moreLink))
        return;
    setWordWrap(true);
    setText(fullText);
}

void ExpandableLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    refreshText();
}
