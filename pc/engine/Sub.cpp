/*
 * Constructs and copies the steered subwoofer array; the copy takes the steering tables over as
 * they are, without computing them again.
 */
#include "engine/Sub.h"

IMPLEMENT_SERIAL(XF_Sub, XF_Dsa, 1)

XF_Sub::XF_Sub(XF_Model* owner)
    : XF_Dsa(owner)
{
    m_sSectionName = SectionName;
}

// Each field is listed by hand. One added to the class but not here would silently start from its
// default in every copy. Copying the delay grid allocates 100 x 100 x 100 doubles, 8 MB.
XF_Sub::XF_Sub(const XF_Sub& other, XF_Model* model)
    : XF_Dsa(other, model)
    , m_nElementCount(other.m_nElementCount)
    , m_nColumns(other.m_nColumns)
    , m_nLayers(other.m_nLayers)
    , m_nRows(other.m_nRows)
    , m_nVertOutline(other.m_nVertOutline)
    , m_nVertDense(other.m_nVertDense)
    , m_vVertOutline(other.m_vVertOutline)
    , m_dVertDenseR(other.m_dVertDenseR)
    , m_dVertDenseZ(other.m_dVertDenseZ)
    , m_nHorzOutline(other.m_nHorzOutline)
    , m_nHorzDense(other.m_nHorzDense)
    , m_vHorzOutline(other.m_vHorzOutline)
    , m_dHorzDenseX(other.m_dHorzDenseX)
    , m_dHorzDenseY(other.m_dHorzDenseY)
    , m_dDelayGrid(other.m_dDelayGrid)
    , m_dReserved(other.m_dReserved)
    , m_dShape(other.m_dShape)
    , m_dRowGain(other.m_dRowGain)
    , m_dRowDelay(other.m_dRowDelay)
    , m_dRowPolarity(other.m_dRowPolarity)
    , m_dDesignFrequency(other.m_dDesignFrequency)
    , m_dRowPhase(other.m_dRowPhase)
    , m_dRowGroupDelay(other.m_dRowGroupDelay)
    , m_dMeanAzimuth(other.m_dMeanAzimuth)
    , m_dMeanPolar(other.m_dMeanPolar)
    , m_nOrientation(other.m_nOrientation)
    , m_vTargets(other.m_vTargets)
    , m_nSubVersion(other.m_nSubVersion)
{
}

// Returns a new heap object of the full derived type, attached to the given model.
XferFxnDisplay* XF_Sub::Clone(XF_Model* model) const
{
    return new XF_Sub(*this, model);
}
