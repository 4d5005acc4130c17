/*
 * Stores a named, coloured copy of a spectrum and writes it to and reads it from XML. The snapshot
 * owns its spectrum, so setData and copyFrom make deep copies, and having none is a valid state
 * that is saved by leaving out the child element. The setters for name, colour and data notify,
 * while copyFrom and fromXml assign the fields directly.
 */
#include "model/SpectrumSnapshot.h"

#include "core/StrictNumbers.h"
#include "core/TextFunctions.h"

namespace zok {

std::unique_ptr<juce::XmlElement> SpectrumData::toXml() const
{
    auto element = std::make_unique<juce::XmlElement>("spectrumdata");
    element->setAttribute("x", numberText(position.x));
    element->setAttribute("y", numberText(position.y));
    element->setAttribute("z", numberText(position.z));
    element->setAttribute("index", index);
    auto* values = element->createNewChildElement("gainvals");
    for (float gain : gains)
        values->createNewChildElement("gainval")->setAttribute("val", numberText(gain));
    return element;
}

// Gains are appended in file order, which is their band order, so this must be called on a fresh
// object; SpectrumSnapshot::fromXml creates one for each load. A null element leaves everything as
// it is.
bool SpectrumData::fromXml(const juce::XmlElement* element, const QString&)
{
    if (!element)
        return true;
    position = {readStrictFloat(*element, "x", 0.0f), readStrictFloat(*element, "y", 0.0f),
                readStrictFloat(*element, "z", 0.0f)};
    index = readStrictInt(*element, "index", 0);
    if (const auto* values = element->getChildByName("gainvals"))
        for (const auto* value : values->getChildWithTagNameIterator("gainval"))
            gains.push_back(readStrictFloat(*value, "val", 0.0f));
    return true;
}

SpectrumSnapshot::SpectrumSnapshot(node::BaseNode* parent)
    : ModelNode(parent)
{
}

SpectrumSnapshot::~SpectrumSnapshot()
{
    // Both calls belong in this destructor's body, while the members still exist and virtual calls
    // still reach this class.
    beginDestruction();
    notifyRemoved();
}

void SpectrumSnapshot::setName(const QString& name)
{
    if (name == name_)
        return;
    name_ = name;
    notifyChanged(true, false);
}

void SpectrumSnapshot::setColor(const QColor& color)
{
    if (color == color_)
        return;
    color_ = color;
    notifyChanged(true, false);
}

// Unlike the other setters this does not compare, so each call notifies. Pointers obtained earlier
// from data() become invalid.
void SpectrumSnapshot::setData(const SpectrumData& data)
{
    data_ = std::make_unique<SpectrumData>(data);
    notifyChanged(true, false);
}

void SpectrumSnapshot::copyFrom(const SpectrumSnapshot& other)
{
    copyNodeFrom(other);
    name_ = other.name_;
    visible_ = other.visible_;
    color_ = other.color_;
    data_.reset(other.data_ ? new SpectrumData(*other.data_) : nullptr);
}

// No "node" child: a snapshot keeps no stored id in files.
std::unique_ptr<juce::XmlElement> SpectrumSnapshot::toXml() const
{
    auto element = std::make_unique<juce::XmlElement>("spectrumsnapshot");
    element->setAttribute("name", toJuceString(name_));
    // The padding keeps the alpha digits: fully transparent red gives "ff0000", which would be
    // read back as opaque red, whereas "00ff0000" keeps its alpha of 0.
    element->setAttribute("color", toJuceString(QString::number(color_.rgba(), 16).rightJustified(8, QLatin1Char('0'))));
    element->setAttribute("visible", visible_ ? "1" : "0");
    // The parent element takes ownership of the child, hence the release.
    if (data_)
        element->addChildElement(data_->toXml().release());
    return element;
}

bool SpectrumSnapshot::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors&)
{
    if (!element)
        return false;
    name_ = fromJuceString(element->getStringAttribute("name"));
    QString color = fromJuceString(element->getStringAttribute("color"));
    // toXml writes the digits without '#', but QColor needs it to read them as hex; a text that
    // already has one is taken as it is.
    if (!color.startsWith(QLatin1Char('#')))
        color.prepend(QLatin1Char('#'));
    color_ = QColor(color);
    visible_ = element->getBoolAttribute("visible", false);
    // Clears an earlier spectrum, so an element without a "spectrumdata" child leaves the snapshot
    // with none.
    data_.reset();
    if (const auto* child = element->getChildByName("spectrumdata")) {
        auto data = std::make_unique<SpectrumData>();
        if (!data->fromXml(child, version))
            return false;
        data_ = std::move(data);
    }
    return true;
}

} // namespace zok
