/*
 * Builds small product definitions in code and registers them in the shared definition library, so
 * that a test can fill a line array from known weights, holes and connections. The value helpers
 * make holes, hang modes, connections and stresses; product() starts a definition, connect(),
 * makeSpeaker() and addStresses() extend it, and install() hands it over. A product has to be
 * complete and installed before fill() asks an array to add it by its ident. TearDown() drops the
 * library again.
 */
#pragma once

#include "core/tests/SettingsFixture.h"
#include "definitions/AcousticData.h"
#include "definitions/ConnectionData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/GeometricData.h"
#include "definitions/SafetyData.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>

namespace zok::testing {

// Products built per test: boxes with weights, hang modes with holes, connections,
// rigging data and speakers, registered in the library.
class RiggingFixture : public SettingsFixture
{
protected:
    // Limits in millimetres relative to the item's origin, which need not lie inside the box.
    struct Box
    {
        float x0, x1, y0, y1, z0, z1;
    };
    // A 1 m cube hanging from the middle of its top face.
    static constexpr Box cube{-500.0f, 500.0f, -500.0f, 500.0f, -1000.0f, 0.0f};

    static HangMode::Hole hole(const QString& name, float x, float y, float z, double force = 0.0)
    {
        HangMode::Hole h;
        h.name = name;
        h.location = {x, y, z};
        h.force_magnitude = force;
        return h;
    }

    static HangMode hangMode(const QString& name, bool buildup, int holesUsed,
                             std::initializer_list<HangMode::Hole> holes = {}, double tiltMin = 0.0,
                             double tiltMax = 0.0)
    {
        HangMode mode;
        mode.name = name;
        mode.buildup = buildup;
        mode.num_holes_used = holesUsed;
        mode.tilt_min = tiltMin;
        mode.tilt_max = tiltMax;
        for (const HangMode::Hole& h : holes)
            mode.holes.append(h);
        return mode;
    }

    // The name fits the entry as made here; a test that stacks upwards sets top_down to false on
    // the result.
    static ConnectionItem below(const QString& ident, int index = 0, double rotation = 0.0, double angle = 0.0,
                                double phi = 0.0, double ro = 0.0, const QString& front = QString())
    {
        ConnectionItem entry;
        entry.item = ident;
        entry.splay_index = index;
        entry.rotation = rotation;
        entry.angle = angle;
        entry.phi = phi;
        entry.ro = ro;
        entry.front_text = front;
        return entry;
    }

    static SafetyStress stress(float x, float y, float z, double force, bool groundUp = false)
    {
        SafetyStress s;
        s.location = {x, y, z};
        s.force_magnitude = force;
        s.show_ground_up = groundUp;
        return s;
    }

    // Sets weight and corners but no centre of gravity; hang modes, connections and safety data
    // are missing until added by the caller.
    static ZokDefinitionFile product(const QString& ident, double weight, const Box& box = cube)
    {
        ZokDefinitionFile p;
        p.ident = ident;
        p.display_name = ident;
        p.geometricData = std::make_unique<GeometricData>();
        p.geometricData->weight = weight;
        // Two limits per axis give 2 x 2 x 2 = 8 corners, also for a flat box, where they
        // coincide. They are sorted once all are in.
        for (float x : {box.x0, box.x1})
            for (float y : {box.y0, box.y1})
                for (float z : {box.z0, box.z1})
                    p.geometricData->corners.append(Point3D(x, y, z));
        p.geometricData->sortCorners();
        return p;
    }

    // May be called again for the same product: the data is made by the first call and later
    // entries are added to it. Entries are filed under the ident of the product they lead to, so
    // several for one neighbour gather in one list in the order given.
    static void connect(ZokDefinitionFile& p, std::initializer_list<ConnectionItem> entries)
    {
        if (!p.connectionData)
            p.connectionData = std::make_unique<ConnectionData>();
        for (const ConnectionItem& entry : entries)
            p.connectionData->splays[entry.item].push_back(entry);
    }

    static void makeSpeaker(ZokDefinitionFile& p, bool subwoofer)
    {
        p.acousticData = std::make_unique<AcousticData>();
        p.acousticData->type = subwoofer ? AcousticType::Subwoofer : AcousticType::None;
    }

    // Replaces safety data set before, so the stresses and maxHang of a product belong in one
    // call.
    static void addStresses(ZokDefinitionFile& p, std::initializer_list<SafetyStress> stresses, int maxHang = 0)
    {
        p.safetyData = std::make_unique<SafetyData>();
        p.safetyData->max_hang = maxHang;
        for (const SafetyStress& s : stresses)
            p.safetyData->stresses.append(s);
    }

    static void install(const ZokDefinitionFile& p) { DefinitionLibrary::instance()->addDefinition(p); }

    // "MAIN" hangs from a hole at the given free hang angle and lists itself and
    // the pullback "PB" below it; "PB" lists "MAIN" below it.
    static void addPullbackProducts(float freeAngle)
    {
        ZokDefinitionFile main = product("MAIN", 50.0);
        // The hole sits 100 mm from the origin, turned by freeAngle from straight up: 0 gives x 0
        // and z 100, 0.1 gives about x 10 and z 99.5.
        HangMode mode =
            hangMode("hang", false, 1, {hole("h", 100.0f * std::sin(freeAngle), 0, 100.0f * std::cos(freeAngle))});
        mode.pullback = true;
        main.hangModes.append(mode);
        connect(main, {below("MAIN", 0, 0.0, 0.0, -M_PI / 2, 1000.0), below("PB", 0, 0.0, 0.0, -M_PI / 2, 1000.0)});
        install(main);
        ZokDefinitionFile pb = product("PB", 5.0);
        pb.pullbackData = std::make_unique<PullbackData>();
        pb.pullbackData->location = {-1000, 0, -100};
        connect(pb, {below("MAIN", 0, 0.0, 0.0, -M_PI / 2, 1000.0)});
        install(pb);
    }

    // The library is one instance for the whole process; left in place, the products of one test
    // would be found by the next.
    void TearDown() override
    {
        DefinitionLibrary::deleteInstance();
        SettingsFixture::TearDown();
    }

    // Appends to what the array already holds, so a test may call it again to grow the array. A
    // failing ASSERT_TRUE only returns from fill(): the remaining products are not added, but the
    // calling test runs on.
    static void fill(LineArray& array, std::initializer_list<const char*> products)
    {
        for (const char* ident : products)
            ASSERT_TRUE(array.addItemForProduct(ident, -1, false, false)) << ident;
    }
};

} // namespace zok::testing
