#pragma once

#include "gui/SonoplexisNotificationArea.h"
#include "service/dialogs/NetworkHealthStatusDialog.h"
#include "service/services/HealthIndicatorInputs.h"
#include "service/services/NetworkHealthStatus.h"
#include "shell/services/ModuleHealthReports.h"
#include "shell/services/ParameterSyncSources.h"

#include <QLabel>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

// The status bar's health light, "networkHealthStatus": a square whose colour sums
// up the health of the reported modules, the acoustic model and the uploaded
// parameters, with a small icon while modules or cells are excluded. It is shown
// only while the network runs for a document with bound arrays; a click opens the
// "System Health" dialog. GUI thread only.
class NetworkHealthStatus : public QWidget, public zok::HealthIndicatorInputs, public zok::ModuleHealthReports
{
    Q_OBJECT

public:
    explicit NetworkHealthStatus(QWidget* parent);

    // What the acoustic-model archive stores, and the flags the main window, the
    // design view and the synchronisation icon set before they call updateHealth.
    zok::NetworkHealthStatus& state() { return state_; }
    const zok::SystemHealth& health() const { return state_.health; }

    int takeReportToken() override { return nextReportToken++; }
    // A status item's report of its module; the caller then runs updateHealth.
    void setReport(int reporterKey, const zok::ModuleHealth& report) override;
    // Takes back the status item's report, refreshing when asked to.
    void removeReport(int reporterKey, bool refresh) override;

    // Recomputes the value and the icon, shows or hides the light, sets its tooltip
    // and repaints; an open dialog gets the new model.
    void updateHealth() override;
    // Refreshes when the value changes.
    void setWarningsHidden(bool hidden);
    void setModelCalculating(bool calculating) override;
    void setFilterSettingsReady(bool ready) override;

    zok::NetworkHealthStatusDialog* healthDialog() const { return dialog; }
    // The colour the light is painted in.
    QColor lightColour() const;

public slots:
    void dialogClosed(int result);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    zok::NetworkHealthStatus state_;
    int nextReportToken = 0;
    // Cleared by Qt as well when the window takes the dialog down with it.
    QPointer<zok::NetworkHealthStatusDialog> dialog;
    QPixmap icon;
};

// The status bar's synchronisation icon, "networkSyncStatus": whether the
// parameters of every reporting source (a module or processor status item) equal
// the document's. It tells the health light it is given whether all health-relevant
// sources are in step, and a click runs the main window's upload of the array parameters.
// Hidden until the network runs for a document with arrays to synchronise.
class NetworkSyncStatus : public QLabel,
                          public SonoplexisNotificationArea::SonoplexisNotificationAreaListener,
                          public zok::ParameterSyncSources
{
    Q_OBJECT
    Q_INTERFACES(SonoplexisNotificationArea::SonoplexisNotificationAreaListener)

public:
    struct SourceState
    {
        bool inSync = false;
        bool excluded = false;
        bool healthRelevant = false;
    };

    explicit NetworkSyncStatus(QWidget* parent);
    ~NetworkSyncStatus() override;

    void setNotificationArea(SonoplexisNotificationArea* area);
    // The light told whether all health-relevant sources are in step; none by default.
    void setHealthLight(NetworkHealthStatus* light) { healthLight = light; }
    bool notificationButtonClicked(int, int) override { return false; }

    // A new source, out of sync and included, under an id never given before.
    int addSource(bool healthRelevant) override;
    void removeSource(int id) override;
    // Nothing for an unknown id or unchanged flags.
    void setSourceState(int id, bool inSync, bool excluded) override;
    const QMap<int, SourceState>& registeredSources() const { return sources; }

    // Each refreshes the icon when the value changes.
    void setShownForDocument(bool shown);
    void setNetworkRunning(bool running);
    void setWarningsHidden(bool hidden);
    bool isShownForDocument() const { return shownForDocument; }
    bool isNetworkRunning() const { return networkRunning; }
    bool areWarningsHidden() const override { return warningsHidden; }

    void updateState();
    // Whether the icon shows "synchronized".
    bool showsSynchronized() const { return synchronizedShown; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int nextSourceId = 0;
    QMap<int, SourceState> sources;
    // The strip may be taken down before the indicator, with the window around both.
    QPointer<SonoplexisNotificationArea> notificationArea;
    QPointer<NetworkHealthStatus> healthLight;
    bool shownForDocument = false;
    bool networkRunning = false;
    bool warningsHidden = false;
    bool synchronizedShown = false;
};
