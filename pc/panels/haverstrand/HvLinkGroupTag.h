#pragma once

#include <QString>
#include <QWidget>

namespace zok::processor_ui {

// The number of a channel's link group in a small square badge; hidden while the
// channel is in no group.
class HvLinkGroupTag : public QWidget
{
public:
    HvLinkGroupTag();

    // 0 or less hides the tag.
    void setNumber(int number);
    QString text() const { return text_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace zok::processor_ui
