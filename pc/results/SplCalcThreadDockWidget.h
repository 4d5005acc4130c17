#pragma once

#include <juce_events/juce_events.h>

#include <QObject>

class QDockWidget;
class QListWidget;

namespace zok {

class SplCalcThreadManager;

// The list of the document's SPL models in the SPL-models dock, the current one
// selected. It follows the manager's list and the settings.
class SplCalcThreadDockWidget : public QObject, public juce::ChangeListener
{
    Q_OBJECT

public:
    SplCalcThreadDockWidget(QDockWidget* dock, SplCalcThreadManager* manager);
    ~SplCalcThreadDockWidget() override;

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    QListWidget* list() const { return list_; }

public slots:
    void fillList();

private:
    SplCalcThreadManager* manager_;
    QListWidget* list_;
};

} // namespace zok
