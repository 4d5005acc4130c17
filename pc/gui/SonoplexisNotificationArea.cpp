/*
 * Keeps a list of posted messages and shows one of them on the frame's widgets. The list ids holds
 * the order for paging and messages the objects by id; both change together, so a listed id has an
 * object. Showing goes through showMessage, which sets currentId, and clicks, paging and removal
 * work from that id. While held, removals are queued and the frame is not brought up until
 * releaseHold catches up.
 */
#include "gui/SonoplexisNotificationArea.h"

#include "gui/ExpandableLabel.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

namespace {

// Fixed images, the same in every theme: the strip is yellow in both.
QString iconOfType(int type)
{
    switch (type) {
    case SonoplexisNotificationArea::Question:
        return QStringLiteral(":/images/questionSymbol.png");
    case SonoplexisNotificationArea::Warning:
        return QStringLiteral(":/images/warningSymbol.png");
    case SonoplexisNotificationArea::Error:
        return QStringLiteral(":/images/errorSymbol.png");
    default:
        return QStringLiteral(":/images/infoSymbol.png");
    }
}

} // namespace

// The frame must not be null; as the parent it destroys the strip with itself. The icon, buttons
// and spinner may be missing from it, so their pointers are checked before use.
SonoplexisNotificationArea::SonoplexisNotificationArea(QWidget* frame) : QObject(frame), frame(frame)
{
    messageLabel = new ExpandableLabel(frame);
    messageLabel->setObjectName(QStringLiteral("labelNotificationMessage"));
    messageLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // Lets the layout shrink the label below its text width, which is what makes cutting the
    // message necessary and possible.
    messageLabel->setMinimumSize(1, 1);
    // The strip is yellow in every theme, so a message shown whole, without its
    // colour span, stays black too.
    QPalette black = messageLabel->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    messageLabel->setPalette(black);
    if (auto* layout = qobject_cast<QBoxLayout*>(frame->layout()))
        layout->insertWidget(1, messageLabel);

    iconLabel = frame->findChild<QLabel*>(QStringLiteral("labelNotificationIcon"));
    const char* buttonNames[] = {"pushButtonNotification1", "pushButtonNotification2", "pushButtonNotification3"};
    for (int i = 0; i < 3; ++i) {
        buttons[i] = frame->findChild<QPushButton*>(QLatin1String(buttonNames[i]));
        if (buttons[i])
            connect(buttons[i], &QPushButton::clicked, this, &SonoplexisNotificationArea::buttonClicked);
    }
    if (auto* next = frame->findChild<QToolButton*>(QStringLiteral("btnNextMsg")))
        connect(next, &QToolButton::clicked, this, &SonoplexisNotificationArea::nextMessage);
    if (auto* previous = frame->findChild<QToolButton*>(QStringLiteral("btnPrevMsg")))
        connect(previous, &QToolButton::clicked, this, &SonoplexisNotificationArea::prevMessage);
    spinner = frame->findChild<QWidget*>(QStringLiteral("wMessagesSpinner"));
    if (spinner)
        spinner->hide();
    frame->hide();
}

SonoplexisNotificationArea::~SonoplexisNotificationArea()
{
    qDeleteAll(messages);
}

int SonoplexisNotificationArea::addMessage(int type, const QString& text, const QString& button1,
                                           const QString& button2, const QString& button3)
{
    auto* message = new NotificationMessage{nextId++, type, text, {button1, button2, button3}};
    ids.append(message->id);
    messages.insert(message->id, message);
    showMessage(message);
    return message->id;
}

int SonoplexisNotificationArea::addErrorMessage(const QString& text, const QString& button1, const QString& button2,
                                                const QString& button3)
{
    return addMessage(Error, text, button1, button2, button3);
}

bool SonoplexisNotificationArea::removeMessage(int id)
{
    if (held) {
        // Queued without checking the id; releaseHold skips those that are no longer listed.
        deferredRemovals.append(id);
        return false;
    }
    if (!messages.contains(id))
        return false;
    removeListed(id);
    return true;
}

void SonoplexisNotificationArea::removeListed(int id)
{
    const bool wasCurrent = id == currentId;
    if (wasCurrent)
        frame->hide();
    ids.removeAll(id);
    delete messages.take(id);
    // Falls back to the last listed message, which brings the frame up again; with none left it
    // stays hidden.
    if (wasCurrent)
        showMessage();
    updateSpinner();
}

void SonoplexisNotificationArea::addListener(SonoplexisNotificationAreaListener* listener)
{
    listeners.append(listener);
}

void SonoplexisNotificationArea::removeListener(SonoplexisNotificationAreaListener* listener)
{
    listeners.removeOne(listener);
}

void SonoplexisNotificationArea::hold()
{
    held = true;
}

void SonoplexisNotificationArea::releaseHold()
{
    held = false;
    const QVector<int> waiting = deferredRemovals;
    for (const int id : waiting) {
        // An id queued twice is already gone at its second turn.
        if (messages.contains(id))
            removeListed(id);
    }
    deferredRemovals.clear();
    if (!ids.isEmpty())
        frame->show();
}

int SonoplexisNotificationArea::currentMessageId() const
{
    // After the last message goes, currentId still holds its id, and it starts at 0 before any
    // message exists, so it counts only while listed.
    return ids.contains(currentId) ? currentId : -1;
}

void SonoplexisNotificationArea::prevMessage()
{
    if (ids.isEmpty())
        return;
    int i = ids.indexOf(currentId);
    // With ids 4, 7 and 9, going back from 4 wraps to 9 and from 9 leads to 7; an unlisted current
    // id gives the first.
    i = i < 0 ? 0 : (i == 0 ? ids.size() - 1 : i - 1);
    showMessage(messages.value(ids.at(i)));
}

void SonoplexisNotificationArea::nextMessage()
{
    if (ids.isEmpty())
        return;
    // An unlisted id gives -1 + 1 = 0, the first message; stepping past the last one wraps to 0 as
    // well.
    int i = ids.indexOf(currentId) + 1;
    if (i <= 0 || i >= ids.size())
        i = 0;
    showMessage(messages.value(ids.at(i)));
}

void SonoplexisNotificationArea::buttonClicked()
{
    const QObject* source = sender();
    const int button = source == buttons[1] ? 1 : (source == buttons[2] ? 2 : 0);
    // A listener that posts a message while answering changes currentId, but the click belongs to
    // the message shown when it came.
    const int id = currentId;
    // A listener may leave while it answers.
    const QList<SonoplexisNotificationAreaListener*> asked = listeners;
    for (SonoplexisNotificationAreaListener* listener : asked) {
        if (listeners.contains(listener) && listener->notificationButtonClicked(id, button)) {
            // During a hold this queues the removal, so the message stays listed until the
            // release.
            removeMessage(id);
            return;
        }
    }
}

void SonoplexisNotificationArea::showMessage(const NotificationMessage* message)
{
    if (!message) {
        if (!ids.isEmpty())
            showMessage(messages.value(ids.last()));
        updateSpinner();
        return;
    }
    // refreshText does nothing while the label is wrapped, so a label left expanded by the
    // previous message must be unwrapped first.
    messageLabel->setWordWrap(false);
    messageLabel->setFullText(message->text);
    messageLabel->refreshText();
    messageLabel->setToolTip(message->text);
    if (iconLabel)
        iconLabel->setPixmap(QPixmap(iconOfType(message->type)));
    for (int i = 0; i < 3; ++i) {
        if (!buttons[i])
            continue;
        buttons[i]->setText(message->buttonTexts[i]);
        buttons[i]->setVisible(!message->buttonTexts[i].isEmpty());
    }
    messageLabel->setVisible(!messageLabel->text().isEmpty());
    currentId = message->id;
    // The content is switched even during a hold; only bringing up the frame waits.
    if (!held)
        frame->show();
    updateSpinner();
}

void SonoplexisNotificationArea::updateSpinner()
{
    if (spinner)
        spinner->setVisible(ids.size() > 1);
}
