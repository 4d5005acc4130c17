#pragma once

#include "devices/haverstrand/HvChannelInfo.h"
#include "devices/processor/services/ParamChangeListener.h"

#include <QObject>
#include <QString>

#include <vector>

namespace zok {

class HaverstrandDataMap;
class HvEnum;
class HvParameter;

// One source the zones can pick, as the panels list it.
struct HvSourceEntry
{
    QString label;
    int sourceCode = 0;
    bool paired = false;

    bool operator==(const HvSourceEntry& other) const
    {
        return label == other.label && sourceCode == other.sourceCode && paired == other.paired;
    }
};

// The sources of a zone's source enumeration, with two inputs linked as a stereo pair
// shown as one ("Analog 1+2"). Watches each source's STEREO link and NAME, and hands
// the recomputed list to its listeners after the event loop's turn in which one
// changed.
class HvSourceRoutingMonitor : public QObject, public ParamChangeListener
{
    Q_OBJECT

public:
    class Listener
    {
    public:
        virtual void sourcesUpdated(const std::vector<HvSourceEntry>& sources) = 0;

    protected:
        ~Listener() = default;
    };

    // The sources of the named parameter's enumeration; none without it.
    HvSourceRoutingMonitor(HaverstrandDataMap* dataMap, const QString& parameterName);

    const std::vector<HvSourceEntry>& sources() const { return sources_; }
    // Once per listener.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    void valueChanged(int parameterId, const QVariant& value) override;

public slots:
    // Recomputes; only the listener given hears it.
    void updateSources(Listener* listener);
    // Recomputes; every listener hears it.
    void updateSources();

signals:
    void sourcesChanged();

private:
    struct Watched
    {
        HvChannelInfo channel;
        HvParameter* stereo = nullptr;
        HvParameter* name = nullptr;
    };

    void recompute();

    const HvEnum* enumeration_ = nullptr;
    std::vector<Watched> watched_;
    std::vector<HvSourceEntry> sources_;
    std::vector<Listener*> listeners_;
};

} // namespace zok
