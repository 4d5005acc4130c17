#pragma once

#include <QWidget>

namespace zok::processor_ui {

// One arrow of the Sablink assignments diagram: a shaft with a head pointing right,
// and optionally the vertical line that joins it to the arrows above and below, so
// that consecutive rows draw one bracket from the input to all legs.
class ArrowWidget : public QWidget
{
public:
    explicit ArrowWidget(QWidget* parent = nullptr) : QWidget(parent) {}

    void setLineUp(bool on) { lineUp = on; }
    void setLineDown(bool on) { lineDown = on; }
    bool hasLineUp() const { return lineUp; }
    bool hasLineDown() const { return lineDown; }

    // Where the bracket's vertical line runs, for the widget's width.
    static int bracketColumn(int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool lineUp = false;
    bool lineDown = false;
};

} // namespace zok::processor_ui
