#pragma once

#include "devices/processor/SablinkSavedState.h"
#include "devices/processor/services/SablinkFile.h"

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <utility>
#include <vector>

namespace zok {

class PParam;
class Sablink;
class SablinkProcessorI;
class TovraChanMap;
struct SablinkLeg;

// Turns the loudspeakers placed on a Tovra processor into channel settings and back:
// writes each leg's factory values into its output channel, hides what the user may no
// longer touch, hooks the overrides that keep the legs together and the filters within
// their bounds, and gives channels that lost their loudspeaker their controls again.
// Built by its caller for one task; missing channels, parameters, enumeration values or
// filters skip only the step that needs them.
class TovraSablinkApplier
{
public:
    // Node position and the values kept for it.
    using SavedStates = std::vector<std::pair<int, SablinkSavedState>>;

    // What a change of the placed loudspeakers takes away.
    struct ChannelDiff
    {
        // Node positions without a record, last first.
        std::vector<int> removedNodes;
        // Ascending.
        std::vector<int> releasedOutputs;
        // Input numbers from 1, ascending.
        std::vector<int> releasedInputs;
    };

    explicit TovraSablinkApplier(SablinkProcessorI& processor, SavedStates savedStates = {});

    // A fresh record from the node's file and wiring; false when the file cannot be read.
    bool recordFromNode(const Sablink& node, CSablink& record) const;
    // One record per node whose file reads, with the node's position.
    std::vector<CSablink> recordsFromNodes() const;
    // The node the record names, updated with quiet notices where it changes, or a new
    // one handed to the processor.
    Sablink* nodeFromRecord(const CSablink& record);
    void applyAll();
    void apply(const CSablink& record);

    // The user's gain, delay and bounded filter frequencies, kept in the node.
    void captureState(Sablink& node);
    ChannelDiff diffChannels(const std::vector<CSablink>& records) const;
    // Deletes the nodes at the positions (descending) and renumbers the records.
    void removeNodes(std::vector<CSablink>& records, const std::vector<int>& positions);
    void releaseOutput(int channel);
    // By index from 0.
    void releaseInput(int index);
    void resetFir(TovraChanMap& channel);
    // After a panel rebuild: the controls the leg's settings imposed.
    void restoreLegUi(const SablinkLeg& leg);
    void restoreInputFilterUi(const Sablink& node);
    // The Sablink panel's order of use, from the records the user edited: drops and
    // releases what they no longer use, keeps the user's values and applies them all.
    void reconfigure(std::vector<CSablink>& records);

    // Sets the companion "Hide" parameter of the named one.
    static void hideParam(TovraChanMap& channel, const QString& name);
    static void restoreHideParam(TovraChanMap& channel, const QString& name);
    // Default value, shown.
    static void resetParam(TovraChanMap& channel, const QString& name);
    // The equalizer's filter type code of a family (0 Butterworth, 1 Linkwitz-Riley,
    // 2 Bessel) and slope in dB per octave; 0 for a pair that has none.
    static int filterTypeFor(int family, float slope);
    void resetTmax(TovraChanMap& channel);
    // The KV processors know their Bessel filters only in the L form.
    int kvFilterType(int type) const;

private:
    struct CrossoverSide
    {
        bool on = false;
        float frequency = 0.0f;
        int family = 0;
        float slope = 0.0f;
        bool lowPass = true;
    };

    struct DeltaLeg
    {
        TovraChanMap* channel = nullptr;
        float gain = 0.0f;
        float delay = 0.0f;
    };

    TovraChanMap* output(int channel) const;
    TovraChanMap* input(int index) const;
    static PParam* named(TovraChanMap& channel, const QString& name);
    static PParam* keyed(TovraChanMap& channel, int key);
    static bool setNamed(TovraChanMap& channel, const QString& name, const QVariant& value);
    static bool setKeyed(TovraChanMap& channel, int key, const QVariant& value);
    // Each named float, or its default when the group is off; hidden as well when asked.
    static void setFloats(TovraChanMap& channel, bool on, std::initializer_list<std::pair<const char*, float>> values,
                          bool hide);
    // The position of the type code in the parameter's enumeration.
    static bool enumPosition(const PParam& parameter, int type, QVariant* out);

    void applyLeg(const CSablink& record, const SablinkLegSetup& setup, const CSablinkLegTag& fileLeg,
                  SablinkLeg& nodeLeg, bool internal);
    void applyLegEq(const CSablinkLegTag& fileLeg, SablinkLeg& nodeLeg, TovraChanMap& channel);
    void applyEqBands(const CSablinkLegTag& fileLeg, TovraChanMap& channel);
    void applyTmax(const CSablinkLegTag& fileLeg, const SablinkLeg& nodeLeg);
    static void applyXmax(const CSablinkLegTag& fileLeg, TovraChanMap& channel);
    static void applyVx(const CSablinkLegTag& fileLeg, const SablinkLeg& nodeLeg, TovraChanMap& channel);
    static void applyAirDistance(const CSablinkLegTag& fileLeg, const SablinkLeg& nodeLeg, TovraChanMap& channel);
    static void applyFir(const CSablinkLegTag& fileLeg, TovraChanMap& channel);
    void applyCrossover(const CGenericFilterTag& pair, const SablinkLeg& nodeLeg);
    void applyCrossoverFilter(const CrossoverSide& side, const SablinkLeg& nodeLeg);

    void setupBoundedFilters(Sablink& node, const CSablink& record);
    void setupBoundedHighPass(Sablink& node, const CSablinkboundedFilterTag& bounds);
    void setupBoundedLowPass(Sablink& node, const CSablinkboundedFilterTag& bounds);
    void setupDeltaGroups(Sablink& node, const CSablink& record);
    // The file gain of the leg, with the headroom when it keeps the gain in range.
    static float legGain(const SablinkLegSetup& setup, const CSablinkLegTag& fileLeg, TovraChanMap& channel);

    SablinkProcessorI& processor_;
    SavedStates savedStates_;
};

} // namespace zok
