#pragma once

#include "assistant/services/ArrayDesignRequest.h"
#include "assistant/services/WizardCallback.h"

#include <QList>
#include <QString>

namespace zok {

class LineArrayGroup;
class Venue;

// One block layout of subwoofers: how many columns along depth and width, how many
// boxes high, for which hang kind, and what it puts first.
struct DrupLayout
{
    enum Emphasis { Coverage = 0, Spl = 1, Rejection = 2 };

    LineArrayGroup* group = nullptr;
    QString label;
    // Kept at 0 by the search.
    int reserved = 0;
    int depthCount = 0;
    int widthCount = 0;
    int heightCount = 0;
    // Ground stacked ("G" layouts) rather than flown ("F").
    bool groundKind = false;
    int firstEmphasis = Coverage;
    int secondEmphasis = Coverage;

    // Only the largest count may stay above 2; a count of 0 becomes 1.
    void normalizeCounts();
};

// The subwoofer counts of the search, each rounded with halves up: from the throw,
// the SPL requirement, the coverage goal and the rejection goal, and the count used.
struct DrupCounts
{
    int a = 0, c = 0, f = 0, j = 0, n = 0;
};

// Proposes block layouts of the request's subwoofer that suit its hang kind, best
// emphasis first, and builds a group for each, off the user's document.
class DrupLayoutSearch
{
public:
    // No layout holds more subwoofers than this, however large the stock.
    static constexpr int mostSubwoofers = 1000;

    DrupLayoutSearch(const ArrayDesignRequest& request, const Venue* venue) : request_(request), venue_(venue) {}
    void setCallback(WizardCallback* callback) { callback_ = callback; }

    DrupCounts subwooferCounts() const;
    // Empty for a product that is missing or no subwoofer, without stock, or for a
    // box or space restriction that gives no extent.
    QList<DrupLayout> findLayouts() const;
    // Builds the layout's group (owned by the caller, in no document) into group.
    void buildLayout(DrupLayout& layout) const;

private:
    WizardCallback* callback_ = nullptr;
    const ArrayDesignRequest& request_;
    const Venue* venue_;
};

} // namespace zok
