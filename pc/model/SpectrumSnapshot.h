#pragma once

#include "model/ModelNode.h"

#include "core/Point3D.h"

#include <QColor>
#include <QString>
#include <vector>

namespace zok {

// A frozen spectrum: its gains in band order, where it was taken, and an index its
// creator gives it.
struct SpectrumData
{
    std::unique_ptr<juce::XmlElement> toXml() const;
    bool fromXml(const juce::XmlElement* element, const QString& version);

    std::vector<float> gains;
    Point3D position;
    int index = 0;
};

// A spectrum the user kept in the project to show beside later predictions.
class SpectrumSnapshot : public ModelNode
{
public:
    explicit SpectrumSnapshot(node::BaseNode* parent = nullptr);
    ~SpectrumSnapshot() override;

    std::string typeName() const override { return name_.toStdString(); }
    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;

    void copyFrom(const SpectrumSnapshot& other);

    QString name() const { return name_; }
    void setName(const QString& name);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    // Null when the snapshot holds no spectrum.
    const SpectrumData* data() const { return data_.get(); }
    void setData(const SpectrumData& data);

private:
    QString name_;
    QColor color_;
    bool visible_ = false;
    std::unique_ptr<SpectrumData> data_;
};

} // namespace zok
