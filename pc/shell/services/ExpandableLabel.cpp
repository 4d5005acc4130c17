/*
 * Shows a rich text cut to the label's width with a "More" link, and the whole text wrapped once
 * the link is clicked. Each resize cuts fullText again through refreshText until handleMore turns
 * word wrap on. From then on word wrap marks the label as expanded, and refreshText leaves it
 * alone.
 */
#include "shell/services/ExpandableLabel.h"

#include <QFontMetrics>
#include <QResizeEvent>

namespace {

// Has to match the href written in refreshText, or handleMore ignores the click.
const char* const moreLink = "#m";
const QChar ellipsis(0x2026);

// The cut text without a tag or character reference that the cut split, which
// would otherwise show as raw markup.
QString withoutSplitMarkup(QString elided)
{
    const bool cut = elided.endsWith(ellipsis);
    if (cut)
        elided.chop(1);
    // A last "<" behind the last ">" is an open tag: "Hi <b" becomes "Hi ", and the ellipsis is
    // put back at the end.
    const int tag = elided.lastIndexOf(QLatin1Char('<'));
    if (tag > elided.lastIndexOf(QLatin1Char('>')))
        elided.truncate(tag);
    const int reference = elided.lastIndexOf(QLatin1Char('&'));
    if (reference > elided.lastIndexOf(QLatin1Char(';')))
        elided.truncate(reference);
    return cut ? elided + ellipsis : elided;
}

} // namespace

ExpandableLabel::ExpandableLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    // With external links on, QLabel would open the link itself and not emit linkActivated.
    setOpenExternalLinks(false);
    connect(this, &QLabel::linkActivated, this, &ExpandableLabel::handleMore);
}

void ExpandableLabel::refreshText()
{
    if (wordWrap())
        return;
    const QFontMetrics metrics(font());
    const int available = width() - metrics.boundingRect(QStringLiteral(" More")).width();
    const QString elided = metrics.elidedText(fullText, Qt::ElideRight, available);
    if (elided == fullText) {
        setText(QStringLiteral("<span style=\"color:black;\">%1</span>").arg(fullText));
        return;
    }
    setText(QStringLiteral("<span style=\"color:black;\">") + withoutSplitMarkup(elided)
            + QStringLiteral("</span> <a href=\"#m\">More</a>"));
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
