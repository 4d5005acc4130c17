#pragma once

#include "core/BaseNode.h"

#include <juce_core/juce_core.h>

#include <QMap>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace zok {

class LoadErrors;

// Base of every node of the project document: its "node" element (the node's id in
// the file), a movement lock and view metadata that views may attach.
class ModelNode : public node::BaseNode
{
public:
    explicit ModelNode(node::BaseNode* parent = nullptr);
    ModelNode(const ModelNode& other);

    // The node's own element; ModelNode writes the "node" element that every
    // derived element carries as a child.
    virtual std::unique_ptr<juce::XmlElement> toXml() const;
    // False when a part of the element could not be read.
    virtual bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors);

    void setViewMetadata(const QString& key, const QVariant& value);
    QVariant viewMetadata(const QString& key, const QVariant& defaultValue = QVariant()) const;
    bool removeViewMetadata(const QString& key);
    // All of the other node's view metadata in place of this one's, announced as a
    // quiet change.
    void takeViewMetadata(const ModelNode& other);

    bool isMovementLocked() const { return movementLocked_; }
    void setMovementLocked(bool locked) { movementLocked_ = locked; }
    bool isMovementLockedInTree() const;

protected:
    // The copy step every derived copy begins with: the lock, the view metadata, and
    // the source's identity as stored id.
    void copyNodeFrom(const ModelNode& other);
    // A new element of the tag holding this node's "node" element, as every derived
    // element begins.
    std::unique_ptr<juce::XmlElement> elementWithNode(const char* tag) const;
    // Reads the "node" child of a derived element.
    bool readNodeChild(const juce::XmlElement& element, const QString& version, LoadErrors& errors);

private:
    bool movementLocked_ = false;
    QMap<QString, QVariant> viewMetadata_;
};

// The one view-metadata key the program uses: the node's place in the network view.
extern const QString networkPositionKey;

// The leading decimal integer of an attribute; 0 when it is missing, does not begin
// with a digit or a minus sign, or does not fit 64 bits.
int64_t readInt64Attribute(const juce::XmlElement& element, const char* name);

// An integer within int, read strictly; 0 when it is missing or no such number.
int readIntAttribute(const juce::XmlElement& element, const char* name);

// A number as the files hold it: decimal text of a double, at most 9 significant
// digits, whatever the user's locale.
juce::String numberText(double value);

// A number narrowed to a float: the fallback when it is not finite, the largest
// float either way when it lies beyond.
float finiteFloat(double value, float fallback);

// Lenient flag of the files: true when the first character after leading blanks is
// "1", "t", "T", "y" or "Y".
bool readFlagAttribute(const juce::XmlElement& element, const char* name);
// The same, with the fallback when the attribute is missing.
bool readFlagAttribute(const juce::XmlElement& element, const char* name, bool fallback);

// Children to be appended to an element, in their order. An element finds its last
// child by walking all of them, so appending many one at a time takes the square of
// their number: these go in at once, behind the children the element holds already.
using ChildElements = std::vector<std::unique_ptr<juce::XmlElement>>;
void appendChildElements(juce::XmlElement& parent, ChildElements& children);

} // namespace zok
