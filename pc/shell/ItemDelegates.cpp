/*
 * Draws item view cells whose text is HTML, and works out the room they need. paint lets the style
 * draw everything but the text, then lays a QTextDocument over the place the style reserves for
 * text. sizeHint measures with a document of its own; no state is kept between calls except the
 * template.
 */
#include "shell/ItemDelegates.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>

namespace {

// An option without a widget falls back to the application's style.
QStyle* styleOf(const QStyleOptionViewItem& option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

} // namespace

RichTextItemDelegate::RichTextItemDelegate(QObject* parent, const QString& htmlTemplate)
    : QStyledItemDelegate(parent), htmlTemplate(htmlTemplate)
{
}

void RichTextItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    QStyle* style = styleOf(item);

    QTextDocument document;
    const QVariant value = index.data(Qt::DisplayRole);
    // An invalid or null value leaves the document empty, so the template's fixed parts are not
    // drawn either.
    if (value.isValid() && !value.isNull())
        document.setHtml(htmlTemplate.arg(value.toString()));

    // The style draws only the frame, background and selection; the text is the
    // document's.
    item.text.clear();
    const bool selected = item.state & QStyle::State_Selected;
    // The active highlight is set for all colour groups of the copied option, so the style finds
    // the same colour in a view without focus.
    if (selected)
        item.palette.setColor(QPalette::All, QPalette::Highlight,
                              item.palette.color(QPalette::Active, QPalette::Highlight));
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

    QAbstractTextDocumentLayout::PaintContext context;
    // The document does not take its colour from the item's palette; the selected text colour has
    // to be handed over in the paint context.
    if (selected)
        context.palette.setColor(QPalette::Text, item.palette.color(QPalette::Active, QPalette::HighlightedText));
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
    painter->save();
    painter->translate(textRect.topLeft());
    // The painter's origin has already moved to the text's corner, so the clip is moved back by
    // the same amount: a text rectangle at (40, 60) of 100 by 20 clips to (0, 0) of 100 by 20.
    // Text that is too long thus stays inside its cell.
    painter->setClipRect(textRect.translated(-textRect.topLeft()));
    document.documentLayout()->draw(painter, context);
    painter->restore();
}

QSize RichTextItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    QTextDocument document;
    document.setHtml(item.text);
    // The width must be set before the size is read, as the height depends on where the lines
    // wrap.
    document.setTextWidth(item.rect.width());
    return QSize(int(document.idealWidth()), int(document.size().height()));
}
