#pragma once

#include "panels/haverstrand/HvWidget.h"

#include <QMetaObject>
#include <QTimer>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;

namespace zok::processor_ui {

// A settings panel under a bold title two points larger than the label's own font.
class HvSettingsWidget : public HvWidget
{
public:
    HvSettingsWidget(HaverstrandProcessor* processor, const QString& title, QWidget* parent = nullptr);

protected:
    QVBoxLayout* panelLayout() const;
};

// The speaker preset library of the amplifier beside the one the program carries for
// the product: both as trees of groups, the presets of one side only marked, with
// Send (the program's library replaces all of the amplifier's) and Refresh.
class HvSettingsPresetsWidget : public HvSettingsWidget
{
    Q_OBJECT

public:
    // The send states: idle, refreshing, just sent.
    enum SendState : int { Idle = 0, Refreshing = 1, Sent = 2 };
    // How long the amplifier takes a new library in, how long after "Refreshing ..."
    // its library is asked for, and how long the page waits for it at most.
    static constexpr int updatingMs = 6500;
    static constexpr int fetchDelayMs = 1600;
    static constexpr int refreshingMs = 2400;
    static constexpr int backgroundLighter = 140;
    static constexpr int backgroundAlpha = 60;

    HvSettingsPresetsWidget(HaverstrandProcessor* processor, QWidget* parent = nullptr);
    ~HvSettingsPresetsWidget() override;

    int sendState() const { return state; }
    QTimer& stateTimer() { return timer; }
    QTreeWidget* programTree() const { return program.tree; }
    QTreeWidget* amplifierTree() const { return amplifier.tree; }
    QLineEdit* programName() const { return program.name; }
    QLineEdit* programVersion() const { return program.version; }
    QLineEdit* amplifierName() const { return amplifier.name; }
    QLineEdit* amplifierVersion() const { return amplifier.version; }
    QPushButton* sendButton() const { return send; }
    QPushButton* refreshButton() const { return refresh; }
    QLabel* statusLabel() const { return status; }

public slots:
    void updateTree();
    void sendLibrary();
    void refreshLibrary();
    void updateSendFile(int newState);
    void updateSendFile();

private:
    struct Section
    {
        QLineEdit* name = nullptr;
        QLineEdit* version = nullptr;
        QTreeWidget* tree = nullptr;
    };

    QVBoxLayout* buildSection(const QString& title, const QString& headerStyle, Section& section);
    void enableButtons(bool enabled);
    // Send and Refresh in the page's font, every time it changes.
    void styleButtons();

    Section program;
    QPushButton* send = nullptr;
    Section amplifier;
    QPushButton* refresh = nullptr;
    QLabel* status = nullptr;
    int state = Idle;
    QTimer timer;
    QMetaObject::Connection libraryChanged;
};

} // namespace zok::processor_ui
