#pragma once

#include "service/services/SystemHealthModel.h"

#include <QWidget>

class QLabel;

namespace zok {

// The top of the System Health dialog: its title and the one-line status of the
// shown model. This form of it shows the two texts.
class SystemHealthOverviewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SystemHealthOverviewWidget(QWidget* parent);

    void setHealth(const SystemHealthModel& health);
    QString shownStatus() const;

    // The status sentence of a model, as the overview and the status bar's health
    // light show it.
    static QString statusText(const SystemHealthModel& health);

private:
    QLabel* titleLabel;
    QLabel* statusLabel;
};

} // namespace zok
