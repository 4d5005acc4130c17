// The array assistant's choices kept with a generated array or group.

#include "model/LineArray.h"
#include "model/LineArrayGroup.h"

#include <algorithm>

namespace zok {

// A plain copy of the members. A choice added to DesignerSettings has to be copied here and in
// setDesignerSettings, or it is lost on the way from one array to another.
LineArray::DesignerSettings LineArray::designerSettings() const
{
    DesignerSettings s;
    s.speakerTypeA = speakerTypeA_;
    s.speakerTypeB = speakerTypeB_;
    s.speakerOpModeTypeA = speakerOpModeTypeA_;
    s.speakerOpModeTypeB = speakerOpModeTypeB_;
    s.topSpeakerCount = topSpeakerCount_;
    s.bottomSpeakerCount = bottomSpeakerCount_;
    s.allowNonIncrementalSplay = allowNonIncrementalSplay_;
    s.allowFrontSplay = allowFrontSplay_;
    s.allowHingeExt = allowHingeExt_;
    s.allowUpperOvershoot = allowUpperOvershoot_;
    s.coverageGoal = coverageGoal_;
    s.splReq = splReq_;
    s.designed = designed_;
    return s;
}

// Stores the values as given, without range checks.
void LineArray::setDesignerSettings(const DesignerSettings& s)
{
    speakerTypeA_ = s.speakerTypeA;
    speakerTypeB_ = s.speakerTypeB;
    speakerOpModeTypeA_ = s.speakerOpModeTypeA;
    speakerOpModeTypeB_ = s.speakerOpModeTypeB;
    topSpeakerCount_ = s.topSpeakerCount;
    bottomSpeakerCount_ = s.bottomSpeakerCount;
    allowNonIncrementalSplay_ = s.allowNonIncrementalSplay;
    allowFrontSplay_ = s.allowFrontSplay;
    allowHingeExt_ = s.allowHingeExt;
    allowUpperOvershoot_ = s.allowUpperOvershoot;
    coverageGoal_ = s.coverageGoal;
    splReq_ = s.splReq;
    designed_ = s.designed;
    // Sent once for the whole set, and also when no value differs from before.
    notifyChanged(true, false);
}

void LineArrayGroup::setAirAbsorptionSetting(int compensation)
{
    // Clamped before the comparison, so a 7 on a group that already stands at 3 counts as no
    // change and sends no notice.
    compensation = std::clamp(compensation, 0, 3);
    if (compensation == airAbsorptionCompensation())
        return;
    setAirAbsorptionCompensation(compensation);
    // Goes out after the value is stored, so listeners read the new setting.
    notifyChanged(false, true);
}

} // namespace zok
