#pragma once

#include <QString>

#include <map>
#include <memory>

namespace juce {
class XmlElement;
}

namespace zok {

class HvParameter;

// The dotted names of the parameters a project keeps, as a tree whose segments become
// nested elements and attributes: SETUP.LAN.DHCP is the attribute DHCP of the element
// LAN inside SETUP. Used only while writing.
class HvNameTree
{
public:
    HvNameTree() = default;
    explicit HvNameTree(const QString& name, HvParameter* parameter = nullptr);

    // A name already present keeps its parameter.
    void insert(const QString& path, HvParameter* parameter);
    // The children into the element: a child with children of its own as an element
    // of its name, the others as the element's attributes (strings as child elements
    // with "value").
    void writeInto(juce::XmlElement& element) const;

    // A name segment as the files carry it: ':' for '/', which no XML name may hold.
    static QString xmlName(const QString& segment);
    // And back.
    static QString parameterName(const QString& xmlName);

private:
    void writeParameter(juce::XmlElement& element) const;

    QString name_;
    HvParameter* parameter_ = nullptr;
    std::map<QString, std::unique_ptr<HvNameTree>> children_;
};

} // namespace zok
