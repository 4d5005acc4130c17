#pragma once

#include "devices/dante/DanteManagerListener.h"
#include "network/services/NetworkLogWindow.h"

#include <QColor>
#include <QDialog>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>

class QMenu;
class QTextCursor;
class QPushButton;

namespace zok {

// The "Network Log" dialog: the device traffic and errors the device classes report,
// each line time-stamped and coloured by its kind, and the main window's network
// status button that counts them. Device code reaches it through the queue it derives
// from (::NetworkLogWindow::log, callable from any thread); its own 100 ms timer
// writes the queued lines on the GUI thread. The network view makes one, hidden,
// with the main window as its parent.
class NetworkLogWindow : public QDialog, public DanteManagerListener, public ::NetworkLogWindow
{
    Q_OBJECT

public:
    // The read-only text of the log, whose context menu offers "Clear".
    class NetworkLogTextEdit : public QPlainTextEdit
    {
    public:
        explicit NetworkLogTextEdit(NetworkLogWindow* window);

        // The editor's standard menu with "Clear" before its first action.
        QMenu* createLogContextMenu();

    protected:
        void contextMenuEvent(QContextMenuEvent* event) override;

    private:
        NetworkLogWindow* window_;
    };

    static constexpr int drainIntervalMs = 100;
    // The oldest lines leave the text beyond this many.
    static constexpr int maxShownLines = 50000;
    static constexpr int kindCount = 3;

    explicit NetworkLogWindow(QWidget* parent);
    ~NetworkLogWindow() override;

    // Writes the lines of the muted colour set (hidden) or of the shown one, and
    // recolours what is written already.
    void setHideWarnings(bool hidden);
    bool hideWarnings() const { return hideWarnings_; }

    // Empties the text and the counts, and shows that on the status button.
    void clearLog();
    void updateStatusButton();

    NetworkLogTextEdit* textEdit() const { return text_; }
    int count(int kind) const { return counts_.value(kind); }
    // The colour a line of that kind is written in now.
    QColor lineColour(int kind) const;
    // A line's text as the log shows it: one line whatever a peer sent, and without
    // secret values (an amplifier echoes a password command it refuses).
    static QString shownText(const QString& text);

    void danteStopped() override;
    void danteStarted() override;
    void deviceAdded(DanteDevice*) override {}
    void deviceRemoved(DanteDevice*) override {}
    void deviceChanged(DanteDevice*) override {}
    void danteError(const char* text) override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void appendEntry(QTextCursor& cursor, const Line& line);

    QPointer<QPushButton> statusButton_;
    QMap<int, int> counts_;
    NetworkLogTextEdit* text_ = nullptr;
    int timerId_ = 0;
    bool hideWarnings_ = false;
};

} // namespace zok
