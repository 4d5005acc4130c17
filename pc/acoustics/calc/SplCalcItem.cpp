/*
 * Links an item to its owner thread and, through that thread's manager, to the sibling threads
 * that may hold a record for it; invalidating, requesting and unregistering go through
 * ownerThreads and do nothing without an owner.
 */
#include "acoustics/calc/SplCalcItem.h"

#include "acoustics/SplCalcThreadManager.h"
#include "acoustics/calc/SplCalcItemData.h"
#include "acoustics/calc/SplCalcThread.h"

namespace zok {

SplCalcItem::SplCalcItem(int orderKey)
    : orderKey_(orderKey)
{
}

SplCalcItem::~SplCalcItem()
{
    // A derived class that left it to us: better late than a dangling entry.
    unregister();
}

void SplCalcItem::unregister()
{
    if (!owner_)
        return;
    // Collected before removeItem, because ownerThreads works from owner_ and returns an empty
    // list once that is null.
    const std::vector<SplCalcThread*> threads = ownerThreads();
    owner_->removeItem(this);
    for (SplCalcThread* thread : threads)
        thread->setItemData(this, nullptr);
}

bool SplCalcItem::calculate()
{
    return !needsRecalculation() && isEnabled();
}

bool SplCalcItem::needsRecalculation()
{
    return suppressed || (owner_ && owner_->restartRequested) || !isEnabled();
}

std::vector<SplCalcThread*> SplCalcItem::ownerThreads() const
{
    if (!owner_)
        return {};
    if (auto* manager = dynamic_cast<SplCalcThreadManager*>(owner_->node::BaseNode::parent()))
        return manager->calcThreads();
    return {owner_};
}

void SplCalcItem::invalidateResults(int flags)
{
    for (SplCalcThread* thread : ownerThreads())
        if (const std::shared_ptr<SplCalcItemData> record = thread->itemData(this))
            record->invalidate(flags);
}

void SplCalcItem::requestCalculation()
{
    if (!isEnabled())
        return;
    for (SplCalcThread* thread : ownerThreads()) {
        // restartRequested makes isInterrupted true, so setting it here would tell a running build
        // to give up.
        if (thread->buildingModel)
            continue;
        thread->restartRequested = true;
        thread->restartTimer();
    }
}

} // namespace zok
