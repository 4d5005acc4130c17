#include "model/Drawings.h"

#include "model/Drawing.h"

#include <algorithm>

namespace zok {

Drawings::Drawings(node::BaseNode* parent)
    : ModelNode(parent)
{
}

Drawings::~Drawings()
{
    beginDestruction();
    clear();
}

void Drawings::addDrawing(Drawing* drawing)
{
    if (std::find(drawings_.begin(), drawings_.end(), drawing) != drawings_.end())
        return;
    drawings_.push_back(drawing);
    drawing->setParent(this);
    drawing->notifyAdded();
    notifyChanged(false, true);
}

void Drawings::removeDrawing(Drawing* drawing)
{
    const auto found = std::find(drawings_.begin(), drawings_.end(), drawing);
    if (found == drawings_.end())
        return;
    drawings_.erase(found);
    notifyChanged(false, true);
    delete drawing;
}

void Drawings::clear()
{
    // Emptied before the first destructor runs, so that a listener woken by a removal
    // never finds a deleted drawing in the list.
    std::vector<Drawing*> doomed;
    doomed.swap(drawings_);
    for (Drawing* drawing : doomed)
        delete drawing;
    if (!isDestroying())
        notifyChanged(false, true);
}

void Drawings::copyDrawingsFrom(const Drawings& other)
{
    copyNodeFrom(other);
    for (const Drawing* drawing : other.drawings_)
        addDrawing(new Drawing(*drawing));
}

} // namespace zok
