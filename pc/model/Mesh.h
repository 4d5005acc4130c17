#pragma once

#include "model/ModelNode.h"

#include "core/Point3D.h"

#include <QString>

namespace zok {

// An imported 3-D model of the room: a file shown at a position, turned and scaled.
// Locked to a surface or a line array it keeps its offset in that node's frame and
// follows it.
class Mesh : public ModelNode, public node::BaseNode::Listener
{
public:
    // An empty name becomes "3D Model".
    Mesh(node::BaseNode* parent, const QString& path, const QString& name);
    ~Mesh() override;

    std::string typeName() const override { return name_.toStdString(); }
    void resolveReferences() override;
    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;
    void nodeChanged(const Notice& notice) override;

    QString name() const { return name_; }
    // Renaming makes no undo step.
    void setName(const QString& name);
    QString path() const { return path_; }
    Point3D position() const { return position_; }
    // Each coordinate limited to the venue's box, a point that is no number refused;
    // the offset to the lock node is taken anew unless updateOffset is false.
    void setPosition(const Point3D& position);
    void setPosition(bool updateOffset, const Point3D& position);
    Point3D rotation() const { return rotation_; }
    // Turning a mesh makes no undo step.
    void setRotation(const Point3D& rotation);
    float scale() const { return scale_; }
    // Taken as given, zero and below included, unless it is no number; no undo
    // step.
    void setScale(float scale);
    node::BaseNode* lockNode() const { return lockNode_; }
    void setLockNode(node::BaseNode* node);
    void updateLockOffset();

private:
    void moveLock(node::BaseNode* node);

    QString name_;
    QString path_;
    Point3D position_;
    Point3D lockOffset_;
    Point3D rotation_;
    float scale_ = 1.0f;
    node::BaseNode* lockNode_ = nullptr;
    QString lockNodeId_;
};

} // namespace zok
