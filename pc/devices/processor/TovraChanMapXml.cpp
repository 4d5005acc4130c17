#include "devices/processor/TovraChanMap.h"
#include "model/ProcessorEqualizer.h"

namespace zok {

namespace {

// What a channel keeps in a project: values the user sets, which the device does not
// report by itself and the equalizer does not hold.
bool keptInProject(const PParam& parameter)
{
    return !parameter.eqBound && parameter.access() != ProcParamI::Readable && parameter.isPersistent();
}

} // namespace

std::unique_ptr<juce::XmlElement> TovraChanMap::toChannelXml(const QString& tag, int number) const
{
    auto element = std::make_unique<juce::XmlElement>(juce::String(tag.toUtf8().constData()));
    if (number >= 0)
        element->setAttribute("number", number);
    for (const auto& entry : params_) {
        if (keptInProject(entry.second))
            element->addChildElement(entry.second.toXml().release());
    }
    element->addChildElement(channelEqualizer()->toXml().release());
    return element;
}

bool TovraChanMap::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    for (const juce::XmlElement* child : element->getChildIterator()) {
        if (child->hasTagName("equalizer")) {
            channelEqualizer()->fromXml(child, version, errors);
            continue;
        }
        const QString tag = QString::fromUtf8(child->getTagName().toRawUTF8());
        for (const auto& entry : params_) {
            if (!keptInProject(entry.second) || entry.second.xmlTag() != tag)
                continue;
            // Read as the parameter reads its element, then set as the program sets it:
            // into its limits, and told to whoever listens.
            PParam read = entry.second;
            read.fromXml(*child);
            setParam(entry.first, read.value(), FromProgram, false);
            break;
        }
    }
    return true;
}

} // namespace zok
