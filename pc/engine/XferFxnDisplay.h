#pragma once

#include "engine/SmoothDef.h"
#include "engine/XferFxn.h"
#include "mfc/Object.h"

#include <cstdint>
#include <memory>
#include <string>

class CFFT;
class XF_Model;

// One curve of an engine document: a response with what it takes to show, label,
// smooth, compare and archive it. Every curve kind of the engine derives from it.
class XferFxnDisplay : public CObject
{
    DECLARE_SERIAL(XferFxnDisplay)
public:
    XferFxnDisplay();
    explicit XferFxnDisplay(const XferFxn& response);
    XferFxnDisplay(const XferFxnDisplay& other, XF_Model* model);
    ~XferFxnDisplay() override;

    XferFxnDisplay(const XferFxnDisplay&) = delete;
    XferFxnDisplay& operator=(const XferFxnDisplay&) = delete;

    void Serialize(CArchive& ar) override;

    // Copies the curve state; the model, the transform and the smoothing of the
    // work buffer stay this curve's own.
    void Copy(const XferFxnDisplay& other);
    int GetAccessLevel() const;
    // The work buffer takes the sweep; kept samples stay, new ones are 0.
    void ResizeImpulse(const SweepDef& sweep);

    virtual XferFxnDisplay* Clone(XF_Model* model) const;
    virtual std::uint32_t GetColor() const;
    virtual int GetResponse(SweepDef sweep, const CSmoothDef& definition);
    virtual XferFxn* GetImpulseResponse(SweepDef timeSweep, const CSmoothDef& definition);
    virtual int Update(bool force);
    virtual int Edit(int index);
    virtual int PasteData();
    virtual XferFxn* GetDisplayResponse();
    virtual int GetRevision() const;
    virtual void SetDescription(std::string text);
    virtual int GetParameterCount() const;
    virtual double GetParameterValue(int index) const;
    virtual double SetParameterValue(int index, double value);
    virtual SweepDef GetParameterRange(int index) const;
    // Asks for a file and the options and writes the response as an LMS text file.
    virtual int ExportEtx();
    virtual bool IsRegularCurve() const;
    // exactTypeCompared tells the caller whether the most-derived class took part.
    virtual bool IsEqual(const XferFxnDisplay& other, bool& exactTypeCompared) const;

    // Writes the display response as an LMS text file (".etx"): with bandLimit only
    // the rows from low to high Hz, with linearGrid the header of a linear grid
    // and a leading row for 0 Hz, with delayFreePhase the phase without the delay.
    // False when the file was written; true, after telling the user, when it could
    // not be.
    bool WriteLmsText(
        const std::string& fileName, double low, double high, bool bandLimit, bool linearGrid, bool delayFreePhase);

    // Curves of models below this access level cannot be edited.
    static void SetMinimumEditLevel(int level);

    XF_Model* m_pModel = nullptr;
    XferFxn m_XferFxn;
    std::int32_t DisplayView = 0;
    std::string description = "New";
    std::string ConciseID;
    // 0x00BBGGRR; 0 picks the model's colour for the curve's key.
    std::uint32_t color = 0;
    std::int32_t PenWidth = 50;
    double smoothing = 0.0;
    std::int32_t DescLocX = 0;
    std::int32_t DescLocY = 0;
    std::int32_t revision = 0;
    bool visible = true;
    bool m_bMarked = false;
    std::unique_ptr<CFFT> m_pFFT;
    XferFxn m_Impulse;
    CSmoothDef m_ImpulseSmoothDef;
    bool LockDescription = false;
    bool PreventDelete = false;
    double m_dMicDist = 0.0;
    double m_dMicAngle = 0.0;
    double m_dMsmtTemp = 22.9;
    // -1 when not given.
    double m_dMsmtHumidity = -1.0;
    bool m_bSpecTemp = false;
    double m_dOffsetDelay = 0.0;
    CSmoothDef m_SmoothDef;
    bool m_bSmoothingActive = false;
    std::unique_ptr<XferFxn> m_pDisplayCache;
    std::int32_t m_nCacheRevision = -1;
    std::int64_t m_tCreated;
    std::int64_t m_tModified;
    std::string m_szHistory;
};
