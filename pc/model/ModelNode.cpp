/*
 * Keeps what document nodes have in common, the stored id, the movement lock and the view
 * metadata, and moves it to and from a "node" child element. A derived class starts its own
 * element with elementWithNode and reads that part back with readNodeChild. Screen positions are
 * converted only in setViewMetadata and viewMetadata, so copying and saving pass the stored values
 * on unchanged. The free functions at the end read attributes leniently and write numbers and
 * child lists.
 */
#include "model/ModelNode.h"

#include "core/ShellState.h"
#include "core/StrictNumbers.h"
#include "core/TextFunctions.h"

#include <QDataStream>
#include <QPointF>
#include <algorithm>
#include <cmath>
#include <limits>

namespace zok {

const QString networkPositionKey = QStringLiteral("NETWORK_POSITION");

namespace {

// Kept in 96-DPI units so that a saved position means the same on any screen.
QPointF toStoredPoint(const QVariant& value)
{
    // At 144 DPI the screen point (150, 75) is stored as (100, 50), and toScreenPoint turns it
    // back into (150, 75).
    return value.toPointF() * (96.0 / screenLogicalDpi);
}

QPointF toScreenPoint(const QVariant& value)
{
    return value.toPointF() * (screenLogicalDpi / 96.0);
}

// Decoding is limited to plain value types: Qt builds some other types (polygons,
// nested lists) from counts the stream claims before their data, which a damaged or
// forged file could turn into a crash.
bool isReadableMetadataType(const QByteArray& bytes)
{
    // A streamed QVariant begins with its type as a 32-bit number, so fewer than four bytes cannot
    // name one.
    if (bytes.size() < 4)
        return false;
    // The number is big-endian: 0, 0, 0, 10 gives 10, a QString. Each byte passes through quint8
    // first, because a signed char of 0x80 or more would spread its sign over the upper bits.
    const quint32 type = (quint32(quint8(bytes[0])) << 24) | (quint32(quint8(bytes[1])) << 16)
                         | (quint32(quint8(bytes[2])) << 8) | quint32(quint8(bytes[3]));
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QPoint:
    case QMetaType::QPointF:
    case QMetaType::QSize:
    case QMetaType::QSizeF:
    case QMetaType::QRect:
    case QMetaType::QRectF:
        return true;
    default:
        return false;
    }
}

// The type is checked on the raw bytes before variantFromString builds anything. A refused type
// gives an invalid QVariant.
QVariant decodeMetadataValue(const juce::String& text)
{
    const QString encoded = QString::fromUtf8(text.toRawUTF8());
    const QByteArray bytes = QByteArray::fromBase64(encoded.toLatin1());
    if (!isReadableMetadataType(bytes))
        return QVariant();
    return variantFromString(encoded);
}

} // namespace

ModelNode::ModelNode(node::BaseNode* parent)
    : BaseNode(parent)
{
}

ModelNode::ModelNode(const ModelNode& other)
    : BaseNode(other)
    , movementLocked_(other.movementLocked_)
    , viewMetadata_(other.viewMetadata_)
{
}

void ModelNode::copyNodeFrom(const ModelNode& other)
{
    // The fields are taken over before the base copy, so whatever that call sets off finds them up
    // to date.
    movementLocked_ = other.movementLocked_;
    viewMetadata_ = other.viewMetadata_;
    BaseNode::copyFrom(other);
}

std::unique_ptr<juce::XmlElement> ModelNode::elementWithNode(const char* tag) const
{
    auto element = std::make_unique<juce::XmlElement>(tag);
    // The class name is needed: a virtual call would reach the derived toXml, which calls this
    // method, and never end. The parent element takes ownership of the released child.
    element->addChildElement(ModelNode::toXml().release());
    return element;
}

// An element without a "node" child is accepted: the id, lock and metadata stay as they are and
// the result is true.
bool ModelNode::readNodeChild(const juce::XmlElement& element, const QString& version, LoadErrors& errors)
{
    return ModelNode::fromXml(element.getChildByName("node"), version, errors);
}

std::unique_ptr<juce::XmlElement> ModelNode::toXml() const
{
    auto element = std::make_unique<juce::XmlElement>("node");
    // Passed as text because juce's integer attributes hold only 32 bits.
    element->setAttribute("id", juce::String(getId(false)));
    element->setAttribute("movementLocked", movementLocked_ ? "1" : "0");
    // Empty metadata writes no element, and reading takes the missing element as empty.
    if (!viewMetadata_.isEmpty()) {
        auto* metadata = element->createNewChildElement("viewmetadata");
        for (auto entry = viewMetadata_.constBegin(); entry != viewMetadata_.constEnd(); ++entry) {
            auto* item = metadata->createNewChildElement("viewmetadataitem");
            item->setAttribute("name", toJuceString(entry.key()));
            item->setAttribute("val", toJuceString(variantToString(entry.value())));
        }
    }
    return element;
}

bool ModelNode::fromXml(const juce::XmlElement* element, const QString&, LoadErrors&)
{
    setUpdating(true);
    if (element && element->hasTagName("node")) {
        setStoredId(readInt64Attribute(*element, "id"));
        movementLocked_ = readFlagAttribute(*element, "movementLocked");
        viewMetadata_.clear();
        if (const auto* metadata = element->getChildByName("viewmetadata"))
            for (const auto* item : metadata->getChildWithTagNameIterator("viewmetadataitem"))
                viewMetadata_.insert(QString::fromUtf8(item->getStringAttribute("name").toRawUTF8()),
                                     decodeMetadataValue(item->getStringAttribute("val")));
    }
    setUpdating(false);
    return true;
}

void ModelNode::setViewMetadata(const QString& key, const QVariant& value)
{
    // Replaces a value already under the key. A network position arrives in screen units and is
    // stored in 96-DPI units.
    viewMetadata_.insert(key, key == networkPositionKey ? QVariant(toStoredPoint(value)) : value);
    notifyChanged(true, false);
}

void ModelNode::takeViewMetadata(const ModelNode& other)
{
    // Both maps hold stored units, so positions must not be converted here.
    viewMetadata_ = other.viewMetadata_;
    notifyChanged(true, false);
}

QVariant ModelNode::viewMetadata(const QString& key, const QVariant& defaultValue) const
{
    const auto found = viewMetadata_.constFind(key);
    if (found == viewMetadata_.constEnd())
        return defaultValue;
    return key == networkPositionKey ? QVariant(toScreenPoint(found.value())) : found.value();
}

bool ModelNode::removeViewMetadata(const QString& key)
{
    if (viewMetadata_.remove(key) == 0)
        return false;
    notifyChanged(true, false);
    return true;
}

// Asks only the ancestors; the node's own lock does not count. The walk ends with false at the
// first ancestor that is not a ModelNode, even if a locked one stands above it.
bool ModelNode::isMovementLockedInTree() const
{
    for (BaseNode* node = parent(); node; node = node->parent()) {
        const auto* modelNode = dynamic_cast<const ModelNode*>(node);
        if (!modelNode)
            return false;
        if (modelNode->movementLocked_)
            return true;
    }
    return false;
}

// Reads the whole number at the start and ignores what follows: " -42px" gives -42 and "1.9" gives
// 1. Text without a leading number gives 0.
int64_t readInt64Attribute(const juce::XmlElement& element, const char* name)
{
    const juce::String text = element.getStringAttribute(name).trimStart();
    int length = text[0] == '-' ? 1 : 0;
    // The terminator is not a digit, so the loop stops at the end of the text.
    while (juce::CharacterFunctions::isDigit(text[length]))
        ++length;
    return strictInt64(text.substring(0, length)).value_or(0);
}

int readIntAttribute(const juce::XmlElement& element, const char* name)
{
    return readStrictInt(element, name, 0);
}

juce::String numberText(double value)
{
    // Nine significant digits bring any float back exactly, while a double may be rounded. The
    // decimal sign is a point in every locale: 3000.0 becomes "3000".
    return juce::String(QString::number(value, 'g', 9).toUtf8().constData());
}

// NaN and infinities give the fallback. A finite value is limited before the cast, which is
// undefined for a double beyond float's range, so 1e300 becomes the largest float.
float finiteFloat(double value, float fallback)
{
    if (!std::isfinite(value))
        return fallback;
    constexpr double largest = std::numeric_limits<float>::max();
    return float(std::clamp(value, -largest, largest));
}

bool readFlagAttribute(const juce::XmlElement& element, const char* name)
{
    const juce::String text = element.getStringAttribute(name).trimStart();
    if (text.isEmpty())
        return false;
    // Only the first character decides: "1", "true" and "Yes" are true, "0" and "on" are false.
    const auto first = text[0];
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}

bool readFlagAttribute(const juce::XmlElement& element, const char* name, bool fallback)
{
    // The fallback stands for a missing attribute only; one that is present but empty reads as
    // false.
    return element.hasAttribute(name) ? readFlagAttribute(element, name) : fallback;
}

void appendChildElements(juce::XmlElement& parent, ChildElements& children)
{
    // Last first, each in the same place: one walk past the children held already.
    const int behind = parent.getNumChildElements();
    // With one child present, A, B and C go in as C, B, A, each at index 1, which leaves them in
    // order behind it. Null entries are skipped.
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (*child)
            parent.insertChildElement(child->release(), behind);
    children.clear();
}

} // namespace zok
