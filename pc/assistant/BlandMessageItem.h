#pragma once

#include <QGraphicsRectItem>
#include <QObject>
#include <QString>

namespace zok {

// A message laid over the lower part of the view.
class BlandMessageItem : public QObject, public QGraphicsRectItem
{
    Q_OBJECT

public:
    BlandMessageItem();

    QString text() const { return text_; }
    void setText(const QString& text);
    static QColor textColour() { return QColor(209, 165, 11); }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QString text_;
};

} // namespace zok
