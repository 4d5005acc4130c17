#pragma once

#include "DesignViewFixture.h"
#include "DesignViewTestSupport.h"

#include "designview/DesignViewLineArray.h"

#include "model/tests/RiggingFixture.h"

#include <initializer_list>
#include <memory>

namespace zok::testing {

// Boxes with coverage angles in a document whose venue has a floor of 60 m by 40 m
// and, when asked, a wall across its far end:
// - "BOX", a full-range box (0.6 m deep, 1 m wide, 0.4 m high) covering +-0.7 rad
//   across and +0.1 / -0.2 rad up and down, hung ("hang"), stacked ("stack") or
//   stacked upside down ("stack inverted"); it lists "BOX" and "SUB" below it;
// - "SUB", a subwoofer box like it; "NEG", a full-range box covering -0.9 ... -0.3 rad
//   across;
// - "STEER", a steerable "BOX"; "Losk", a steerable box that only stacks; "QK5",
//   "QK3" and "CELLS", steerable boxes for the cells' lines; "LFRAME", a frame without
//   a speaker that "Losk" stacks on; both stack each on top of the one before; "SIDE", a steerable box
//   hung on its side ("side");
// - "TILT", a steerable box whose hang mode tilts from -2.5 to 2.5 rad; "RIG", a box hung from
//   one of the holes "1", "2" and "3" 200 mm apart ("rig") or from "A" or "B" one
//   above the other ("pair"); "PBOX", a box whose hang mode takes the pullback "PB"
//   below it; "CG", a box hung by its centre of gravity ("CG HANG", tilting from -1
//   to 1 rad), which keeps the roll its file gives it; "DASH", a box whose joints
//   read "-".
// Unless said, a joint's front text reads "front" and the product below, its rear
// text is empty.
class LineArrayItemTest : public RiggingFixture
{
protected:
    struct Coverage
    {
        double positiveHorizontal = 0.7;
        double negativeHorizontal = -0.7;
        double positiveVertical = 0.1;
        double negativeVertical = -0.2;
    };

    static constexpr Box boxShape{-300.0f, 300.0f, -500.0f, 500.0f, -400.0f, 0.0f};

    void SetUp() override;
    void TearDown() override;

    static void addBox(const QString& ident, const Coverage& coverage, bool subwoofer, bool steerable,
                       std::initializer_list<HangMode> modes, std::initializer_list<const char*> below,
                       bool onTop = false, const char* frontText = nullptr);
    static void addProducts();

    void addWall();
    // A top-level array of the products, top first, hung at the point or standing on
    // a stage at its height.
    LineArray* addArray(std::initializer_list<const char*> products, const Point3D& hang = {0.0f, 0.0f, 6000.0f});
    // The item of an array in a view of its own, which is not shown.
    DesignViewLineArray* makeItem(LineArray* array);
    static void select(node::BaseNode* node, bool extend = false);
    static void setSetting(const char* key, const QVariant& value);
    // Sets the key and lets the item hear it.
    void changeSetting(DesignViewLineArray* item, const char* key, const QVariant& value);

    // The main window with the document in its view, shown in the mode.
    void showWindow(int mode);
    // The line-array item of an array in the window's view.
    DesignViewLineArray* windowItem(const LineArray* array) const;
    // Where a point of the venue lies in the window's view.
    QPoint windowPoint(const Point3D& point) const;

    std::unique_ptr<Model> model;
    std::unique_ptr<SplCalcThread> thread;
    std::unique_ptr<TestMainWindow> window;
    std::unique_ptr<TestDesignView> plainView;
    std::vector<std::unique_ptr<DesignViewLineArray>> items;
};

// The elevation of a line's direction, radians.
float elevationOf(const Line3D& line);
float azimuthOf(const Line3D& line);

} // namespace zok::testing
