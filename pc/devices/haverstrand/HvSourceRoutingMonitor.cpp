/*
 * Builds the list of selectable sources from a parameter's enumeration and keeps it current. The
 * constructor records one watched entry per enumeration item and registers for the STEREO and NAME
 * parameters it finds. A change there queues updateSources(), which rebuilds sources_ from
 * watched_ through recompute(), then emits the signal and calls the listeners. The order of
 * watched_ matters throughout, since a linked pair is taken to be two neighbouring entries.
 */
#include "devices/haverstrand/HvSourceRoutingMonitor.h"

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HvEnum.h"
#include "devices/haverstrand/HvParameter.h"

#include <QTimer>

#include <algorithm>

namespace zok {

namespace {

constexpr int firstSourceCode = 100;
constexpr int firstGeneratorCode = 400;
constexpr int firstMixCode = 500;
constexpr int lastMixCode = 599;

bool isOn(const HvParameter* parameter)
{
    return parameter && parameter->value().toBool();
}

} // namespace

HvSourceRoutingMonitor::HvSourceRoutingMonitor(HaverstrandDataMap* dataMap, const QString& parameterName)
{
    HvParameter* parameter = dataMap ? dataMap->getParameter(parameterName) : nullptr;
    enumeration_ = parameter ? dynamic_cast<const HvEnum*>(parameter->enumeration()) : nullptr;
    // Without an enumeration nothing is watched, and each later recompute gives an empty list
    // again.
    if (!enumeration_)
        return;
    for (int item = 0; item < enumeration_->count(); ++item) {
        QVariant value;
        enumeration_->valueAt(item, value);
        Watched entry;
        entry.channel = HvChannelInfo::fromCode(value.toInt());
        const int code = entry.channel.isChannel() ? entry.channel.sourceCode() : 0;
        if (code >= firstSourceCode) {
            // Codes 100 to 399, and those from zoneCodeBase up, can be linked. The link is looked
            // up on the even index only, so a pair is watched, and later merged, through its first
            // channel.
            const bool pairable = code < firstGeneratorCode || code >= HvChannelInfo::zoneCodeBase;
            if (pairable && entry.channel.index() % 2 == 0) {
                entry.stereo = dataMap->getChannelParameter(entry.channel, QStringLiteral("STEREO"));
                if (entry.stereo)
                    entry.stereo->addListener(this);
            }
            entry.name = dataMap->getChannelParameter(entry.channel, QStringLiteral("NAME"));
            if (entry.name)
                entry.name->addListener(this);
        }
        // Added even when the item is no channel, so that watched_ keeps the enumeration's order
        // and the "Off" entry.
        watched_.push_back(entry);
    }
    recompute();
}

void HvSourceRoutingMonitor::addListener(Listener* listener)
{
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void HvSourceRoutingMonitor::removeListener(Listener* listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void HvSourceRoutingMonitor::valueChanged(int, const QVariant&)
{
    // Never in the middle of a change: the pair's partner may be about to change too.
    QTimer::singleShot(0, this, qOverload<>(&HvSourceRoutingMonitor::updateSources));
}

void HvSourceRoutingMonitor::updateSources(Listener* listener)
{
    recompute();
    emit sourcesChanged();
    if (listener)
        listener->sourcesUpdated(sources_);
}

void HvSourceRoutingMonitor::updateSources()
{
    recompute();
    emit sourcesChanged();
    // Runs over a copy, so a listener may add or remove listeners from its callback without
    // invalidating this loop.
    for (Listener* listener : std::vector<Listener*>(listeners_))
        listener->sourcesUpdated(sources_);
}

void HvSourceRoutingMonitor::recompute()
{
    const bool anyStereo =
        std::any_of(watched_.begin(), watched_.end(), [](const Watched& entry) { return isOn(entry.stereo); });
    std::vector<HvSourceEntry> sources;
    for (size_t i = 0; i < watched_.size(); ++i) {
        const Watched& entry = watched_[i];
        const bool channel = entry.channel.isChannel();
        HvSourceEntry source;
        source.label = channel ? entry.channel.displayName() : QStringLiteral("Off");
        source.sourceCode = channel ? entry.channel.sourceCode() : 0;
        if (isOn(entry.stereo)) {
            // The second number is the last character plus one: "Analog 1" ends in '1', which
            // gives "Analog 1+2". The label must not be empty here.
            const QChar last = source.label.at(source.label.size() - 1);
            source.label = QStringLiteral("%1+%2").arg(source.label).arg(QChar(last.unicode() + 1));
            source.paired = true;
            // Steps over the partner, which the merged entry already covers: a pair at entry 0
            // continues with entry 2.
            ++i;
        } else {
            // Codes 500 to 599 have no link of their own here; they count as paired as soon as one
            // watched source is linked.
            source.paired = anyStereo && source.sourceCode >= firstMixCode && source.sourceCode <= lastMixCode;
        }
        sources.push_back(source);
    }
    sources_ = std::move(sources);
}

} // namespace zok
