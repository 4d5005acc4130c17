#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QWaitCondition>
#include <QtGlobal>

#include <atomic>

namespace zok {
struct ReplyMsgUserData;
}

// Base of a long device operation that runs on a worker thread. Items form a
// chain: a sub-item maps its progress into its share of the parent's and
// forwards everything else, so the cancelled flag, the registered reply
// record and both wait pairs live at the root. The event pair is woken by
// the Dante kit's device-control callbacks (notifyEvent/waitForReply), the
// reply pair by device reply messages (notifyReply/waitForMessageReply).
class DanteThreadItem
{
public:
    DanteThreadItem() = default;
    DanteThreadItem(DanteThreadItem* parent, float start, float end);
    DanteThreadItem(const DanteThreadItem&) = delete;
    DanteThreadItem& operator=(const DanteThreadItem&) = delete;
    virtual ~DanteThreadItem() = default;

    virtual void reportMessage(const QString& text);
    virtual void reportProgress(float fraction);
    virtual void reportStepProgress(quint8 step, quint8 phase, quint8 value, bool valueValid);
    virtual bool isCancelled();
    virtual void resetCancel();
    // Also wakes both waits, so a blocked worker returns at once.
    virtual void cancel();

    // A sender arms its pair before it sends. A notify is kept until the
    // next wait takes it, so a reply handled between the send and the wait
    // still ends that wait; arming drops a wake left by a late earlier reply.
    void expectReply();        // the event pair
    void expectMessageReply(); // the reply pair
    void notifyEvent();
    void notifyReply();
    // True only when woken before the time ran out and not cancelled.
    bool waitForReply(unsigned long milliseconds);
    bool waitForMessageReply(unsigned long milliseconds);

    // Returns the record; callers put the former one back when they finish.
    zok::ReplyMsgUserData* setReplyUserData(zok::ReplyMsgUserData* record);
    zok::ReplyMsgUserData* replyUserData();

    DanteThreadItem* parentItem() const { return parent; }
    DanteThreadItem* root();

private:
    struct WaitPair
    {
        QMutex mutex;
        QWaitCondition condition;
        bool signalled = false;
    };

    static void arm(WaitPair& pair);
    static void signal(WaitPair& pair);
    bool waitOn(WaitPair& pair, unsigned long milliseconds);

    DanteThreadItem* parent = nullptr;
    float start = 0.0f;
    float end = 1.0f;
    // Set from the GUI thread while a worker reads it.
    std::atomic<bool> cancelled{false};
    zok::ReplyMsgUserData* replyRecord = nullptr;
    // Declared so the reply pair goes first when an item is destroyed.
    WaitPair eventPair;
    WaitPair replyPair;
};

// Workers derive from QObject first and list this as an interface, so a
// meta-object cast by this name finds their item.
Q_DECLARE_INTERFACE(DanteThreadItem, "DanteThreadItem")
