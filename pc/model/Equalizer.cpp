#include "model/Equalizer.h"

#include "assistant/services/BandValues.h"
#include "definitions/AcousticData.h"
#include "definitions/ProductLineRules.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

enum BandType { ParametricBand = 0, LowPassBand = 1, HighPassBand = 2 };
constexpr float subwooferLowPassFrequency = 80.0f;
constexpr uint32_t subwooferLowPassSubtype = 15;

void addParam(juce::XmlElement& parent, const char* name, const Param& param, bool asInt)
{
    auto* child = parent.createNewChildElement(name);
    const ParamValue values[4] = {param.value(), param.minimum(), param.maximum(), param.defaultValue()};
    const char* keys[4] = {"val", "min", "max", "def"};
    for (int i = 0; i < 4; ++i) {
        if (asInt)
            child->setAttribute(keys[i], values[i].toInt());
        else
            child->setAttribute(keys[i], numberText(values[i].toFloat()));
    }
}

double childValue(const juce::XmlElement& band, const char* name, double fallback)
{
    const juce::XmlElement* child = band.getChildByName(name);
    if (!child)
        return fallback;
    const double value = child->getDoubleAttribute("val", fallback);
    return std::isfinite(value) ? value : fallback;
}

// Band types and subtypes are small codes; anything else in a file is clamped.
uint32_t codeValue(const juce::XmlElement& band, const char* name)
{
    return uint32_t(std::clamp(childValue(band, name, 0.0), 0.0, 255.0));
}

} // namespace

Equalizer::Equalizer(node::BaseNode* parent)
    : ModelNode(parent)
    , EQData(defaultPeqBands, true, true)
{
}

Equalizer::Equalizer(node::BaseNode* parent, Preset preset)
    : Equalizer(parent)
{
    eq_data::FilterT key;
    if (preset != SteerableSubwooferPreset || !findFilterKey(eq_data::FilterT(eq_data::LPF, 0, 0), 0, &key))
        return;
    BandValues* band = bandForFilter(key);
    if (!band)
        return;
    // Each default moves only where the band's limits allow it.
    band->freq.setDefault(subwooferLowPassFrequency);
    band->subtype.setDefault(subwooferLowPassSubtype);
    setUpdating(true);
    band->reset();
    setUpdating(false);
}

Equalizer::Equalizer(node::BaseNode* parent, int peqBands, bool withHighPass, bool withLowPass)
    : ModelNode(parent)
    , EQData(peqBands, withHighPass, withLowPass)
{
}

Equalizer* Equalizer::createForDmvSpeaker(Speaker* speaker)
{
    const ZokDefinitionFile* product = speaker ? LineArrayItem::definitionOfParent(speaker) : nullptr;
    if (!product || !isDmvProductLine(*product))
        return nullptr;
    const bool subwoofer = product->acousticData && product->acousticData->type == AcousticType::Subwoofer;
    return new Equalizer(speaker, dmvPeqBands, !subwoofer, subwoofer);
}

Equalizer* Equalizer::createForDmvArray(LineArray* array, const Equalizer* source)
{
    if (!array || !array->hasDmvItem(AbstractLineArray::AnyDmv))
        return nullptr;
    auto* made = new Equalizer(array, dmvPeqBands, false, false);
    if (source) {
        made->setUpdating(true);
        for (int i = 0; i < made->peqBandCount(); ++i) {
            made->setPEQQ(i, source->peqQ(i));
            made->setPEQFreq(i, source->peqFreq(i));
            made->setPEQGain(i, source->peqGain(i));
        }
        made->setDelay(source->delay());
        made->setGain(source->gain());
        made->setUpdating(false);
    }
    return made;
}

bool Equalizer::isDmvContext() const
{
    if (const auto* speaker = dynamic_cast<const Speaker*>(node::BaseNode::parent())) {
        const ZokDefinitionFile* product = LineArrayItem::definitionOfParent(speaker);
        return product && isDmvProductLine(*product);
    }
    if (const auto* array = dynamic_cast<const LineArray*>(node::BaseNode::parent()))
        return array->allItemsDmv() || (!array->usesGroundStackPlate() && array->hasDmvItem(AbstractLineArray::AnyDmv));
    return false;
}

Equalizer::~Equalizer()
{
    beginDestruction();
    notifyRemoved();
}

void Equalizer::dispatchNotice(const Notice& notice)
{
    if (isInsideSilencedArray(this))
        return;
    ModelNode::dispatchNotice(notice);
}

void Equalizer::notifyChanged()
{
    EQData::notifyChanged();
    if (!isUpdating())
        notifyChanged(false, true);
}

void Equalizer::copyFrom(const Equalizer& other)
{
    setUpdating(true);
    copyNodeFrom(other);
    setUpdating(true);
    EQData::copyFrom(other);
    flag_ = other.flag_;
    setUpdating(false);
}

std::unique_ptr<juce::XmlElement> Equalizer::toXml() const
{
    auto element = elementWithNode("equalizer");
    element->setAttribute("enabled", isEnabled() ? 1 : 0);
    if (!isPEQAllEnabled())
        element->setAttribute("peqsenabled", 0);
    element->setAttribute("muted", isMuted() ? 1 : 0);
    element->setAttribute("size", peqBandCount());
    element->setAttribute("delay", numberText(delay()));
    element->setAttribute("invert", isInverted() ? 1 : 0);
    addParam(*element, "gain", gainBand().gain, false);
    for (int i = 0; i < filterBandCount(); ++i) {
        eq_data::FilterT key;
        const BandValues* band = filterKeyAtFilterIndex(i, &key) ? bandForFilter(key) : nullptr;
        if (!band)
            continue;
        const int type = band->type.toInt();
        if (type != LowPassBand && type != HighPassBand)
            continue;
        auto* child = element->createNewChildElement(type == LowPassBand ? "lpf" : "hpf");
        addParam(*child, "subtype", band->subtype, true);
        addParam(*child, "freq", band->freq, false);
    }
    for (int i = 0; i < peqBandCount(); ++i) {
        const BandValues* band = const_cast<Equalizer*>(this)->bandAt(i);
        if (!band)
            continue;
        auto* child = element->createNewChildElement("peq");
        child->setAttribute("index", i);
        child->setAttribute("enabled", band->enabled.toBool() ? 1 : 0);
        addParam(*child, "type", band->type, true);
        addParam(*child, "subtype", band->subtype, true);
        addParam(*child, "freq", band->freq, false);
        addParam(*child, "gain", band->gain, false);
        addParam(*child, "q", band->q, false);
    }
    return element;
}

bool Equalizer::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    readNodeChild(*element, version, errors);
    if (!element->hasTagName("equalizer"))
        return false;
    setUpdating(true);
    setEnabled(element->getStringAttribute("enabled", "1").getIntValue() != 0);
    setPEQAllEnabled(element->getStringAttribute("peqsenabled", "1").getIntValue() != 0);
    setMuted(element->getIntAttribute("muted", 0) != 0);
    setInvert(element->getIntAttribute("invert", 0) != 0);
    for (const auto* child : element->getChildWithTagNameIterator("peq")) {
        const int index = child->getIntAttribute("index", 0);
        if (index < 0 || index >= peqBandCount())
            continue;
        setPEQType(index, codeValue(*child, "type"), codeValue(*child, "subtype"));
        setPEQFreq(index, float(childValue(*child, "freq", 20.0)));
        setPEQGain(index, float(childValue(*child, "gain", 0.0)));
        setPEQQ(index, float(childValue(*child, "q", 2.0)));
        setPEQEnabled(index, child->getIntAttribute("enabled", 0) != 0);
    }
    setUpdating(false);
    return true;
}

} // namespace zok
