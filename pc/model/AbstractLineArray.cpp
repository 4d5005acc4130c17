#include "model/AbstractLineArray.h"

namespace zok {

void AbstractLineArray::copyFrom(const AbstractLineArray& other)
{
    setUpdating(true);
    copyNodeFrom(other);
}

std::unique_ptr<juce::XmlElement> AbstractLineArray::arrayElement(const char* tag,
                                                                  const std::string& name) const
{
    auto element = elementWithNode(tag);
    element->setAttribute("name", juce::String::fromUTF8(name.c_str()));
    return element;
}

std::string AbstractLineArray::readArrayElement(const juce::XmlElement& element,
                                                const QString& version, LoadErrors& errors)
{
    readNodeChild(element, version, errors);
    std::string name = element.getStringAttribute("name").toStdString();
    return name.empty() ? "Array" : name;
}

} // namespace zok
