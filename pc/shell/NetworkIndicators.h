#pragma once

#include "shell/services/NetworkHealthStatus.h"
#include "shell/services/SonoplexisNotificationArea.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

// The status bar's health light, "networkHealthStatus": a square that sums up the
// health of the reported modules. It holds the health state the acoustic-model
// archive stores and shows itself only while the network runs for a document with
// bound arrays; this form of it draws the light in the colour of that state.
class NetworkHealthStatus : public QWidget
{
    Q_OBJECT

public:
    explicit NetworkHealthStatus(QWidget* parent);

    zok::NetworkHealthStatus& state() { return state_; }
    // Recomputes the state and shows or hides the light by it.
    void updateHealth();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    zok::NetworkHealthStatus state_;
};

// The status bar's synchronisation icon, "networkSyncStatus": whether the modules'
// parameters equal the document's. Hidden until the network runs; this form of it
// keeps no sources yet.
class NetworkSyncStatus : public QLabel, public SonoplexisNotificationArea::SonoplexisNotificationAreaListener
{
    Q_OBJECT

public:
    explicit NetworkSyncStatus(QWidget* parent);
    ~NetworkSyncStatus() override;

    void setNotificationArea(SonoplexisNotificationArea* area);
    bool notificationButtonClicked(int, int) override { return false; }

private:
    // The strip may be taken down before the indicator, with the window around both.
    QPointer<SonoplexisNotificationArea> notificationArea_;
};
