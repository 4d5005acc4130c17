#pragma once

#include "model/ModelNode.h"

#include "core/Point3D.h"

namespace zok {

// The vertical SPL cross-section: a point of its plane and its turn about the
// vertical axis.
class SplPosition : public ModelNode
{
public:
    explicit SplPosition(node::BaseNode* parent = nullptr);
    ~SplPosition() override;

    std::string typeName() const override { return "SPL Y Position"; }
    std::unique_ptr<juce::XmlElement> toXml() const override;
    // Also reads the "SplPositionY" element of older files.
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;

    Point3D position() const { return position_; }
    float rotXY() const { return rotXY_; }
    // A height alone moves no cross-section: it is stored without a notice. Values
    // that are no number keep the present ones; coordinates stay within 50 km.
    void setPosition(const Point3D& point, float rotXY);
    // The same with the present turn.
    void setPoint(const Point3D& point) { setPosition(point, rotXY_); }
    // The point a 2-D view of the given mode needs.
    Point3D planePoint(int viewMode) const;
    void copyFrom(const SplPosition& other);

private:
    Point3D position_;
    float rotXY_ = 0.0f;
};

} // namespace zok
