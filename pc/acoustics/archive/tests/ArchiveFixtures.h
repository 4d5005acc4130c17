#pragma once

#include "acoustics/SplCalcThreadManager.h"
#include "acoustics/archive/DesignViewAccess.h"
#include "acoustics/archive/MainWindowAccess.h"
#include "acoustics/calc/SplCalcItem.h"
#include "acoustics/calc/SurfaceResults.h"
#include "core/WorkspaceSettings.h"
#include "model/DocumentReader.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/SplPosition.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"
#include "service/services/NetworkHealthStatus.h"

#include <QAction>
#include <QObject>
#include <QSettings>

#include <memory>
#include <string>
#include <vector>

namespace zok::testing {

// Little-endian bytes as the archive's binary entries hold them.
class Bytes
{
public:
    // Appends the value's bytes as they lie in memory, which gives little-endian data on a
    // little-endian machine. Returning the object allows chains: i32(1).b(true) appends 01 00 00
    // 00 01.
    template <class T>
    Bytes& put(T value)
    {
        text.append(reinterpret_cast<const char*>(&value), sizeof value);
        return *this;
    }
    Bytes& i32(std::int32_t v) { return put(v); }
    Bytes& u32(std::uint32_t v) { return put(v); }
    Bytes& i64(std::int64_t v) { return put(v); }
    Bytes& u64(std::uint64_t v) { return put(v); }
    Bytes& f32(float v) { return put(v); }
    // Written as one byte of 0 or 1, since EntryReader::boolean takes exactly one byte.
    Bytes& b(bool v) { return put(std::uint8_t(v ? 1 : 0)); }

    std::string text;
};

// Small design-view items over the document's nodes that accept the visitor as the
// design view's items do.
class SurfaceItem : public ArchiveSplResultItem, public SplCalcItem
{
public:
    // The map flag settles two things: the order constant given to SplCalcItem and the visitor
    // operation that accept calls.
    SurfaceItem(node::BaseNode* node, bool map) : SplCalcItem(map ? orderSplMap : orderSurface), node(node), map(map) {}
    // Runs while the SplCalcItem part still exists, as base classes are destroyed after this body.
    ~SurfaceItem() override { unregister(); }

    node::BaseNode* documentNode() const override { return node; }
    void repaint() override { ++repaints; }
    void accept(DVVisitor* visitor) override
    {
        if (map)
            visitor->visitSplMap(this);
        else
            visitor->visitQuadSurface(this);
    }
    SplCalcItem* splCalcItem() override { return this; }

    void invalidate() override {}
    // Returning false leaves both range arguments untouched.
    bool getSplRange(float&, float&) override { return false; }
    void applyResults() override {}

    node::BaseNode* node;
    bool map;
    int repaints = 0;
};

class MicrophoneItem : public ArchiveSpotMeasureItem
{
public:
    explicit MicrophoneItem(SpotMeasure* node) : node(node) {}
    node::BaseNode* documentNode() const override { return node; }
    void repaint() override { ++repaints; }
    void accept(DVVisitor* visitor) override { visitor->visitSpotMeasure(this); }
    bool hasSplValue() const override { return present; }
    float splValue() const override { return value; }
    // Sets the flag along with the value, so that a value of 0 can be told from none.
    void setSplValue(float v) override
    {
        present = true;
        value = v;
    }
    SpotMeasure* spotMeasure() const override { return node; }

    SpotMeasure* node;
    bool present = false;
    float value = 0.0f;
    int repaints = 0;
};

class SplPositionItem : public ArchiveSplPositionItem
{
public:
    explicit SplPositionItem(SplPosition* node) : node(node) {}
    node::BaseNode* documentNode() const override { return node; }
    void repaint() override {}
    void accept(DVVisitor* visitor) override { visitor->visitSplPosition(this); }
    void setUpdateMethod(int method) override { updateMethod = method; }
    SplPosition* splPosition() const override { return node; }

    SplPosition* node;
    // Outside the methods 0 to 3, so a marker that was never given one can be recognised.
    int updateMethod = -1;
};

// A design view of the venue: one item per surface and microphone, the SPL map and
// the cross-section marker. Results records are made for the current SPL model, as
// the view's items get them when they are registered.
class FakeDesignView : public ArchiveDesignView, public ArchiveResults
{
public:
    // Replaces all items with new ones for the given model; a null model leaves the view empty.
    // The previous thread must still exist when this is called, because the old items' records are
    // taken out of it first. Without a thread the items are made but get no records.
    void rebuild(Model* model, SplCalcThread* thread)
    {
        // The thread files records under the items' addresses, so they are removed before the
        // items themselves are destroyed below.
        if (owner) {
            for (const auto& surface : surfaces)
                owner->setItemData(surface.get(), nullptr);
            if (map)
                owner->setItemData(map.get(), nullptr);
        }
        owner = thread;
        surfaces.clear();
        microphones.clear();
        position.reset();
        map.reset();
        if (!model)
            return;
        for (Surface* surface : model->venue()->surfaces()) {
            surfaces.push_back(std::make_unique<SurfaceItem>(surface, false));
            if (thread)
                thread->setItemData(surfaces.back().get(), std::make_shared<DVQuadSurfaceData>());
        }
        map = std::make_unique<SurfaceItem>(model->venue(), true);
        if (thread)
            thread->setItemData(map.get(), std::make_shared<DVSPLMapData>());
        for (SpotMeasure* spot : model->venue()->spotMeasures())
            microphones.push_back(std::make_unique<MicrophoneItem>(spot));
        position = std::make_unique<SplPositionItem>(model->venue()->splPosition());
    }

    // Fixed order: marker, surfaces, map, microphones. The view must have been built for a model,
    // as the marker and the map are added without a null check.
    std::vector<ArchiveViewItem*> archiveItems() const override
    {
        std::vector<ArchiveViewItem*> all;
        all.push_back(position.get());
        for (const auto& surface : surfaces)
            all.push_back(surface.get());
        all.push_back(map.get());
        for (const auto& microphone : microphones)
            all.push_back(microphone.get());
        return all;
    }
    DesignViewState viewState() const override { return state; }
    // Keeps the state so that viewState returns it again, and counts the calls.
    void applyViewState(const DesignViewState& applied) override
    {
        state = applied;
        ++stateApplied;
    }

    std::vector<std::unique_ptr<SurfaceItem>> surfaces;
    std::unique_ptr<SurfaceItem> map;
    std::vector<std::unique_ptr<MicrophoneItem>> microphones;
    std::unique_ptr<SplPositionItem> position;
    DesignViewState state;
    int stateApplied = 0;
    SplCalcThread* owner = nullptr;
};

// Every notice that reaches a document's root.
class NoticeLog : public node::BaseNode::Listener
{
public:
    // Listens from construction to destruction. Both the root and the list of notices are held by
    // reference or pointer and must outlive the log.
    NoticeLog(node::BaseNode* root, std::vector<node::BaseNode::Notice>& notices) : root(root), notices(notices)
    {
        root->addListener(this);
    }
    ~NoticeLog() override { root->removeListener(this); }
    void nodeChanged(const node::BaseNode::Notice& notice) override { notices.push_back(notice); }
    bool acceptsFlags(int) const override { return true; }

private:
    node::BaseNode* root;
    std::vector<node::BaseNode::Notice>& notices;
};

// The main window as the archive reaches it: its document, SPL models, design view,
// health indicator and the controls the archive's options set.
class FakeMainWindow : public MainWindowAccess
{
public:
    // The manager gets the model before the view is built, so that the view's records go to the
    // thread the manager has for that model. No NoticeLog exists yet: notices are collected only
    // from the first loaded document on.
    FakeMainWindow() : model(std::make_unique<Model>())
    {
        manager.setModel(model.get());
        // The window is the parent and deletes the actions; the object names are what a search
        // among its children goes by.
        maxAction = new QAction(&window);
        maxAction->setObjectName("actionMax_SPL");
        maxAction->setCheckable(true);
        flatAction = new QAction(&window);
        flatAction->setObjectName("actionFlat_SPL");
        flatAction->setCheckable(true);
        view.rebuild(model.get(), manager.currentCalcThread());
    }
    // The log leaves the model's root first, then the view takes its records out of the thread,
    // then the manager lets go of the model. The manager is declared before the model and so is
    // destroyed after it, and would otherwise still hold its address.
    ~FakeMainWindow() override
    {
        log.reset();
        view.rebuild(nullptr, nullptr);
        manager.setModel(nullptr);
    }

    Model* currentModel() const override { return model.get(); }
    // Reads into a fresh model, so a refused document returns false with the current model, view
    // and log unchanged.
    bool loadDocument(juce::XmlElement& root, LoadErrors& errors) override
    {
        auto loaded = std::make_unique<Model>();
        if (!DocumentReader(loaded.get()).readDocument(root, errors))
            return false;
        // The view lets go of the old thread before the manager changes models.
        view.rebuild(nullptr, nullptr);
        manager.setModel(loaded.get());
        notices.clear();
        // The new log is made before the old one is destroyed. The old one then removes itself
        // from its root, which is still alive because the old model goes only with the next
        // statement.
        log = std::make_unique<NoticeLog>(loaded.get(), notices);
        model = std::move(loaded);
        view.rebuild(model.get(), manager.currentCalcThread());
        ++documentsLoaded;
        return true;
    }
    // With withView off, this and results both return null, which stands for a window without a
    // view or results.
    ArchiveDesignView* designView() const override { return withView ? const_cast<FakeDesignView*>(&view) : nullptr; }
    ArchiveResults* results() const override { return withView ? const_cast<FakeDesignView*>(&view) : nullptr; }
    SplCalcThreadManager* splManager() const override { return const_cast<SplCalcThreadManager*>(&manager); }
    NetworkHealthStatus* healthStatus() const override { return const_cast<NetworkHealthStatus*>(&health); }
    void setInterpolation(int index) override
    {
        interpolations.push_back(index);
        // The index is recorded in either case; with the flag off the call arrives but the shared
        // workspace setting stays as it was.
        if (storesInterpolation)
            WorkspaceSettings::instance()->settings->setValue("interpolation", index);
    }
    void setWithoutAirAbsorption(bool without) override { airAbsorption.push_back(without); }
    QObject* windowObject() const override { return const_cast<QObject*>(&window); }
    void showCriticalMessage(const QString& title, const QString& text) override
    {
        // Title and text are joined into one entry, so title A and text B are kept as A|B.
        messages.push_back(title + "|" + text);
    }

    SplCalcThread* thread() const { return manager.currentCalcThread(); }

    SplCalcThreadManager manager;
    std::unique_ptr<Model> model;
    FakeDesignView view;
    NetworkHealthStatus health;
    QObject window;
    QAction* maxAction;
    QAction* flatAction;
    bool withView = true;
    bool storesInterpolation = true;
    int documentsLoaded = 0;
    std::vector<int> interpolations;
    std::vector<bool> airAbsorption;
    std::vector<QString> messages;
    std::vector<node::BaseNode::Notice> notices;
    std::unique_ptr<NoticeLog> log;
};

} // namespace zok::testing
