#pragma once

#include "panels/ProcWidget.h"

class QLabel;
class QVBoxLayout;

namespace zok::processor_ui {

// The form of a titled box whose rows go into one container.
struct RowBoxForm
{
    QVBoxLayout* verticalLayout_2 = nullptr;
    QLabel* lblTitle = nullptr;
    QWidget* container = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
};

// Bold, 12 points, 10 on a screen below 100 DPI.
QFont panelTitleFont(const QFont& base);

// Builds the form on the widget.
RowBoxForm buildRowBoxForm(QWidget* widget, const char* objectName, const QSize& size, const QString& title,
                           const char* containerName);

// The "Amp" box of a channel's amplifier settings; its rows go into ampControls.
class AmpWidget : public ProcWidget
{
    Q_OBJECT

public:
    explicit AmpWidget(QWidget* parent = nullptr);

    QVBoxLayout* verticalLayout_2 = nullptr;
    QLabel* lblTitle = nullptr;
    QWidget* ampControls = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
};

// The "Limiter" box of a channel's limiter; its rows go into limiterControls.
class LimiterWidget : public ProcWidget
{
    Q_OBJECT

public:
    explicit LimiterWidget(QWidget* parent = nullptr);

    QVBoxLayout* verticalLayout_2 = nullptr;
    QLabel* lblTitle = nullptr;
    QWidget* limiterControls = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
};

} // namespace zok::processor_ui
