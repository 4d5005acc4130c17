/*
 * Runs a design job on its own thread and brings the result back to the thread that owns the
 * worker. The job kind follows from the two constructor flags and the requested product, and run()
 * passes it to the given engine or to a shared default one. The worker is also the callback the
 * engine reports to, so progress and errors leave as signals, while a cancel request reaches the
 * engine through an atomic flag. Each result is moved to the receiving thread before the signal
 * that carries it.
 */
#include "assistant/DesignArrayWorkerThread.h"

#include "acoustics/ArrayDesigner.h"
#include "acoustics/Wizard.h"
#include "assistant/ArraySettingsPage.h"
#include "core/BaseNode.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"

#include <QObject>

#include <memory>
#include <vector>

namespace zok {

LineArray* DesignJobEngine::designQk5Column(ArrayDesignRequest& request, const Venue* venue,
                                            WizardCallback* callback)
{
    ArrayDesigner designer(request, venue);
    designer.setCallback(callback);
    return designer.designQk5Array();
}

LineArrayGroup* DesignJobEngine::designColumnGroup(ArrayDesignRequest& request, const Venue* venue,
                                                   WizardCallback* callback)
{
    ArrayDesigner designer(request, venue);
    designer.setCallback(callback);
    return designer.designColumnGroup();
}

QList<DrupLayout> DesignJobEngine::candidateLayouts(const ArrayDesignRequest& request, const Venue* venue,
                                                    WizardCallback* callback)
{
    DrupLayoutSearch search(request, venue);
    search.setCallback(callback);
    return search.findLayouts();
}

void DesignJobEngine::evaluateLayout(DrupLayout& layout, const ArrayDesignRequest& request, const Venue* venue,
                                     WizardCallback* callback)
{
    // Each call sets up a new search, so a layout is built from what is passed in and from nothing
    // kept by the search that found it.
    DrupLayoutSearch search(request, venue);
    search.setCallback(callback);
    search.buildLayout(layout);
}

LineArray* DesignJobEngine::designArray(const ArrayDesignRequest& request, Venue* venue, WizardCallback* callback)
{
    // The generator keeps large tables; it lives only as long as the job.
    auto wizard = std::make_unique<CWizard>();
    wizard->setCallback(callback);
    return wizard->generate(request, venue);
}

namespace {

DesignJobEngine& defaultEngine()
{
    // Created on first use, which the language makes safe across threads, and shared by the
    // workers that were given no engine.
    static DesignJobEngine engine;
    return engine;
}

} // namespace

DesignArrayWorkerThread::DesignArrayWorkerThread(ArrayDesignRequest* settings, Venue* venue, bool group,
                                                 bool layouts, DesignJobEngine* engine)
    : settings_(settings)
    , venue_(venue)
    , group_(group)
    , layouts_(layouts)
    , engine_(engine)
{
    // Results travel by queued signals, which need their argument types registered by then.
    registerResultTypes();
}

void DesignArrayWorkerThread::registerResultTypes()
{
    qRegisterMetaType<LineArray*>("zok::LineArray*");
    qRegisterMetaType<LineArrayGroup*>("zok::LineArrayGroup*");
    qRegisterMetaType<DrupLayout>("zok::DrupLayout");
    qRegisterMetaType<QList<DrupLayout>>("QList<DrupLayout>");
    // Queued connections look a type up by the name written in the signal, so the list is
    // registered under both spellings.
    qRegisterMetaType<QList<DrupLayout>>("QList<zok::DrupLayout>");
}

DesignArrayWorkerThread::JobKind DesignArrayWorkerThread::jobKind() const
{
    // The layouts flag counts only together with the group flag; without it, the product decides.
    if (group_)
        return layouts_ ? LayoutsJob : ColumnGroupJob;
    if (settings_ && settings_->productA == QLatin1String(ArraySettingsPage::qk5Product))
        return Qk5ColumnJob;
    return GeneralArrayJob;
}

void DesignArrayWorkerThread::progress(double fraction)
{
    // The fraction is cut, not rounded: 0.999 gives 99, and 100 is reported only from 1.0 on.
    emit progressChanged(int(fraction * 100.0));
}

bool DesignArrayWorkerThread::isCancelled()
{
    return cancelled_.load();
}

void DesignArrayWorkerThread::error(const QString& message)
{
    emit errorOccurred(message);
}

void DesignArrayWorkerThread::cancel()
{
    cancelled_.store(true);
}

void DesignArrayWorkerThread::stop(DesignArrayWorkerThread*& worker)
{
    if (!worker)
        return;
    // The order matters: the cancel lets the engine end at its next checkpoint, the wait sees the
    // thread out, and only then may the object go, since destroying a running QThread aborts the
    // program.
    worker->cancel();
    worker->wait();
    worker->disconnect();
    delete worker;
    worker = nullptr;
}

void DesignArrayWorkerThread::run()
{
    DesignJobEngine& engine = engine_ ? *engine_ : defaultEngine();
    if (!settings_) {
        // The cast chooses among the overloaded signals, as a bare nullptr would fit more than
        // one. The receiver thus gets an answer even without a request.
        emit processingDone(static_cast<LineArray*>(nullptr));
        return;
    }
    switch (jobKind()) {
    case LayoutsJob:
        runLayoutsJob(engine);
        break;
    case ColumnGroupJob: {
        LineArrayGroup* group = engine.designColumnGroup(*settings_, venue_, this);
        // Objects can be moved only from the thread they live in, and the receiver may use the
        // result as soon as the signal is out, so the move comes first.
        handOver(group);
        emit processingDone(group);
        break;
    }
    case Qk5ColumnJob: {
        LineArray* array = engine.designQk5Column(*settings_, venue_, this);
        handOver(array);
        emit processingDone(array);
        break;
    }
    case GeneralArrayJob:
        runGeneralArrayJob(engine);
        break;
    }
}

void DesignArrayWorkerThread::runLayoutsJob(DesignJobEngine& engine)
{
    QList<DrupLayout> layouts = engine.candidateLayouts(*settings_, venue_, this);
    for (int i = 0; i < layouts.size(); ++i) {
        // Fills the list's own element in place, so the group handed over next is the one the
        // signal carries.
        engine.evaluateLayout(layouts[i], *settings_, venue_, this);
        handOver(layouts[i].group);
    }
    emit processingDone(layouts);
}

void DesignArrayWorkerThread::runGeneralArrayJob(DesignJobEngine& engine)
{
    LineArray* array = engine.designArray(*settings_, venue_, this);
    handOver(array);
    emit processingDone(array);
}

void DesignArrayWorkerThread::handOver(node::BaseNode* result) const
{
    if (!result)
        return;
    // The thread the worker object lives in, normally that of its creator, and not the one run()
    // executes on.
    QThread* receiving = thread();
    std::vector<node::BaseNode*> pending{result};
    while (!pending.empty()) {
        node::BaseNode* node = pending.back();
        pending.pop_back();
        if (!node)
            continue;
        // Nodes need not be QObjects. One with a QObject parent cannot be moved by itself; it goes
        // along when its parent moves.
        if (auto* object = dynamic_cast<QObject*>(node); object && !object->parent())
            object->moveToThread(receiving);
        // The node tree is walked separately from QObject parentage, so children are visited even
        // below a node that was not moved.
        for (node::BaseNode* child : node->getChildren())
            pending.push_back(child);
    }
}

} // namespace zok
