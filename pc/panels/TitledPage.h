#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace zok::processor_ui {

// A page of a family's processor window: its bold title over the body that the
// family's panels fill.
class TitledPage : public QWidget
{
    Q_OBJECT

public:
    TitledPage(const QString& title, QWidget* parent);

    QLabel* lblTitle = nullptr;
    QVBoxLayout* body = nullptr;
};

} // namespace zok::processor_ui
