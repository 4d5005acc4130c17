#pragma once

#include <QObject>

class QScrollArea;

// A side panel's scroll area sized by its content, with a vertical scroll bar
// only when needed: while the bar shows, the area widens by it, so that the bar
// does not cover the content's right edge.
class ScrollBarRoom : public QObject
{
public:
    // Watches the area's vertical scroll bar for as long as the area lives.
    static void keep(QScrollArea* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ScrollBarRoom(QScrollArea* area);

    QScrollArea* area_;
    int minimumWidth_;
};
