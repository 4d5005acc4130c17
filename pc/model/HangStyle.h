#pragma once

#include "core/Point3D.h"
#include "definitions/HangMode.h"
#include "model/ModelNode.h"

#include <QStringList>
#include <QVector>

namespace zok {

class LineArray;
class LineArrayItem;

// One rigging position of a hang mode: holes used together.
struct HangPosition
{
    QString name;
    QVector<HangMode::Hole> holes;
    // The second of the two positions made from one hole named "n-m".
    bool flipped = false;
};

// The rigging choice of an array, held by every item whose product has hang modes
// and read through the first one: the hang mode in use, the hang angle and the
// rigging position. It keeps copies of the product's modes.
class HangStyle : public ModelNode
{
public:
    explicit HangStyle(LineArrayItem* item);
    ~HangStyle() override;

    std::string typeName() const override { return "Hang Style"; }
    void dispatchNotice(const Notice& notice) override;
    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;

    // The current mode, angle and positions; the mode lists stay. No notice.
    void copyFrom(const HangStyle& other);

    const HangMode& currentMode() const { return current_; }
    const QVector<HangMode>& modes() const { return modes_; }
    // Sorted without regard to case.
    QStringList modeNames() const { return modeNames_; }
    // The first mode of the name; an empty mode when there is none.
    HangMode findHangMode(const QString& name) const;
    // Nothing for the current or an unknown name.
    void setStyle(const QString& name);

    QStringList positionNames() const;
    QVector<HangPosition> positions() const { return positions_; }
    QString currentPosition() const { return position_; }
    // An unknown name selects the default position.
    void setPosition(const QString& name);
    // The holes of the current position; empty when it names none.
    QVector<HangMode::Hole> currentHoles() const;
    // The position whose first hole lies nearest the item origin in side view.
    QString defaultPosition() const;
    bool isFlipped() const;

    float angle() const { return angle_; }
    // Stores the angle brought by whole turns into the array's tilt limits.
    void wrapAngle(float angle);
    float tiltMin() const { return float(current_.tilt_min); }
    float tiltMax() const { return float(current_.tilt_max); }
    float orientationAngle() const;
    bool isHorizontal() const { return current_.orientation != HangMode::NoOrientation; }
    // Whether every pair of neighbouring items may connect under that mode.
    bool canUseHangMode(const QString& name) const;
    // The hole's place in array or venue coordinates.
    Point3D holePosition(const HangMode::Hole& hole, bool inVenue) const;

private:
    LineArrayItem* item() const;
    LineArray* array() const;
    void rebuildPositions();
    const HangPosition* findPosition(const QString& name) const;

    HangMode current_;
    float angle_ = 0.0f;
    bool lastFlipped_ = false;
    QVector<HangPosition> positions_;
    QString position_;
    QVector<HangMode> modes_;
    QStringList modeNames_;
};

} // namespace zok
