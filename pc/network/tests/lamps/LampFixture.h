#pragma once

#include "network/NetworkStatusItem.h"
#include "network/tests/manager/ParameterManagerFixture.h"
#include "shell/services/ModuleHealthReports.h"
#include "shell/services/ParameterSyncSources.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMap>
#include <QTest>

#include <map>

namespace zok::lamptest {

// Demo Losk specifics whose status, synchronisation and cells the test sets.
class ScriptedLosk : public YubProductClass<ScriptedLosk, DanteDeviceSpecificsLosk>
{
public:
    int governorSilentCount() override { return polls; }
    int syncState(const QSet<QString>& ids) override
    {
        askedCells = ids;
        ++syncAsked;
        return sync;
    }
    QSet<int> faultChannels() override { return faults; }
    int driverCount(int bandMask) const override
    {
        int count = 0;
        for (int band = 0; band < 3; ++band) {
            if (bandMask & (1 << band))
                count += bands[band];
        }
        return count;
    }

    int polls = 0;
    int sync = 0;
    int syncAsked = 0;
    QSet<QString> askedCells;
    QSet<int> faults;
    // Shared by every instance: the prototype's temporary specifics take them too.
    static inline int bands[3] = {2, 4, 8};
};

// The synchronisation icon, writing down its sources.
class RecordingSync : public QObject, public ParameterSyncSources
{
public:
    explicit RecordingSync(QObject* parent) : QObject(parent) { setObjectName("networkSyncStatus"); }
    int addSource(bool healthRelevant) override
    {
        sources[next] = {false, false, healthRelevant};
        return next++;
    }
    void removeSource(int id) override { sources.erase(id); }
    void setSourceState(int id, bool inSync, bool excluded) override
    {
        ++stateCalls;
        if (auto found = sources.find(id); found != sources.end()) {
            found->second.inSync = inSync;
            found->second.excluded = excluded;
        }
    }
    bool areWarningsHidden() const override { return hidden; }

    struct Source
    {
        bool inSync;
        bool excluded;
        bool healthRelevant;
    };
    std::map<int, Source> sources;
    int next = 0;
    int stateCalls = 0;
    bool hidden = false;
};

// The health light, keeping the last report of each token.
class RecordingHealth : public QObject, public ModuleHealthReports
{
public:
    explicit RecordingHealth(QObject* parent) : QObject(parent) { setObjectName("networkHealthStatus"); }
    int takeReportToken() override { return tokens++; }
    void setReport(int key, const ModuleHealth& report) override
    {
        reports[key] = report;
        ++filed;
    }
    void removeReport(int key, bool) override { reports.erase(key); }
    void updateHealth() override { ++updates; }

    std::map<int, ModuleHealth> reports;
    int tokens = 0;
    int filed = 0;
    int updates = 0;
};

// A window holding both indicators and a view of a scene shown one to one, over the
// demo products and the Dante manager's live table.
class LampFixture : public pmtest::ManagerFixture
{
protected:
    static constexpr int side = 200;

    void SetUp() override
    {
        ManagerFixture::SetUp();
        sync = new RecordingSync(&window);
        health = new RecordingHealth(&window);
        view = new QGraphicsView(&window);
        scene.setSceneRect(0, 0, side, side);
        view->setScene(&scene);
        view->setFrameShape(QFrame::NoFrame);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view->setBackgroundBrush(Qt::white);
        view->setFixedSize(side, side);
        window.resize(side, side);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override
    {
        scene.clear();
        ManagerFixture::TearDown();
    }

    DanteDevice* addScripted(const QString& name) { return addDevice(name, ScriptedLosk()); }
    static ScriptedLosk& script(DanteDevice* device) { return dynamic_cast<ScriptedLosk&>(*device->specifics()); }

    // Taken out of the live table, then deleted: its removal notice goes out.
    void removeDevice(DanteDevice* device)
    {
        dante->worker()->liveTable.remove(device->name());
        delete device;
    }

    // The lamp's fill, one pixel inside its outline where no "?" reaches.
    QColor fill(const QGraphicsItem* lamp)
    {
        return pixelOf(view->viewport()->grab().toImage(), lamp, 1, 1);
    }
    // Whether some pixel inside the outline differs from the fill: the "?".
    bool drawsMark(const QGraphicsItem* lamp)
    {
        const QImage image = view->viewport()->grab().toImage();
        const QColor colour = pixelOf(image, lamp, 1, 1);
        const int inner = int(lamp->boundingRect().width()) - 2;
        for (int y = 1; y < inner; ++y) {
            for (int x = 1; x < inner; ++x) {
                if (pixelOf(image, lamp, x, y) != colour)
                    return true;
            }
        }
        return false;
    }
    QColor pixelOf(const QImage& image, const QGraphicsItem* lamp, int x, int y) const
    {
        return image.pixelColor(view->mapFromScene(lamp->mapToScene(QPointF(x + 0.2, y + 0.2))));
    }

    QWidget window;
    RecordingSync* sync = nullptr;
    RecordingHealth* health = nullptr;
    QGraphicsView* view = nullptr;
    QGraphicsScene scene;
};

} // namespace zok::lamptest
