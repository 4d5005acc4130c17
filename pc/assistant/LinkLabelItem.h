#pragma once

#include <QGraphicsRectItem>
#include <QObject>

namespace zok {

// The badge with the number of equalizers linked to the shown one.
class LinkLabelItem : public QObject, public QGraphicsRectItem
{
    Q_OBJECT

public:
    explicit LinkLabelItem(int count);

    int count() const { return count_; }
    void setCount(int count);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    int count_;
};

} // namespace zok
