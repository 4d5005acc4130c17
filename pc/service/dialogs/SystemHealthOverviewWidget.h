#pragma once

#include "service/dialogs/HealthWidget.h"

#include <juce_events/juce_events.h>

class QLabel;
class QPushButton;

namespace zok {

// The tile of the whole system: its colour, and the healed icon once something was
// excluded.
class SystemHealthIndicatorWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SystemHealthIndicatorWidget(QWidget* parent);

    // Each repaints when the value changes.
    void setHealth(float value);
    void setWarningsHidden(bool hidden);
    void setHealedIconVisible(bool visible);
    float health() const { return health_; }
    bool warningsHidden() const { return warningsHidden_; }
    bool healedIconShown() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float health_ = 0.0f;
    QLabel* healedIcon;
    bool warningsHidden_ = false;
};

// The top of the System Health dialog: the tile, the title, the one-line status,
// the heal button and the rows that say some modules do not answer or that the
// monitor mode keeps the system from being healed. It follows the "monitorMode"
// setting while it is shown.
class SystemHealthOverviewWidget : public QWidget, public HealthStateChangeNotify, public juce::ChangeListener
{
    Q_OBJECT

public:
    explicit SystemHealthOverviewWidget(QWidget* parent);
    ~SystemHealthOverviewWidget() override;

    void setHealth(const SystemHealth& health);
    QString shownStatus() const;
    SystemHealthIndicatorWidget* tile() const { return indicator; }
    QPushButton* healAction() const { return healButton; }
    QWidget* notRespondingWarning() const { return notRespondingRow; }
    QWidget* monitorModeWarning() const { return monitorModeRow; }

    void healthStateChanged(bool below) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    // The status sentence of a model, as the overview and the status bar's health
    // light show it.
    static QString statusText(const SystemHealth& health);

signals:
    void healClicked();

protected:
    QWidget* notifyWidget() override { return this; }

private:
    QWidget* warningRow(const QString& imagePath, const QString& text);

    SystemHealthIndicatorWidget* indicator;
    QLabel* titleLabel;
    QLabel* statusLabel;
    QPushButton* healButton;
    int notRespondingCount = 0;
    QWidget* notRespondingRow;
    QWidget* monitorModeRow;
    bool monitorMode = false;
    // The last shown system health at 0.1 was below 1.
    bool unhealthy = false;
};

} // namespace zok
