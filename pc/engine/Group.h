#pragma once

#include "engine/DirSource.h"

#include <cstdint>

// A directional source whose radiation is that of a nested engine document: its
// members sit in the group's frame, and its own response multiplies their sum.
// Groups cloned from one group into one root model share one nested model.
class XF_Group : public XF_DirSource
{
    DECLARE_SERIAL(XF_Group)
public:
    explicit XF_Group(XF_Model* owner = nullptr);
    XF_Group(const XF_Group& other, XF_Model* model);
    ~XF_Group() override;

    void Serialize(CArchive& ar) override;
    XferFxnDisplay* Clone(XF_Model* model) const override;
    int Update(bool force) override;
    int Edit(int index) override;
    bool IsEqual(const XferFxnDisplay& other, bool& exactTypeCompared) const override;
    ecomplex& PointValue(ecomplex& out, double frequency, const XFGL::vector& point) const override;
    XferFxn& ResponseAt(
        XferFxn& out, const XFGL::vector& point, bool bypassCache, const SweepDef& sweep, bool flag) const override;
    void ClearCache(int mode) override;

    virtual XferFxn MemberDisplayResponse(int key);
    virtual bool HasSources() const;

    // Leaves the nested model, deleting it when this was its last group.
    void ReleaseModel();
    // Shares the model, which takes this group into its owner list.
    void ShareModel(XF_Model* model);

    // Null only after a file that names a shared model it does not hold.
    XF_Model* m_pThisModel = nullptr;
    bool m_bModelWritten = false;
    bool m_bLocked = false;
    bool m_bUpdating = false;
    std::int32_t GroupRev = 1;

protected:
    int EditThreshold() const override { return groupEditThreshold; }

private:
    static constexpr int groupEditThreshold = 9;
};
