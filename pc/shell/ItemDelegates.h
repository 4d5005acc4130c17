#pragma once

#include <QString>
#include <QStyledItemDelegate>

// A cell whose display text is shown as rich text through an HTML template with one
// "%1"; a selected cell keeps the active highlight when its view loses the focus.
class RichTextItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    RichTextItemDelegate(QObject* parent, const QString& htmlTemplate);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QString htmlTemplate;
};
