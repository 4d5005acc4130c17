#pragma once

#include "assistant/services/WizardCallback.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/tests/RiggingFixture.h"

#include <QStringList>
#include <cmath>
#include <vector>

namespace zok::testing {

// Records what a design reports; cancels from the given question on.
class RecordingCallback : public WizardCallback
{
public:
    void progress(double fraction) override { fractions.push_back(fraction); }
    bool isCancelled() override { return cancelFrom >= 0 && questions++ >= cancelFrom; }
    void error(const QString& message) override { errors << message; }

    std::vector<double> fractions;
    QStringList errors;
    int cancelFrom = -1;
    int questions = 0;
};

// Invented products for the array design:
// - "FB", a flybar (100 mm, 10 kg) with the hang modes "Standard" (three pick holes
//   across its top, x = -200, 0, 200, with a tilt range) and "Front/BACK" (one hole),
//   carrying "MAIN" and "SUB" directly and "MAIN2" only through the adapter "ADP";
// - "MAIN", a full-range box (400 mm, 50 kg) with array-assistant values and splays
//   of 0 to 8 degrees, one of 2 degrees marked "EXT";
// - "MAIN2", another full-range box, and "OTHER", one nothing connects to;
// - "SUB", a subwoofer box (600 mm, 60 kg) that carries "SUB" and "MAIN";
// - "QK5-T", a module of the QK5 line that hangs from itself with a tilt range.
class DesignProducts : public RiggingFixture
{
protected:
    static constexpr Box flybarBox{-300.0f, 300.0f, -500.0f, 500.0f, -100.0f, 0.0f};
    static constexpr Box mainBox{-300.0f, 300.0f, -500.0f, 500.0f, -400.0f, 0.0f};
    static constexpr Box subBox{-400.0f, 400.0f, -500.0f, 500.0f, -600.0f, 0.0f};
    static constexpr double degree = M_PI / 180.0;

    static void speaker(ZokDefinitionFile& p, bool subwoofer, bool assistant = false)
    {
        makeSpeaker(p, subwoofer);
        p.acousticData->positive_horizontal = 0.7853982;
        p.acousticData->negative_horizontal = -0.7853982;
        p.acousticData->positive_vertical = 10.0 * degree;
        p.acousticData->negative_vertical = -10.0 * degree;
        if (assistant) {
            p.acousticData->arrayAssistantLimits = std::make_unique<ArrayAssistantLimits>();
            ArrayAssistantLimits& limits = *p.acousticData->arrayAssistantLimits;
            limits.rough_modifier = 1.0;
            limits.power_per_box = 1000.0;
            limits.power_expectation_modifier = 1.0;
            limits.spl_requirement_modifier = 0.0;
            limits.max_fills = 10;
        }
    }

    static ConnectionItem splayOf(const QString& ident, int index, double degrees, float height,
                                  const QString& front = QString())
    {
        return below(ident, index, 0.0, degrees * degree, -M_PI / 2, height, front);
    }

    void installProducts(double holeRating = 10000.0)
    {
        ZokDefinitionFile fb = product("FB", 10.0, flybarBox);
        fb.hangModes.append(hangMode("Standard", false, 1,
                                     {hole("a", -200, 0, 0, holeRating), hole("b", 0, 0, 0, holeRating),
                                      hole("c", 200, 0, 0, holeRating)},
                                     -0.5, 0.5));
        fb.hangModes.append(hangMode("Front/BACK", false, 1, {hole("p", 0, 0, 0, holeRating)}, -0.1, 0.1));
        connect(fb, {splayOf("MAIN", 0, 0.0, 100.0f), splayOf("SUB", 0, 0.0, 100.0f), splayOf("ADP", 0, 0.0, 100.0f)});
        install(fb);

        ZokDefinitionFile adp = product("ADP", 5.0, flybarBox);
        connect(adp, {splayOf("MAIN2", 0, 0.0, 100.0f)});
        install(adp);

        ZokDefinitionFile main = product("MAIN", 50.0, mainBox);
        speaker(main, false, true);
        connect(main, {splayOf("MAIN", 0, 0.0, 400.0f), splayOf("MAIN", 1, 1.0, 400.0f),
                       splayOf("MAIN", 2, 2.0, 400.0f, "EXT"), splayOf("MAIN", 3, 3.0, 400.0f),
                       splayOf("MAIN", 4, 5.0, 400.0f), splayOf("MAIN", 5, 8.0, 400.0f),
                       splayOf("MAIN2", 0, 0.0, 400.0f)});
        install(main);

        ZokDefinitionFile main2 = product("MAIN2", 40.0, mainBox);
        speaker(main2, false);
        connect(main2, {splayOf("MAIN2", 0, 0.0, 400.0f), splayOf("MAIN2", 1, 4.0, 400.0f)});
        install(main2);

        ZokDefinitionFile other = product("OTHER", 40.0, mainBox);
        speaker(other, false);
        install(other);

        ZokDefinitionFile sub = product("SUB", 60.0, subBox);
        speaker(sub, true);
        connect(sub, {splayOf("SUB", 0, 0.0, 600.0f), splayOf("MAIN", 0, 0.0, 600.0f)});
        install(sub);

        ZokDefinitionFile qk5 = product("QK5-T", 20.0, mainBox);
        speaker(qk5, false);
        qk5.acousticData->positive_horizontal = 1.0;
        qk5.acousticData->negative_horizontal = -0.5;
        qk5.hangModes.append(hangMode("hang", false, 1, {hole("h", 0, 0, 0, 10000.0)}, -1.0, 1.0));
        connect(qk5, {splayOf("QK5-T", 0, 0.0, 400.0f)});
        install(qk5);
    }

    // An audience floor from x0 to x1 (mm) across y0 ... y1 at height z.
    static QuadSurface* addFloor(Venue& venue, float x0, float x1, float y0, float y1, float z = 0.0f,
                                 bool audience = true)
    {
        auto* floor = new QuadSurface();
        floor->setCorners(Plane3D({x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}));
        floor->setAudience(audience);
        venue.addSurface(floor);
        return floor;
    }
};

} // namespace zok::testing
