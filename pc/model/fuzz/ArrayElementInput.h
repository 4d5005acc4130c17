#pragma once

#include "model/LoadErrors.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/Venue.h"

#include <memory>

namespace zok::testing {

// An audience floor across the document from x0 to x1 at height z.
inline void addAudienceFloor(Model& model, float x0, float x1, float z)
{
    auto* floor = new QuadSurface();
    floor->setCorners(Plane3D({x0, -5000.0f, z}, {x0, 5000.0f, z}, {x1, 5000.0f, z}, {x1, -5000.0f, z}));
    floor->setAudience(true);
    model.venue()->addSurface(floor);
}

// Every element of the tag below element, read into an array outside a document and
// into one inside a document with two audience floors, written out and read back:
// checkRead sees what was read, checkAgain what was read back, checkElement both
// elements written.
template <class Array, class CheckRead, class CheckAgain, class CheckElement>
void readArrayElements(const juce::XmlElement& element, const char* tag, CheckRead checkRead,
    CheckAgain checkAgain, CheckElement checkElement)
{
    const auto readOne = [&](Array& array, Array& again) {
        LoadErrors errors;
        array.fromXml(&element, "2", errors);
        checkRead(array);
        const std::unique_ptr<juce::XmlElement> written = array.toXml();
        checkElement(*written);
        again.fromXml(written.get(), "2", errors);
        checkAgain(again);
        checkElement(*again.toXml());
    };
    if (element.hasTagName(tag)) {
        Array free, freeAgain;
        readOne(free, freeAgain);

        Model model;
        addAudienceFloor(model, 5000.0f, 15000.0f, 0.0f);
        addAudienceFloor(model, 20000.0f, 30000.0f, 3000.0f);
        auto* placed = new Array();
        auto* placedAgain = new Array();
        model.addArray(placed);
        model.addArray(placedAgain);
        readOne(*placed, *placedAgain);
        Model copy(model);
    }
    for (const auto* child : element.getChildIterator())
        readArrayElements<Array>(*child, tag, checkRead, checkAgain, checkElement);
}

} // namespace zok::testing
