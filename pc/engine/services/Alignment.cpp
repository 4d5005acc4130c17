/*
 * Turns an order code into up to four cascaded sections for a high-pass or low-pass effect. Codes
 * 0 to 19 are looked up in a table of section orders, frequency factors and Qs, codes 22 to 24
 * become a table code at a shifted frequency, and codes 20 and 21 go to CrossoverBiquads. Both
 * effects share the same templates and differ in the designer classes and the direction they pass
 * in. The sections are built in a local object and checked there before the effect is written, so
 * a refused design leaves the previous one in place.
 */
#include "engine/services/Alignment.h"

#include "engine/services/CrossoverBiquads.h"
#include "engine/services/PassSections.h"
#include "engine/services/SectionDesign.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace zok {

namespace {

// q is read only when order is 2, which is why the first-order and unused entries can carry 0.
struct SectionPlan {
    int order;    // 0 unused, 1 first order, 2 second order
    float factor; // divides the frequency of a high-pass, multiplies that of a low-pass
    float q;
};

struct AlignmentPlan {
    SectionPlan sections[4];
};

// memcpy takes over the bit pattern without breaking the aliasing rules. It is needed because the
// two constants below differ in the last bit alone, about 1.2e-7 at this size.
float floatFromBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Two neighbouring floats for 1.306563: the 24 dB Butterworth and the 48 dB
// Linkwitz-Riley alignments were tabulated apart.
const float ButterworthQ24 = floatFromBits(0x3FA73D75u);
// Both constants must stay above Alignments, which copies them: globals of one source file that
// are initialised at run time are set up in the order of their definitions.
const float LinkwitzRileyQ48 = floatFromBits(0x3FA73D74u);

constexpr SectionPlan First{1, 1.0f, 0.0f};
constexpr SectionPlan None{0, 1.0f, 0.0f};

SectionPlan second(float q, float factor = 1.0f)
{
    return SectionPlan{2, factor, q};
}

SectionPlan first(float factor)
{
    return SectionPlan{1, factor, 0.0f};
}

// Indexed by order code 0 to 19.
const AlignmentPlan Alignments[] = {
    {{None, None, None, None}},
    {{First, None, None, None}},
    {{second(0.5773463f, 1.273626f), None, None, None}},
    {{second(0.7071068f), None, None, None}},
    {{second(0.5f), None, None, None}},
    {{second(0.6910155f, 1.4523764f), first(1.327f), None, None}},
    {{second(1.0f), First, None, None}},
    {{second(0.521933f, 1.4192401f), second(0.80553f, 1.5912439f), None, None}},
    {{second(0.7071068f), second(0.7071068f), None, None}},
    {{second(ButterworthQ24), second(0.5411961f), None, None}},
    {{second(0.5635348f, 1.561104f), second(0.9164708f, 1.7607236f), first(1.5069f), None}},
    {{second(1.618034f), second(0.618034f), First, None}},
    {{second(0.5103174f, 1.6059688f), second(0.6111953f, 1.6912996f), second(1.023358f, 1.9071306f), None}},
    {{second(1.931852f), second(0.7071068f), second(0.5176381f), None}},
    {{second(1.0f), second(1.0f), second(0.5f), None}},
    {{second(0.5323561f, 1.7173809f), second(0.660832f, 1.8234998f), second(1.126245f, 2.0506668f), first(1.6853f)}},
    {{second(2.24698f), second(0.8019378f), second(0.5549581f), First}},
    {{second(0.5059915f, 1.7838225f), second(1.225765f, 2.195345f), second(0.7108626f, 1.9591372f),
      second(0.5596107f, 1.8376495f)}},
    {{second(2.562916f), second(0.8999762f), second(0.6013449f), second(0.5097956f)}},
    {{second(LinkwitzRileyQ48), second(LinkwitzRileyQ48), second(0.5411961f), second(0.5411961f)}},
};

// The shifted Bessel codes 22 to 24: the alignment they follow and its shift.
struct ShiftedBessel {
    int type;
    float shift;
};
constexpr ShiftedBessel Shifted[] = {{2, 1.274f}, {5, 1.418f}, {7, 1.521f}};

// Four sections, identity where the alignment uses fewer.
struct Sections {
    BiquadCoeffs section[4];
};

template <typename FirstOrder, typename SecondOrder>
void designSections(Sections& out, const AlignmentPlan& plan, float frequency, float sampleRate, bool highPass)
{
    // A skipped section keeps the identity values that BiquadCoeffs starts with, so it passes the
    // signal unchanged.
    for (int s = 0; s < 4; ++s) {
        const SectionPlan& section = plan.sections[s];
        if (section.order == 0)
            continue;
        // The factor moves the two directions opposite ways. For code 2 at 1000 Hz, with factor
        // 1.273626, the low-pass section is designed at about 1273.6 Hz and the high-pass section
        // at about 785.2 Hz.
        const float f = highPass ? frequency / section.factor : frequency * section.factor;
        const float* c;
        FirstOrder firstOrder;
        SecondOrder secondOrder;
        if (section.order == 1) {
            firstOrder.DesignFirstOrder(f, sampleRate);
            c = firstOrder.GetCoefficients();
        } else {
            secondOrder.DesignSecondOrder(f, section.q, sampleRate);
            c = secondOrder.GetCoefficients();
        }
        // The five values are copied out here because the designer that c was obtained from is
        // destroyed at the end of this pass.
        out.section[s] = BiquadCoeffs{c[0], c[1], c[2], c[3], c[4]};
    }
}

template <typename FirstOrder, typename SecondOrder>
Sections designAlignment(float frequency, int type, float sampleRate, bool highPass)
{
    Sections out;
    // The shift runs against the factor of the alignment it leads to. A high-pass of code 22 at
    // 1000 Hz becomes code 2 at 1274 Hz, and dividing by 1.273626 brings the section back to about
    // 1000.3 Hz. This step must come before the table lookup, which uses the replaced type.
    if (type >= 22 && type <= 24) {
        const ShiftedBessel& shifted = Shifted[type - 22];
        frequency = highPass ? frequency * shifted.shift : frequency / shifted.shift;
        type = shifted.type;
    }
    // At 96 kHz a wanted 1000 Hz is requested as 500 Hz, the same fraction of 48 kHz.
    if (type == 20 || type == 21) {
        // The Velthan sections are laid out for 48 kHz; asking for the frequency
        // that lands at the wanted one on this rate keeps the curve right at any rate.
        CrossoverBiquads(highPass, type == 20 ? 4 : 8, double(frequency) * 48000.0 / sampleRate, out.section);
    } else if (type >= 0 && type < int(std::size(Alignments))) {
        designSections<FirstOrder, SecondOrder>(out, Alignments[type], frequency, sampleRate, highPass);
    }
    // A code that matches no branch arrives here with four identity sections, so it yields a flat
    // response and not a refusal.
    return out;
}

// One section that is not finite rejects the whole set, so a cascade is never stored half updated.
bool allFinite(const Sections& sections)
{
    return std::all_of(std::begin(sections.section), std::end(sections.section), section_design::isFinite);
}

} // namespace

CHighPass::CHighPass()
{
    setIdentitySections(4);
}

// Returns the coefficient count whether the design was taken or refused.
int CHighPass::DesignAlignment(float frequency, int type, float sampleRate)
{
    if (!acceptsDesign(&frequency, 1, sampleRate))
        return GetCoefficientCount();
    const Sections sections = designAlignment<CHighPass6dB, CHighPass12dB>(frequency, type, sampleRate, true);
    if (!allFinite(sections))
        return GetCoefficientCount();
    // The rate is stored along with the coefficients because the response methods evaluate them
    // against it.
    setSampleRate(sampleRate);
    for (int s = 0; s < 4; ++s)
        setSection(s, sections.section[s]);
    return GetCoefficientCount();
}

CLowPass::CLowPass()
{
    setIdentitySections(4);
}

int CLowPass::DesignAlignment(float frequency, int type, float sampleRate)
{
    if (!acceptsDesign(&frequency, 1, sampleRate))
        return GetCoefficientCount();
    const Sections sections = designAlignment<CLowPass6dB, CLowPass12dB>(frequency, type, sampleRate, false);
    if (!allFinite(sections))
        return GetCoefficientCount();
    setSampleRate(sampleRate);
    // The code is recorded as the caller gave it: designAlignment replaces its own copy, so 22 is
    // stored as 22 and not as 2.
    const float parameters[] = {frequency, float(type)};
    storeParameters(parameters, 2);
    for (int s = 0; s < 4; ++s)
        setSection(s, sections.section[s]);
    return GetCoefficientCount();
}

} // namespace zok
