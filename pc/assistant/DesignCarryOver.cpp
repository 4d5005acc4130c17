/*
 * Copies settings from an edited array to the design that replaces it, first for the array as a
 * whole and then for its items in pairs. Both arrays must already have their items, as nothing is
 * created here.
 */
#include "assistant/DesignCarryOver.h"

#include "model/AbstractNetworkDevice.h"
#include "model/Equalizer.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "model/Speaker.h"

#include <algorithm>
#include <vector>

namespace zok {

void carryOverEqualization(const AbstractLineArray& edited, AbstractLineArray& designed)
{
    if (designed.equalizer() && edited.equalizer())
        designed.equalizer()->copyFrom(*edited.equalizer());
}

void carryOverItems(const LineArray& edited, LineArray& designed)
{
    const std::vector<LineArrayItem*>& formerItems = edited.items();
    const std::vector<LineArrayItem*>& newItems = designed.items();
    const size_t pairs = std::min(formerItems.size(), newItems.size());
    for (size_t i = 0; i < pairs; ++i) {
        const LineArrayItem& former = *formerItems[i];
        LineArrayItem& item = *newItems[i];
        // The first differing product ends the copying, even if later ones agree: for products A,
        // A, B against A, B, B only the first pair is carried over.
        if (former.productName() != item.productName())
            break;
        if (former.speaker() && item.speaker() && former.speaker()->equalizer() && item.speaker()->equalizer())
            item.speaker()->equalizer()->copyFrom(*former.speaker()->equalizer());
        if (former.networkDevice() && item.networkDevice())
            item.networkDevice()->copyBinding(*former.networkDevice());
    }
    // Taken over however many pairs matched.
    designed.takeViewMetadata(edited);
}

} // namespace zok
