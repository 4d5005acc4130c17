#pragma once

namespace zok {

// The status bar's synchronisation icon as a status lamp sees it: each lamp with a
// device registers one source, tells whether its device holds the design's
// parameters, and takes the window's hide-warnings mode when it is made. The icon
// is the top-level window's child "networkSyncStatus". GUI thread only.
class ParameterSyncSources
{
public:
    virtual ~ParameterSyncSources();

    // A new source, out of sync and included, under an id never given before.
    virtual int addSource(bool healthRelevant) = 0;
    virtual void removeSource(int id) = 0;
    // Nothing for an unknown id or unchanged flags.
    virtual void setSourceState(int id, bool inSync, bool excluded) = 0;
    virtual bool areWarningsHidden() const = 0;
};

} // namespace zok
