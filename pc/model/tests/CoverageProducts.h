#pragma once

#include "definitions/AcousticData.h"
#include "definitions/ConnectionData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/GeometricData.h"
#include "definitions/HangMode.h"
#include "definitions/OperatingMode.h"
#include "model/tests/SpeakerProducts.h"

#include <initializer_list>
#include <memory>

namespace zok::testing {

// A hand-made catalogue for coverage, venue and file tests, beside SpeakerProducts':
// - "FULL", a full-range box (0.6 m deep, 1 m wide, 0.4 m high) covering +-0.8 rad,
//   hung ("hang") or stacked ("stack"), listing "FULL" and "SUBW" below it;
// - "SUBW", a subwoofer box covering +-1.0 rad, listing "SUBW" and "FULL";
// - "STEER", a steerable full-range column covering +-0.7 rad whose columns stand
//   side by side at 0.6 rad, and "STEERSUB", a steerable subwoofer;
// - "HORIZ", a full-range box hung upright ("vertical") or on its side, clockwise
//   ("cw") or counter-clockwise ("ccw");
// - "LOCKA" and "LOCKB", modules with operating modes "Mode 1" (switch S1, S2) and
//   "Mode 2" (switch S3, S4), each listing both below.
struct CoverageProducts
{
    static HangMode hangMode(const QString& name, bool buildup = false, int orientation = HangMode::NoOrientation)
    {
        HangMode mode;
        mode.name = name;
        mode.buildup = buildup;
        mode.orientation = orientation;
        return mode;
    }

    static ZokDefinitionFile box(const QString& ident, std::initializer_list<const char*> below, bool subwoofer,
                                 double coverage, std::initializer_list<HangMode> modes)
    {
        ZokDefinitionFile product;
        product.ident = ident;
        product.display_name = ident + QStringLiteral(" display");
        product.acousticData = std::make_unique<AcousticData>();
        product.acousticData->type = subwoofer ? AcousticType::Subwoofer : AcousticType::None;
        product.acousticData->positive_horizontal = coverage;
        product.acousticData->negative_horizontal = -coverage;
        product.geometricData = std::make_unique<GeometricData>();
        product.geometricData->weight = 20.0;
        for (float x : {-300.0f, 300.0f})
            for (float y : {-500.0f, 500.0f})
                for (float z : {-400.0f, 0.0f})
                    product.geometricData->corners.append(Point3D(x, y, z));
        product.geometricData->sortCorners();
        product.connectionData = std::make_unique<ConnectionData>();
        for (const char* ident : below) {
            ConnectionItem entry;
            entry.item = QLatin1String(ident);
            entry.splay_index = 0;
            entry.front_text = QStringLiteral("F") + entry.item;
            entry.rear_text = QStringLiteral("R") + entry.item;
            product.connectionData->splays[entry.item].push_back(entry);
        }
        for (const HangMode& mode : modes)
            product.hangModes.append(mode);
        return product;
    }

    static void addAll()
    {
        DefinitionLibrary& library = *DefinitionLibrary::instance();
        const std::initializer_list<HangMode> upright = {hangMode("hang"), hangMode("stack", true)};
        library.addDefinition(box("FULL", {"FULL", "SUBW"}, false, 0.8, upright));
        library.addDefinition(box("SUBW", {"SUBW", "FULL"}, true, 1.0, upright));

        ZokDefinitionFile steer = box("STEER", {"STEER", "STEERSUB"}, false, 0.7, upright);
        steer.acousticData->steerable = true;
        ColumnConnection beside;
        beside.item = QStringLiteral("STEER");
        beside.angle = 0.6;
        beside.rho = 600.0;
        steer.connectionData->columns[beside.item].push_back(beside);
        library.addDefinition(steer);
        ZokDefinitionFile steerSub = box("STEERSUB", {"STEERSUB", "STEER"}, true, 1.0, upright);
        steerSub.acousticData->steerable = true;
        library.addDefinition(steerSub);

        library.addDefinition(box("HORIZ", {"HORIZ"}, false, 0.8,
                                  {hangMode("vertical"), hangMode("cw", false, HangMode::Clockwise),
                                   hangMode("ccw", false, HangMode::CounterClockwise)}));

        for (const char* ident : {"LOCKA", "LOCKB"}) {
            ZokDefinitionFile locked = box(ident, {"LOCKA", "LOCKB"}, false, 0.8, upright);
            locked.acousticData->operatingModes = {
                SpeakerProducts::mode("Mode 1", {{"switch", {SpeakerProducts::option("S1"), SpeakerProducts::option("S2")}}}),
                SpeakerProducts::mode("Mode 2", {{"switch", {SpeakerProducts::option("S3"), SpeakerProducts::option("S4")}}})};
            library.addDefinition(locked);
        }
        SpeakerProducts::addAll();
    }
};

} // namespace zok::testing
