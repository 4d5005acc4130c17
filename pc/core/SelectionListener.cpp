/*
 * Ties registration to the listener's lifetime: construction adds it to the SelectionManager,
 * destruction removes it if a manager exists.
 */
#include "core/SelectionListener.h"

#include "core/SelectionManager.h"

namespace zok {

SelectionListener::SelectionListener()
{
    SelectionManager::instance()->addSelectionListener(this);
}

SelectionListener::~SelectionListener()
{
    if (SelectionManager* manager = SelectionManager::existingInstance())
        manager->removeSelectionListener(this);
}

} // namespace zok
