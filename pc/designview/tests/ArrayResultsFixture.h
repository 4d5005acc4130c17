#pragma once

#include "DesignViewFixture.h"

#include "core/BaseNode.h"
#include "service/services/HealthIndicatorInputs.h"

#include <QTemporaryDir>
#include <QWidget>

#include <initializer_list>
#include <map>
#include <string>

namespace zok::testing {

// The health light's two inputs as the view sets them; -1 until set.
class HealthLight : public QWidget, public HealthIndicatorInputs
{
public:
    explicit HealthLight(QWidget* parent) : QWidget(parent) {}
    void setModelCalculating(bool value) override { calculating = value; }
    void setFilterSettingsReady(bool value) override { ready = value; }

    int calculating = -1;
    int ready = -1;
};

// Counts the notices each node sends.
class NoticeCounter : public node::BaseNode::Listener
{
public:
    void nodeChanged(const node::BaseNode::Notice& notice) override { ++counts[notice.source]; }
    int of(const node::BaseNode* node) const
    {
        const auto found = counts.find(node);
        return found == counts.end() ? 0 : found->second;
    }

    std::map<const node::BaseNode*, int> counts;
};

// Steerable loudspeakers in a package of their own, with parameter definitions
// and operating modes, in the design view of a main window with a health light:
// - "STEER", steerable and bound, hung or stacked; its operating mode "Main" names
//   the text settings "main.txt", "Plain" names none;
// - "STEERSUB", a steerable subwoofer like it;
// - "Losk", a steerable loudspeaker of that line that only stacks;
// - "PLAIN", a bound loudspeaker that is not steerable;
// - "BARE", steerable and bound, without parameter definitions.
// The parameter definitions list, in file order, the segments "main" (gain, -10 to
// 10 dB), "Main" (mute, gain -20 to 20, mode, count, off, zero, one, yes) and "Other"
// (level) and "Snapshot" (output7_gain, the engine's gain of output 7); in name
// order "Main", "Other", "Snapshot", "main", so "ePID_MAIN_GAIN" is Main's
// second parameter, and "Other"'s level shares the id 1 with "Main"'s mute.
class ArrayResultsTest : public DesignViewTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the package with the text settings and gives the products it.
    void writePackage(const std::string& textSettings);
    LineArray* addArray(std::initializer_list<const char*> products);
    // The view's result handlers, by their names as the view's meta-object gives them.
    void sendAims(const MapArrayToDoubles& aims)
    {
        QMetaObject::invokeMethod(view, "handleAimsCalculated", Q_ARG(MapArrayToDoubles, aims));
    }
    void sendSeams(const MapArrayToDoubles& seams)
    {
        QMetaObject::invokeMethod(view, "handleSeamsCalculated", Q_ARG(MapArrayToDoubles, seams));
    }
    void sendCells(const MapArrayToCellInfo& cells)
    {
        QMetaObject::invokeMethod(view, "handleCellInfoCalculated", Q_ARG(MapArrayToCellInfo, cells));
    }
    void sendFilters(const GLModelInterface::MapArrayToSpeakerParams& settings)
    {
        QMetaObject::invokeMethod(view, "handleFilterSettingsCalculated",
                                  Q_ARG(GLModelInterface::MapArrayToSpeakerParams, settings));
    }

    QTemporaryDir folder;
    QString packagePath;
    HealthLight* light = nullptr;
    NoticeCounter notices;
};

// A cell record of the loudspeaker, told apart by its aim.
CellInfo cell(int speaker, double aim);

} // namespace zok::testing
