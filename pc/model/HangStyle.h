#pragma once

#include "definitions/HangMode.h"
#include "model/ModelNode.h"

#include <QStringList>
#include <QVector>

namespace zok {

class LineArrayItem;

// The rigging choice of an array, held by every item whose product has hang modes
// and read through the first one: the hang mode in use, the hang angle and the
// rigging position. It keeps copies of the product's modes.
class HangStyle : public ModelNode
{
public:
    explicit HangStyle(LineArrayItem* item);

    std::string typeName() const override { return "Hang Style"; }
    void dispatchNotice(const Notice& notice) override;
    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;

    // The current mode, angle and position; the mode lists stay. No notice.
    void copyFrom(const HangStyle& other);

    const HangMode& currentMode() const { return current_; }
    const QVector<HangMode>& modes() const { return modes_; }
    // Sorted without regard to case.
    QStringList modeNames() const { return modeNames_; }
    // The first mode of the name; an empty mode when there is none.
    HangMode findHangMode(const QString& name) const;
    // Nothing for the current or an unknown name.
    void setStyle(const QString& name);

    float angle() const { return angle_; }
    QString currentPosition() const { return position_; }

private:
    HangMode current_;
    float angle_ = 0.0f;
    QString position_;
    QVector<HangMode> modes_;
    QStringList modeNames_;
};

} // namespace zok
