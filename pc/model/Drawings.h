#pragma once

#include "model/ModelNode.h"

#include <vector>

namespace zok {

class Drawing;

// The venue's imported drawings, in the order they were added. The container writes
// only its own node; the venue writes the drawings among its children.
class Drawings : public ModelNode
{
public:
    explicit Drawings(node::BaseNode* parent = nullptr);
    Drawings(const Drawings&) = delete;
    Drawings& operator=(const Drawings&) = delete;
    ~Drawings() override;

    std::string typeName() const override { return "Drawings"; }

    const std::vector<Drawing*>& drawings() const { return drawings_; }
    // Takes ownership; a drawing already held is left as it is.
    void addDrawing(Drawing* drawing);
    // Takes the drawing out, says so as an undo step and deletes it; a pointer the
    // container does not hold is ignored.
    void removeDrawing(Drawing* drawing);
    // Deletes every drawing.
    void clear();
    // Appends a copy of each of the other container's drawings, in order.
    void copyDrawingsFrom(const Drawings& other);

private:
    std::vector<Drawing*> drawings_;
};

} // namespace zok
