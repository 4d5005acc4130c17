#pragma once

#include "model/ModelNode.h"

#include <QString>
#include <map>

namespace juce {
class XmlElement;
}

namespace zok {

class ProcParamI;
class ProcParamIteratorI;
class ProcParametersI;

// How the processor families keep device parameters in their "processor" elements:
// the plain form, one element per parameter with its value in "val", and the
// structured form, where a channel's addressed parameters gather into one element
// per equalizer band ("peq", "hpf", "lpf", "lsf", "hsf") or into small named ones
// ("gain", "mute", "polarity", "delay", "enable", "sens").

// Whether a writer writes the parameter: not read-only (access 1), stored in the
// project, and not a hide switch (a Tovra name ending in "Hide", any case).
bool isWrittenToProject(const ProcParamI& parameter);

// The elements of the structured form by the id of the parameter each is appended
// at; a band element goes with its first parameter.
using StructuredElements = std::map<int, ChildElements>;

// The plain form: each written parameter's own element, in iterator order.
void writePlainParams(juce::XmlElement& parent, ProcParamIteratorI& parameters);

void buildStructuredElements(ProcParamIteratorI& parameters, StructuredElements& elements);
void writeStructuredParams(juce::XmlElement& parent, ProcParamIteratorI& parameters);
// Without the internal limiter parameters unless the program is in internal mode.
void writeStructuredParamsPublic(juce::XmlElement& parent, ProcParamIteratorI& parameters);

// "type", and "subtype" or "ord", of a band from a device filter type name and an
// order index.
void setFilterTypeAttributes(const QString& typeName, juce::XmlElement& band, int orderIndex);

// False only for a null element.
bool readPlainParams(const juce::XmlElement* element, ProcParametersI& parameters);
void readPlainParam(const QString& name, const juce::XmlElement& element, ProcParametersI& parameters);
void setParamFromAttribute(const juce::XmlElement& element, const char* attribute, ProcParamI& parameter,
                           ProcParametersI& parameters);
// The index of the channel a channel element's "number" (counted from 1) names; -1
// when it names none.
int channelIndexOf(const juce::XmlElement& element);
// Always true.
bool readStructuredParams(const juce::XmlElement* element, ProcParametersI& parameters);

// The filter characteristics of the pass-filter rows.
enum class PassFamily { Butterworth, LinkwitzRiley, Bessel };

// The subtype code of a row's order index; an index above 7, or negative, counts as 7.
int passSubtypeForOrder(PassFamily family, int orderIndex);
// The order index a subtype code reads back as: the first index of the row that
// gives it, -1 when none does.
int passOrderForSubtype(PassFamily family, int subtype);

} // namespace zok
