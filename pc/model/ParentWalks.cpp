/*
 * Binds the findParentOf template to three model classes here, where their full definitions are
 * included as dynamic_cast needs, so callers manage with the forward declarations.
 */
#include "model/ParentWalks.h"

#include "model/AbstractLineArray.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"

namespace zok {

AbstractLineArray* findParentAbstractLineArray(const node::BaseNode* node)
{
    return findParentOf<AbstractLineArray>(node);
}

LineArrayItem* findParentLineArrayItem(const node::BaseNode* node)
{
    return findParentOf<LineArrayItem>(node);
}

Speaker* findParentSpeaker(const node::BaseNode* node)
{
    return findParentOf<Speaker>(node);
}

} // namespace zok
