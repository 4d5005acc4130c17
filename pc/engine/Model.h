#pragma once

#include "engine/Complex.h"
#include "engine/ExportData.h"
#include "engine/SweepDef.h"
#include "engine/Vector.h"
#include "engine/XferFxn.h"
#include "mfc/Object.h"

#include <QEvent>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class CFFT;
class QObject;
class XF_Group;
class XF_Model;
class XferFxnDisplay;

// The views of a root model, told what changed.
class ModelViewListener
{
public:
    virtual ~ModelViewListener() = default;
    virtual void OnModelUpdate(XF_Model& root, int hint) = 0;
    // The title of the document window that shows the model; empty when none does.
    virtual std::string DocumentTitle() const { return std::string(); }
};

// What CalculateExportData is given.
struct ExportCalculation {
    double phiStep = 5.0;
    double thetaStep = 5.0;
    double distance = 20.0;
    ExportDataSettings settings;
    ExportDataListener* listener = nullptr;
    // Told when the calculation ends (ExportDataEvent); an object of the calling
    // thread, or null.
    QObject* receiver = nullptr;
};

// Posted to the receiver of an export-data calculation when it ends (the success
// 1 or 0 and the model), and by a balloon calculation before each slice (0 and
// the model being sliced).
class ExportDataEvent : public QEvent
{
public:
    static constexpr QEvent::Type EventType = static_cast<QEvent::Type>(QEvent::User + 5);

    ExportDataEvent(int success, XF_Model* model)
        : QEvent(EventType)
        , m_nSuccess(success)
        , m_pModel(model)
    {
    }

    int m_nSuccess;
    XF_Model* m_pModel;
};

// The engine document: the curves of one acoustic model by key, sharing one
// standard sweep, one set of air conditions and one export-data object. A group
// curve owns a nested model, so models form a tree.
class XF_Model : public CObject
{
    DECLARE_SERIAL(XF_Model)
public:
    using CurveMap = std::map<int, XferFxnDisplay*>;
    // The iteration state of NextCurveDeep: one (position, end) pair per level.
    using CurveStack = std::vector<std::pair<CurveMap::const_iterator, CurveMap::const_iterator>>;

    // NextCurveDeep's filters.
    enum CurveFilter { anyCurve = 0, markedCurves = 1, visibleSources = 2 };
    // The hints UpdateAllViews passes on.
    enum ViewHint { hintCurveAdded = 2, hintModelReplaced = 4, hintClusterChanged = 65, hintSourceEdited = 66 };

    // The air of the model an archive creates before it reads the stored fields.
    static constexpr double FactoryTemperature = 22.9;
    static constexpr double FactoryHumidity = 50.0;
    static constexpr double FactoryPressure = 100124.822;

    // The model an archive creates before it reads the stored fields.
    XF_Model();
    XF_Model(double temperature, double humidity, double pressure, const SweepDef& sweep);
    // A copy of the source with clones of its curves, owned by the group.
    XF_Model(const XF_Model& source, XF_Group* owner);
    ~XF_Model() override;

    XF_Model(const XF_Model&) = delete;
    XF_Model& operator=(const XF_Model&) = delete;

    void Serialize(CArchive& ar) override;

    // Takes the curve under the key (0: the next free one) and returns the key. A
    // key above 256 is a path: its low 8 bits name a group of this model, whose
    // model takes the curve under the rest.
    int AddCurve(XferFxnDisplay* curve, XF_Model* owner = nullptr, int key = 0);
    // The largest key plus 1 (1 when empty), also kept as NextCurveKey.
    int NextKey();
    // Deletes every curve of the model.
    void DeleteCurves();
    XferFxnDisplay* GetCurve(int key) const;
    const CurveMap& Curves() const { return m_Curves; }
    // The curve a reference of the formula language names ("#" and keys joined by
    // ":"; text before "#" is ignored; a group's key enters its model, 0 leaves
    // it), or null.
    XferFxnDisplay* FindCurve(const std::string& reference) const;
    bool HasCurve(const std::string& reference) const { return FindCurve(reference) != nullptr; }
    // The next curve of this model and of its groups' models, a group before its
    // members; null at the end. The caller starts with an empty stack.
    XferFxnDisplay* NextCurveDeep(CurveStack& stack, int* key, int flags) const;
    int GetKey(const XferFxnDisplay* curve) const;
    XF_Model* GetRootModel();
    int GetAccessLevel() const;
    void SetAccessLevel(int level) { m_nAccessLevel = level; }
    bool IsEqual(const XF_Model& other) const;
    // True while a model comparison on this thread compares the curves of two models.
    static bool IsComparingCurves();
    int SumRevisions() const;
    // A point of this model in the coordinates of the model that holds the stop
    // group (the root's without one).
    XFGL::vector ToGlobal(const XFGL::vector& point, const XF_Group* stop) const;

    const std::vector<XF_Group*>& Owners() const { return m_Owners; }
    void AddOwner(XF_Group* group) { m_Owners.push_back(group); }
    // Takes every entry of the group off the owner list; true when none is left.
    bool RemoveOwner(const XF_Group* group);
    int GetModelId() const { return m_nModelId; }
    // The nested models of groups cloned into this root, by the id of the model
    // each was copied from.
    std::map<int, XF_Model*>& ModelRegistry() { return m_ModelRegistry; }

    // Each setter passes a change on to the models of this model's groups.
    void SetTemperature(double temperature);
    void SetHumidity(double humidity);
    void SetStdSweep(const SweepDef& sweep);
    void SetAirLoss(bool enabled);
    bool IsAirLossEnabled() const { return m_bAirLoss; }
    void SetInterferenceWidth(double width) { m_dInterferenceWidth = width; }
    double GetInterferenceWidth() const { return m_dInterferenceWidth; }
    double SpeedOfSound() const { return SpeedOfSoundAt(m_temperature); }
    // 331.4 sqrt((T + 273) / 273) m/s at T degrees Celsius.
    static double SpeedOfSoundAt(double temperature);

    // Updates the curves until none changes, with the standard sweep as this
    // thread's default sweep meanwhile; true when any pass changed something.
    // Refuses (false) while it runs already and stops after 64 passes, a sign of
    // circular references.
    bool RecalcAll(bool force);
    // While it lives the model refuses to recalculate, as during a recalculation of
    // its own: an update of one of its members then stops at it instead of
    // recalculating it, and everything above it, once for each member. Whoever
    // holds it recalculates the model afterwards.
    class HeldRecalc
    {
    public:
        explicit HeldRecalc(XF_Model& model)
            : m_Model(model)
            , m_bWasRecalculating(model.m_bRecalculating)
        {
            model.m_bRecalculating = true;
        }
        ~HeldRecalc() { m_Model.m_bRecalculating = m_bWasRecalculating; }
        HeldRecalc(const HeldRecalc&) = delete;
        HeldRecalc& operator=(const HeldRecalc&) = delete;

    private:
        XF_Model& m_Model;
        bool m_bWasRecalculating;
    };
    // The complex sum of the responses of the model's sources at the point, in
    // this model's coordinates.
    virtual XferFxn& ResponseAt(XferFxn& out, const XFGL::vector& point, bool bypassCache, const SweepDef& sweep) const;
    virtual ecomplex& ValueAt(ecomplex& out, double frequency, const XFGL::vector& point) const;
    virtual void ClearCaches(int mode);
    // |response at the offset| over its root-mean-square over the sphere through
    // the offset, sampled in azimuth steps of 15 * step and elevation steps of
    // 45 * step degrees.
    XferFxn DirectivityRatio(const SweepDef& sweep, const XFGL::vector& offset, double step) const;
    // The air attenuation over the distance on the sweep: an amplitude factor
    // without phase or delay; unity while air loss is off.
    XferFxn AirAbsorption(double distance, const SweepDef& sweep) const;
    // The attenuation in dB per metre at every point of the sweep, as
    // AirAbsorption takes it (whether or not air loss is on).
    std::vector<double> AirAttenuation(const SweepDef& sweep) const;
    // The attenuation at the grid point of the default sweep at or above f.
    ecomplex& AirAbsorptionAt(ecomplex& out, double frequency, double distance) const;

    // Passes the hint up to the root, which tells its view listener.
    void UpdateAllViews(int hint);
    // Not owned; null takes it out again.
    void SetViewListener(ModelViewListener* listener) { m_pViewListener = listener; }
    // The title of the document window of this model or of the nearest enclosing
    // one; empty when no window shows it.
    std::string DocumentTitle() const;
    // The processor data text of the tagged filter and time-window curves.
    std::string WriteDataText(int level) const;

    // Replaces the export data by one calculated from the model; 0 on success, -1
    // when aborted or while another calculation runs.
    int CalculateExportData(const ExportCalculation& calculation);
    int GetExportProgress(double& fraction, std::string& text) const;
    // Tells a running export-data calculation to stop at its next point: 0, or -1
    // when none runs. Any thread.
    int StopUpdate();
    // A copy of the export data, taken under its guard.
    std::unique_ptr<CExportData> CopyExportData() const;
    // The export data itself, for the thread that calculated it; another
    // calculation replaces it.
    CExportData* GetExportData() const;

    std::uint32_t m_CurveColors[10] = {
        0x000000, 0x1F3F7F, 0x0000FF, 0x0080FF, 0x008080, 0x008000, 0xFF0000, 0xFF00FF, 0x7F7F7F, 0x808040};
    std::string description;
    SweepDef StdSweep;
    int NextCurveKey = 0;
    int ModelRev = 0;
    double m_dScale[5] = {1.0, 1.0, 1.0, 1.0, 1.0};
    double m_temperature;
    double m_humidity;
    double m_pressure;
    // How the parametric EQ bands of the model write Q in their settings lines: as
    // a bandwidth "(BW)", or in the "IQ Q" convention. Not stored.
    bool m_bPEQQAsBandwidth = false;
    bool m_bPEQQAsIQ = false;

private:
    friend struct ModelPortableForm;

    void PassDownAirAndSweep();
    void ReplaceExportData(CExportData* data);

    CurveMap m_Curves;
    std::vector<XF_Group*> m_Owners;
    std::unique_ptr<CFFT> m_pFFT;
    int m_nAccessLevel = 100;
    std::map<int, XF_Model*> m_ModelRegistry;
    bool m_bRecalculating = false;
    double m_dInterferenceWidth = 0.0;
    bool m_bAirLoss = true;
    ModelViewListener* m_pViewListener = nullptr;

    mutable std::mutex m_ExportGuard;
    std::condition_variable m_ExportEnded;
    CExportData* m_pExportData;
    CExportData* m_pPendingExport = nullptr;
    std::thread::id m_CalculatingThread;
    bool m_bClosing = false;
    int m_nModelId;
};
