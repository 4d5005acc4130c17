#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// The message strip at the top of the main window's work area: anyone posts a
// short message there, each with up to three buttons; the strip shows the newest
// and tells its listeners which button was pressed on which message. It lives on
// the frame it is built over and finds the frame's widgets by object name.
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

    // Ids start at 0 and are never reused. An empty button text hides that button.
    int addMessage(int type, const QString& text, const QString& button1 = QString(),
                   const QString& button2 = QString(), const QString& button3 = QString());
    // False for an id that is not listed.
    bool removeMessage(int id);

    void addListener(SonoplexisNotificationAreaListener* listener);
    void removeListener(SonoplexisNotificationAreaListener* listener);

    // The id of the message on screen; -1 while none is listed.
    int currentMessageId() const;
    int messageCount() const { return ids.size(); }

public slots:
    void prevMessage();
    void nextMessage();
    void buttonClicked();

private:
    struct NotificationMessage
    {
        int id;
        int type;
        QString text;
        QString buttons[3];
    };

    void showMessage(const NotificationMessage* message);
    void showLastMessage();

    QWidget* frame;
    QLabel* iconLabel = nullptr;
    QPushButton* buttons[3] = {nullptr, nullptr, nullptr};
    QWidget* spinner = nullptr;
    QLabel* messageLabel = nullptr;
    int currentId = 0;
    int nextId = 0;
    QList<int> ids;
    QMap<int, NotificationMessage*> messages;
    QList<SonoplexisNotificationAreaListener*> listeners;
};
