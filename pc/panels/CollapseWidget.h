#pragma once

#include <QWidget>

class QLabel;

namespace zok::processor_ui {

class MinMaxButton;

// A titled frame whose content the chevron button shows or hides; it starts closed.
class CollapseWidget : public QWidget
{
    Q_OBJECT

public:
    // The content may be null; the layout takes it over.
    CollapseWidget(const QString& title, QWidget* content);

    MinMaxButton* button() const { return toggle; }

public slots:
    // The button checked shows the content: the down chevron goes with an open frame.
    void onMinimizeFrame(bool minimize);

private:
    QLabel* titleLabel = nullptr;
    QWidget* content = nullptr;
    MinMaxButton* toggle = nullptr;
};

} // namespace zok::processor_ui
