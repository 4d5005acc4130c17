/*
 * Fills a mesh description and a definition image from the child elements of their XML nodes. Both
 * readers go through the children once, skip tags they don't know, and leave a field as it was
 * when its element is absent.
 */
#include "definitions/MeshData.h"

#include "definitions/DefinitionElements.h"
#include "definitions/DefinitionImage.h"

namespace zok {

using namespace definition_elements;

bool MeshData::read(const QDomElement& element)
{
    // A repeated file, offset or rotation replaces the earlier one, while textures add up, also
    // over a second read into the same object.
    forEachChild(element, [this](const QDomElement& child) {
        if (hasTag(child, "file"))
            file = text(child);
        else if (hasTag(child, "offset"))
            offset = pointAttributes(child);
        else if (hasTag(child, "rotation"))
            rotation = pointAttributes(child);
        else if (hasTag(child, "texture"))
            textures.append(text(child));
    });
    // Missing elements are no failure, so a caller that needs a file has to test the field itself.
    return true;
}

bool DefinitionImage::read(const QDomElement& element)
{
    forEachChild(element, [this](const QDomElement& child) {
        if (hasTag(child, "view"))
            view = textInteger(child);
        else if (hasTag(child, "file"))
            file = text(child);
        else if (hasTag(child, "top_left"))
            top_left = pointAttributes(child);
        else if (hasTag(child, "top_right"))
            top_right = pointAttributes(child);
        else if (hasTag(child, "bottom_left"))
            bottom_left = pointAttributes(child);
        else if (hasTag(child, "bottom_right"))
            bottom_right = pointAttributes(child);
    });
    return true;
}

} // namespace zok
