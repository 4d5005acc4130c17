#include "gui/UiLoader.h"

#include "spinbox/ClampingSpinBox.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QUiLoader>

#include <atomic>

namespace {

// Every form's spin boxes take a typed number whole and settle it on their range,
// rather than dropping the keystrokes Qt's own refuse.
class FormLoader : public QUiLoader
{
public:
    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override
    {
        QWidget* widget = nullptr;
        if (className == QLatin1String("QDoubleSpinBox"))
            widget = new ClampingDoubleSpinBox(parent);
        else if (className == QLatin1String("QSpinBox"))
            widget = new ClampingSpinBox(parent);
        else
            return QUiLoader::createWidget(className, parent, name);
        widget->setObjectName(name);
        return widget;
    }
};

std::atomic<QUiLoader*> sharedLoader{nullptr};
QMutex creationMutex;

} // namespace

QUiLoader* uiLoader()
{
    QUiLoader* loader = sharedLoader.load(std::memory_order_acquire);
    if (loader)
        return loader;

    QMutexLocker lock(&creationMutex);
    loader = sharedLoader.load(std::memory_order_relaxed);
    if (!loader) {
        loader = new FormLoader;
        // A loader made by a worker would otherwise belong to a thread that may end
        // long before the dialogs stop loading their forms.
        if (auto* app = QCoreApplication::instance())
            loader->moveToThread(app->thread());
        sharedLoader.store(loader, std::memory_order_release);
    }
    return loader;
}

void deleteUiLoader()
{
    QMutexLocker lock(&creationMutex);
    delete sharedLoader.exchange(nullptr);
}
