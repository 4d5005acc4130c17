/*
 * Builds the filter object for one equalizer band from its current values. The type code picks the
 * effect class and, for passes, shelves and one band-pass, the subtype picks the variant. The
 * caller gets a new object set up once; later changes to the band do not reach it, so it has to be
 * built again.
 */
#include "assistant/services/BandValues.h"
#include "assistant/services/CrossoverType.h"

#include "engine/services/Alignment.h"
#include "engine/services/CookbookFilters.h"
#include "engine/services/EqSections.h"

namespace zok {

namespace {

// The order of the values is the effect class's own: the peaking filter takes frequency before
// gain, the two shelves with Q gain before frequency. The list lives only until the call ends.
template <typename Effect>
std::unique_ptr<CEffect> designed(std::initializer_list<float> values, float sampleRate)
{
    auto effect = std::make_unique<Effect>();
    effect->SetParameters(values.begin(), int(values.size()), sampleRate);
    return effect;
}

// Shelf index to the shelf code of the engine's shelf object; indexes 7 and 8
// are the shelves with Q.
constexpr int ShelfCodes[] = {3, 4, 1, 2, 7, 6, 5};

} // namespace

std::unique_ptr<CEffect> BandValues::createEffect(float sampleRate) const
{
    const float f = freq.toFloat();
    const float g = gain.toFloat();
    const float quality = q.toFloat();
    const int sub = subtype.toInt();
    switch (type.toInt()) {
    case 0:
        return designed<CPEQ>({f, g, quality}, sampleRate);
    case 1: {
        auto effect = std::make_unique<CLowPass>();
        // For passes the subtype is a crossover code: 3, Butterworth24, gives order 9.
        effect->DesignAlignment(f, crossoverEffectOrder(sub), sampleRate);
        return effect;
    }
    case 2: {
        auto effect = std::make_unique<CHighPass>();
        effect->DesignAlignment(f, crossoverEffectOrder(sub), sampleRate);
        return effect;
    }
    case 3:
        if (sub >= 0 && sub < int(std::size(ShelfCodes))) {
            auto effect = std::make_unique<CShelf>();
            // Shelf index 2, for example, becomes engine code 1.
            effect->SetShelf(f, g, ShelfCodes[sub], sampleRate, quality);
            return effect;
        }
        // These two were laid out for 48 kHz alone, whatever rate is asked for.
        if (sub == 7)
            return designed<CMarletHighShelfQ>({g, f, quality}, 48000.0f);
        if (sub == 8)
            return designed<CMarletLowShelfQ>({g, f, quality}, 48000.0f);
        // A negative subtype or one above 8 has no shelf.
        return nullptr;
    case 4: {
        auto effect = std::make_unique<CGain>();
        effect->SetGain(g);
        return effect;
    }
    case 5:
        return sub == 0 ? designed<CBandpass2>({f, quality}, sampleRate) : nullptr;
    case 6:
        return designed<CMarletNotch>({f, quality}, sampleRate);
    case 7:
        return designed<CMarletBandPass>({f, quality}, sampleRate);
    case 8:
        return designed<CMarletAllPassFirstOrder>({f}, sampleRate);
    case 9:
        return designed<CMarletAllPassSecondOrder>({f}, sampleRate);
    default:
        return nullptr;
    }
}

} // namespace zok
