#pragma once

namespace zok {

class LineArray;
class LineArrayGroup;

// What the array assistant's pages ask of a preview of one array: it shows one
// array or one group at a time, never owns what it shows, and lets go of it when
// given another one or null. The pages delete what they showed only after the
// preview shows something else.
class ArrayPreview
{
public:
    virtual ~ArrayPreview() = default;

    virtual void setLineArray(LineArray* array) = 0;
    virtual void setLineArrayGroup(LineArrayGroup* group) = 0;
    virtual void setPreviewVisible(bool visible) = 0;
    virtual bool isPreviewVisible() const = 0;
};

} // namespace zok
