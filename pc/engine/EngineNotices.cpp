/*
 * Queues warnings from any thread for the application's thread. Each text stays in a shared set
 * from posting until ShowWarning returns, which holds back repeats.
 */
#include "engine/EngineNotices.h"

#include "engine/EngineDialogs.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QtGlobal>

#include <mutex>
#include <set>

namespace {

std::mutex noticesGuard;
std::set<QString> noticesPending;

void ShowNotice(const QString& text)
{
    // The lock is not held here, so other threads can post while the warning is shown.
    if (EngineDialogs* dialogs = EngineDialogs::Installed())
        dialogs->ShowWarning(text);
    const std::lock_guard<std::mutex> lock(noticesGuard);
    noticesPending.erase(text);
}

}

void PostEngineNotice(const QString& text)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        qWarning("%s", qUtf8Printable(text));
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(noticesGuard);
        if (!noticesPending.insert(text).second)
            return;
    }
    QMetaObject::invokeMethod(application, [text] { ShowNotice(text); }, Qt::QueuedConnection);
}
