#pragma once

#include "model/ModelNode.h"

#include "core/Point3D.h"

#include <QColor>
#include <QString>

namespace zok {

// A measuring point of the venue: a virtual microphone. Locked to a surface, it keeps
// its place relative to it and follows it when the surface is moved or reshaped.
class SpotMeasure : public ModelNode, public node::BaseNode::Listener
{
public:
    SpotMeasure(node::BaseNode* parent, const QString& name);
    ~SpotMeasure() override;

    std::string typeName() const override;
    void resolveReferences() override;
    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;
    void nodeChanged(const Notice& notice) override;

    void copyFrom(const SpotMeasure& other);

    QString name() const { return name_; }
    void setName(const QString& name);
    QColor color() const { return color_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    Point3D position() const { return position_; }
    // Each coordinate clamped to the venue's box; a changed point is attached anew to
    // the lock node unless reattach is false.
    void setPosition(const Point3D& position);
    void setPosition(bool reattach, const Point3D& position);
    Point3D relative() const { return relative_; }
    node::BaseNode* lockNode() const { return lockNode_; }
    void setLockNode(node::BaseNode* node);
    void updateAttachment();
    // The SPL last computed here, in dB; a new value is announced for display only.
    float splValue() const { return splValue_; }
    void setSplValue(float value);

    // The display colours new points cycle through.
    static const QColor palette[8];
    QColor nextColor() const;

private:
    void moveLock(node::BaseNode* node);
    void dropLock();

    QString name_;
    QColor color_;
    bool enabled_ = true;
    Point3D position_;
    Point3D relative_;
    node::BaseNode* lockNode_ = nullptr;
    QString lockId_;
    float splValue_ = 0.0f;
};

} // namespace zok
