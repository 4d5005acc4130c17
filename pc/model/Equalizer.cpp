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

constexpr float subwooferLowPassFrequency = 80.0f;
constexpr uint32_t subwooferLowPassSubtype = 15;

// The array item of the equalizer's speaker and its array; both null for an
// equalizer of anything but a speaker in an array.
const LineArrayItem* speakerItemOf(const node::BaseNode* parent, const LineArray*& array)
{
    const auto* speaker = dynamic_cast<const Speaker*>(parent);
    const auto* item = speaker ? dynamic_cast<const LineArrayItem*>(speaker->node::BaseNode::parent()) : nullptr;
    array = item ? item->parentArray() : nullptr;
    return array ? item : nullptr;
}

bool sameProductModule(const LineArrayItem& other, const LineArrayItem& item, const QString& product)
{
    return &other != &item && other.speaker() && other.speaker()->equalizer() && other.productName() == product;
}

// The modules of the speaker's array other than its own, last first, whose product
// is that of the speaker's item; empty for an equalizer of anything but a speaker
// in an array.
std::vector<Equalizer*> sameProductEqualizers(const node::BaseNode* parent)
{
    std::vector<Equalizer*> found;
    const LineArray* array = nullptr;
    const LineArrayItem* item = speakerItemOf(parent, array);
    if (!item)
        return found;
    const QString product = item->productName();
    const std::vector<LineArrayItem*>& items = array->items();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (sameProductModule(**it, *item, product))
            found.push_back((*it)->speaker()->equalizer());
    return found;
}

// The first module of the speaker's array in array order, other than its own, whose
// product is that of the speaker's item; null when there is none.
const Equalizer* firstSameProductEqualizer(const node::BaseNode* parent)
{
    const LineArray* array = nullptr;
    const LineArrayItem* item = speakerItemOf(parent, array);
    if (!item)
        return nullptr;
    const QString product = item->productName();
    for (const LineArrayItem* other : array->items())
        if (sameProductModule(*other, *item, product))
            return other->speaker()->equalizer();
    return nullptr;
}

bool lockedArrayOf(const node::BaseNode* parent)
{
    const auto* speaker = dynamic_cast<const Speaker*>(parent);
    const auto* item = speaker ? dynamic_cast<const LineArrayItem*>(speaker->node::BaseNode::parent()) : nullptr;
    const LineArray* array = item ? item->parentArray() : nullptr;
    return array && array->lockProc();
}

// The settings alone, without the node part that names the equalizer.
std::unique_ptr<juce::XmlElement> settingsOf(const Equalizer& equalizer)
{
    auto element = equalizer.Equalizer::toXml();
    if (juce::XmlElement* node = element->getChildByName("node"))
        element->removeChildElement(node, true);
    return element;
}

} // namespace

Equalizer::Equalizer(node::BaseNode* parent)
    : Equalizer(parent, PlainPreset)
{
}

Equalizer::Equalizer(node::BaseNode* parent, Preset preset)
    : ModelNode(parent)
    , EQData(defaultPeqBands, true, true)
{
    adopt(parent, preset);
}

Equalizer::Equalizer(node::BaseNode* parent, Preset preset, int peqBands, bool withHighPass, bool withLowPass)
    : ModelNode(parent)
    , EQData(peqBands, withHighPass, withLowPass)
{
    adopt(parent, preset);
}

void Equalizer::adopt(node::BaseNode* parent, Preset preset)
{
    setUpdating(true);
    if (preset == SteerableSubwooferPreset)
        applySubwooferPreset();
    // A copy takes every setting of its source, so copying from each module of the
    // product, last first, would end with the first one's: that one alone is copied.
    if (const Equalizer* first = firstSameProductEqualizer(parent))
        copyFrom(*first);
    setUpdating(false);
}

void Equalizer::applySubwooferPreset()
{
    eq_data::FilterT key;
    if (!findFilterKey(eq_data::FilterT(eq_data::LPF, 0, 0), 0, &key))
        return;
    BandValues* band = bandForFilter(key);
    if (!band)
        return;
    // Each default moves only where the band's limits allow it.
    if (band->freq.value().kind() == ParamValue::FloatTag && band->freq.minimumAsFloat() <= subwooferLowPassFrequency
        && subwooferLowPassFrequency <= band->freq.maximumAsFloat())
        band->freq.setDefault(subwooferLowPassFrequency);
    if (band->subtype.value().kind() == ParamValue::IntTag
        && uint32_t(band->subtype.minimumAsInt()) <= subwooferLowPassSubtype
        && subwooferLowPassSubtype <= uint32_t(band->subtype.maximum().toInt()))
        band->subtype.setDefault(subwooferLowPassSubtype);
    band->reset();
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
    // A link group of module equalizers holds on to the equalizer itself.
    if (LineArray::keepsPartNotice(*this, notice))
        return;
    ModelNode::dispatchNotice(notice);
}

void Equalizer::notifyChanged()
{
    EQData::notifyChanged();
    if (isUpdating())
        return;
    propagate();
    notifyChanged(false, true);
}

void Equalizer::propagate()
{
    // A band list taken over at once reports each band on its way in; every report
    // hands on what has arrived so far, and the last one the whole.
    // A document being read or copied takes each module's settings as they come.
    if (propagating_ || getRoot()->isUpdating() || !lockedArrayOf(node::BaseNode::parent()))
        return;
    propagating_ = true;
    const auto mine = settingsOf(*this);
    for (Equalizer* sibling : sameProductEqualizers(node::BaseNode::parent())) {
        // Equal settings end the hand-on, and an equalizer being copied into never
        // hands its half-updated state back.
        if (sibling->propagating_ || settingsOf(*sibling)->isEquivalentTo(mine.get(), false))
            continue;
        sibling->copyFrom(*this);
        sibling->notifyChanged(false, true);
    }
    propagating_ = false;
}

void Equalizer::copyFrom(const Equalizer& other)
{
    const bool wasUpdating = isUpdating();
    setUpdating(true);
    copyNodeFrom(other);
    setUpdating(true);
    EQData::copyFrom(other);
    syncFlag_ = other.syncFlag_;
    setUpdating(wasUpdating);
}

} // namespace zok
