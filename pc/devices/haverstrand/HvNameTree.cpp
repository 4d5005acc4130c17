/*
 * Turns dotted parameter names into nested project XML. insert() splits a name one segment per
 * level and hangs the parameter on the last; once the names are in, writeInto() descends the same
 * tree and leaves the parameters to writeParameter(). Nodes own their children but only borrow the
 * parameters, which must outlive the tree.
 */
#include "devices/haverstrand/HvNameTree.h"

#include "devices/haverstrand/HaverstrandLog.h"
#include "devices/haverstrand/HvParameter.h"
#include "devices/haverstrand/services/HvPDFParameter.h"
#include "model/ModelNode.h"

#include <juce_core/juce_core.h>

namespace zok {

namespace {

juce::String toJuce(const QString& text)
{
    return juce::String::fromUTF8(text.toUtf8().constData());
}

// A name a definition file may hold that no XML name can: left out, so that the
// project file stays readable.
bool isWritable(const juce::String& name)
{
    if (juce::XmlElement::isValidXmlName(name))
        return true;
    qCDebug(haverstrandLog).noquote() << "Haverstrand: no XML name for" << QString::fromUtf8(name.toRawUTF8());
    return false;
}

} // namespace

HvNameTree::HvNameTree(const QString& name, HvParameter* parameter)
    : name_(name)
    , parameter_(parameter)
{
}

void HvNameTree::insert(const QString& path, HvParameter* parameter)
{
    // The search starts at the second character, so a leading dot stays in its segment: .A.B
    // becomes .A holding B.
    const int dot = path.indexOf(QLatin1Char('.'), 1);
    if (dot >= 1) {
        const QString head = path.left(dot);
        // Indexing adds a null entry for a new name, filled right after; an existing branch is
        // reused, so SETUP.LAN.DHCP and SETUP.LAN.IP share one LAN.
        std::unique_ptr<HvNameTree>& child = children_[head];
        if (!child)
            child = std::make_unique<HvNameTree>(head);
        child->insert(path.mid(dot + 1), parameter);
        return;
    }
    std::unique_ptr<HvNameTree>& child = children_[path];
    if (!child)
        child = std::make_unique<HvNameTree>(path, parameter);
}

void HvNameTree::writeInto(juce::XmlElement& element) const
{
    if (parameter_) {
        writeParameter(element);
        return;
    }
    for (const auto& [name, child] : children_) {
        // A leaf gets its parent's element, since it becomes an attribute or a value child there
        // and not a level of its own.
        if (child->children_.empty()) {
            child->writeInto(element);
            continue;
        }
        const juce::String tag = toJuce(xmlName(name));
        if (!isWritable(tag))
            continue;
        auto* nested = element.createNewChildElement(tag);
        child->writeInto(*nested);
    }
}

void HvNameTree::writeParameter(juce::XmlElement& element) const
{
    const juce::String name = toJuce(xmlName(name_));
    if (!isWritable(name))
        return;
    const HvParameter& parameter = *parameter_;
    switch (parameter.definition()->type) {
    case HvPDFParameter::StringType:
        element.createNewChildElement(name)->setAttribute("value", toJuce(parameter.value().toString()));
        break;
    case HvPDFParameter::FloatType:
        element.setAttribute(name, numberText(double(parameter.value().toFloat())));
        break;
    case HvPDFParameter::BooleanType:
        // The stored state is written, not the inverted one that displayValue() may give.
        element.setAttribute(name, parameter.value().toBool() ? 1 : 0);
        break;
    case HvPDFParameter::EnumType:
        element.setAttribute(name, toJuce(parameter.displayText()));
        break;
    default:
        element.setAttribute(name, parameter.value().toInt());
        break;
    }
}

QString HvNameTree::xmlName(const QString& segment)
{
    return QString(segment).replace(QLatin1Char('/'), QLatin1Char(':'));
}

// Undoes xmlName() only for names with no ':' of their own, since each one turns into '/'.
QString HvNameTree::parameterName(const QString& xmlName)
{
    return QString(xmlName).replace(QLatin1Char(':'), QLatin1Char('/'));
}

} // namespace zok
