#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>

class ExpandableLabel;
class QLabel;
class QPushButton;
class QWidget;

// One message of the notification strip, owned by the strip until it is removed.
struct NotificationMessage
{
    int id;
    // 0 information, 1 question, 2 warning, 3 error; any other value shows as information.
    int type;
    // Plain or rich text.
    QString text;
    // Texts of buttons 1, 2 and 3; an empty text hides that button.
    QString buttonTexts[3];
};

// The message strip at the top of the main window's work area: anyone posts a
// short message there, each with up to three buttons; the strip shows one at a
// time, lets the user page through the others and tells its listeners which
// button was pressed on which message. It lives on the frame it is built over and
// finds the frame's widgets by object name. GUI thread only.
class SonoplexisNotificationArea : public QObject
{
    Q_OBJECT

public:
    enum MessageType { Information = 0, Question = 1, Warning = 2, Error = 3 };

    class SonoplexisNotificationAreaListener
    {
    public:
        virtual ~SonoplexisNotificationAreaListener() = default;
        // Button 0, 1 or 2 of the message; true when the listener dealt with it and
        // the message is to go.
        virtual bool notificationButtonClicked(int id, int button) = 0;
    };

    explicit SonoplexisNotificationArea(QWidget* frame);
    ~SonoplexisNotificationArea() override;

    // Ids start at 0 and are never reused. The new message is shown.
    int addMessage(int type, const QString& text, const QString& button1 = QString(),
                   const QString& button2 = QString(), const QString& button3 = QString());
    int addErrorMessage(const QString& text, const QString& button1 = QString(), const QString& button2 = QString(),
                        const QString& button3 = QString());
    // False for an id that is not listed, and while held: the removal then waits
    // for the release.
    bool removeMessage(int id);

    // Listeners are asked in the order they were added; not owned.
    void addListener(SonoplexisNotificationAreaListener* listener);
    void removeListener(SonoplexisNotificationAreaListener* listener);

    // While held (a mouse button is down in the design view) the strip does not
    // appear and removals wait; the release carries them out.
    void hold();
    void releaseHold();

    // The id of the message on screen; -1 while none is listed.
    int currentMessageId() const;
    int messageCount() const { return ids.size(); }

public slots:
    void prevMessage();
    void nextMessage();
    void buttonClicked();

private:
    // The last listed message when none is given.
    void showMessage(const NotificationMessage* message = nullptr);
    void removeListed(int id);
    void updateSpinner();

    bool held = false;
    QWidget* frame;
    QLabel* iconLabel = nullptr;
    QPushButton* buttons[3] = {nullptr, nullptr, nullptr};
    QWidget* spinner = nullptr;
    ExpandableLabel* messageLabel = nullptr;
    int currentId = 0;
    int nextId = 0;
    QList<int> ids;
    QMap<int, NotificationMessage*> messages;
    QVector<int> deferredRemovals;
    QList<SonoplexisNotificationAreaListener*> listeners;
};

// Lets qobject_cast reach the listener part of a window that hears the area.
Q_DECLARE_INTERFACE(SonoplexisNotificationArea::SonoplexisNotificationAreaListener,
                    "SonoplexisNotificationArea::SonoplexisNotificationAreaListener")
