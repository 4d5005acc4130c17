#pragma once

#include <juce_events/juce_events.h>

#include <QObject>
#include <QPointF>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <vector>

// The program's one settings object: the main INI store of every option and the
// "KeyMapping" store of the user's keyboard shortcuts. A change of the main store is
// broadcast once, asynchronously on the GUI thread, to every juce::ChangeListener.
class WorkspaceSettings : public QObject, public juce::ChangeBroadcaster
{
public:
    static WorkspaceSettings* instance();
    // Start-up's counterpart deletes the object after the main window.
    static void deleteInstance();
    // The object when one exists; never creates it.
    static WorkspaceSettings* existingInstance();

    ~WorkspaceSettings() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The stored value of a key of the main store, or its default (defaultValue) when
    // the key is missing or its stored text does not read as the default's type.
    QVariant value(const QString& key) const;

    // The default of a key of the main store; an invalid QVariant for keys read
    // without a default (they read as false, 0, an empty text or an empty list).
    static QVariant defaultValue(const QString& key);

    QSettings* settings = nullptr;
    QSettings* keyMapping = nullptr;

private:
    explicit WorkspaceSettings(QObject* parent);
};

bool isMetric();
bool isInternalMode();
int loggingLevel();
bool isLoggingEnabled();
bool isBetaModeEnabled();
// True when the text is the beta access code of this program version, in any case.
bool checkBetaModeCode(const QString& code);
bool isDebugDeviceListEnabled();

juce::File settingsDirectory();
juce::File systemSettingsDirectory();

std::vector<unsigned> parseVersionNumbers(const QString& version);
// Positive when the second version is the newer one, 0 when both are equal.
int compareVersions(const QString& first, const QString& second);

double dpiScale(double value);
int dpiScaleRounded(double value);
QPointF scalePointToScreen(const QPointF& point);
QPointF scalePointFromScreen(const QPointF& point);

bool isWindowsLightTheme();
