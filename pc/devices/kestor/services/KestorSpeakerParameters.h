#pragma once

#include <QString>

#include <array>

namespace zok {

// The device parameters of a Kestor-line module that the design sets by kind.
enum KestorSpeakerParameterKind {
    ProfileParameter = 0,
    ThrowParameter = 1,
    VoicingParameter = 2,
    CrossoverParameter = 3,
    LogoModeParameter = 4,
    CardioidIndexParameter = 5
};

// The segment that holds every parameter of the kinds.
extern const char* const kestorSpeakerParameterGroup;

// A row of the table of parameters the design keeps: a section header naming a
// group of the product's parameter definition, or a parameter of the section above.
struct KestorSpeakerParameterRow
{
    unsigned flags;
    const char* text;
};

constexpr unsigned KestorRowIsHeader = 1u;
// The parameter starts at its minimum rather than at its default.
constexpr unsigned KestorRowStartsAtMinimum = 2u;

// The parameters the design keeps, by group, in the order they are sent.
extern const std::array<KestorSpeakerParameterRow, 28> kestorSpeakerParameterTable;

// The "ePID_" name of a kind; false, with the name untouched, for another kind.
bool kestorSpeakerParameterName(int kind, QString& name);

} // namespace zok
