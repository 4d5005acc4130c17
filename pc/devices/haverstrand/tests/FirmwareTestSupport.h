#pragma once

#include "devices/haverstrand/HaverstrandNetworkSupport.h"
#include "service/services/DanteThreadItem.h"
#include "testing/TestSupport.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace zok::firmwaretest {

// The model the simulated amplifier announces.
inline const std::string amplifierModel = "KVQ7113";

// The worker's root item: every message and fraction in the order they came, from
// the upgrade's thread.
class RecordingItem : public DanteThreadItem
{
public:
    struct Event
    {
        bool message = false;
        QString text;
        float fraction = 0.0f;
    };

    void reportMessage(const QString& text) override
    {
        QMutexLocker lock(&mutex);
        events.push_back({true, text, 0.0f});
    }
    void reportProgress(float fraction) override
    {
        QMutexLocker lock(&mutex);
        events.push_back({false, QString(), fraction});
    }
    std::vector<Event> taken()
    {
        QMutexLocker lock(&mutex);
        return events;
    }
    QStringList messages()
    {
        QStringList texts;
        for (const Event& event : taken())
            if (event.message)
                texts << event.text;
        return texts;
    }

private:
    QMutex mutex;
    std::vector<Event> events;
};

struct Component
{
    std::string name;
    std::vector<std::string> files;
};

// A manifest whose scope holds the components.
inline std::string manifestOf(const std::string& product, const std::vector<Component>& components,
                              const std::string& package = "main", const std::string& scope = "amplifier")
{
    std::string xml = "<product name=\"" + product + "\"><package name=\"" + package + "\"><scope name=\"" + scope
                      + "\">";
    for (const Component& component : components) {
        xml += "<component name=\"" + component.name + "\">";
        for (const std::string& file : component.files)
            xml += "<file name=\"" + file + "\"/>";
        xml += "</component>";
    }
    return xml + "</scope></package></product>";
}

// Packages written into a folder of the test's own.
class Packages
{
public:
    QString write(const std::string& name, const std::string& bytes)
    {
        const QString path = folder.filePath(QString::fromStdString(name));
        zipkit::testing::writeFile(path.toStdString(), bytes);
        return path;
    }
    QString write(const std::string& name, const std::vector<zipkit::testing::TestEntry>& entries)
    {
        return write(name, zipkit::testing::buildZip(entries));
    }

    QTemporaryDir folder;
};

// The upgrade on a thread of its own, as the firmware worker runs it, while this
// thread serves the devices; during runs once the upgrade has begun.
template <typename During>
int runUpgrade(HaverstrandNetworkSupport& support, const QString& path, DanteThreadItem& item, During during,
               int timeoutMs = 60000)
{
    std::atomic<bool> done{false};
    int result = -1;
    std::thread upgrade([&] {
        result = support.upgrade(path, &item);
        done = true;
    });
    during();
    testing::runEventLoopUntil([&] { return done.load(); }, timeoutMs);
    upgrade.join();
    return result;
}

inline int runUpgrade(HaverstrandNetworkSupport& support, const QString& path, DanteThreadItem& item)
{
    return runUpgrade(support, path, item, [] {});
}

// Every wait a hundredth or so of the amplifier's.
inline HaverstrandNetworkSupport::Timing shortTiming()
{
    HaverstrandNetworkSupport::Timing timing;
    timing.rebootSettleMs = 20;
    timing.rebootPollMs = 5;
    timing.danteAppearMs = 300;
    timing.danteLookupMs = 30;
    timing.danteAddressMs = 300;
    timing.danteAddressCheckMs = 30;
    return timing;
}

} // namespace zok::firmwaretest
