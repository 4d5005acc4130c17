#pragma once

#include "engine/XferFxn.h"

#include <string>
#include <vector>

class XF_Model;

// Status codes of formula evaluation; the formula curve adds its own beside them.
enum FormulaStatus {
    formulaGood = 0,
    formulaInvalid = 1,
    formulaArgumentCount = 8,
    formulaMissingCurve = 16,
    formulaUnknownWord = 64,
    // More tokens than a formula can hold.
    formulaTooManyTokens = 128,
};

// The vocabulary of the curve-formula language and the evaluator of its values:
// numbers, numbers with unit suffixes, named constants and function calls. Names
// are compared exactly; the formula curve upper-cases its text first.
class FormulaEvaluator
{
public:
    FormulaEvaluator();
    explicit FormulaEvaluator(XF_Model* model);

    // The evaluator of the calling thread, made without a model. Formula curves are
    // evaluated on the GUI thread and on calculation threads at once, and each
    // binds its own model before every evaluation.
    static FormulaEvaluator& ForThisThread();

    void SetModel(XF_Model* model) { m_pModel = model; }
    XF_Model* GetModel() const { return m_pModel; }

    bool IsFunction(const std::string& name) const;
    bool IsConstant(const std::string& name) const;
    bool IsUnit(const std::string& name) const;

    // Runs a function on its arguments. An empty list gives 8 and leaves the result
    // as it was; an unknown name gives 1 and the zero value.
    int Call(const std::string& name, const std::vector<XferFxn>& args, XferFxn& result);
    int CallFunction(const std::string& name, const XferFxn& arg, XferFxn& result);
    int MakeNumber(double value, XferFxn& result);
    int EvaluateConstant(const std::string& name, XferFxn& result);
    int ApplyUnit(const std::string& unit, double value, XferFxn& result);
    // The time suffixes "S", "MS" and "US".
    int MakeDelay(const std::string& unit, double value, XferFxn& result);

    int GetStatus() const { return m_nStatus; }

    // The speed of sound at the bound model's temperature, in metres per second.
    double SpeedOfSound() const;

    // The value of "PAVG" of the response in the model: its power average per
    // octave of the model's sweep.
    static double PowerAverageIn(const XF_Model& model, const XferFxn& x);

    // The speed of sound that "ALPE" and "DIR" turn delays into distances with.
    static constexpr double FixedSpeedOfSound = 345.6743713487427;

private:
    using Function = void (FormulaEvaluator::*)(const std::vector<XferFxn>& args, XferFxn& result);
    struct Entry {
        const char* name;
        Function function;
    };
    static const std::vector<Entry>& DispatchTable();

    // Sets status 1 and answers false when no model is bound.
    bool NeedModel();
    // NeedModel, and a delay that is not negative: a sound travelling back in
    // time has no distance. Sets status 1 and answers false otherwise.
    bool NeedModelAndDelay(const XferFxn& delayed, double& delay);
    const SweepDef& ModelSweep() const;
    XferFxn PowerAverageOverModel(const XferFxn& x) const;

    // Complex, phase and statistics functions.
    void Abs(const std::vector<XferFxn>& a, XferFxn& r);
    void Arg(const std::vector<XferFxn>& a, XferFxn& r);
    void Conj(const std::vector<XferFxn>& a, XferFxn& r);
    void Real(const std::vector<XferFxn>& a, XferFxn& r);
    void Imag(const std::vector<XferFxn>& a, XferFxn& r);
    void Log(const std::vector<XferFxn>& a, XferFxn& r);
    void Log10(const std::vector<XferFxn>& a, XferFxn& r);
    void Exp(const std::vector<XferFxn>& a, XferFxn& r);
    void Sqrt(const std::vector<XferFxn>& a, XferFxn& r);
    void MinimumPhase(const std::vector<XferFxn>& a, XferFxn& r);
    void MinimumPhaseOfPhase(const std::vector<XferFxn>& a, XferFxn& r);
    void Unwrap(const std::vector<XferFxn>& a, XferFxn& r);
    void Unwrap2(const std::vector<XferFxn>& a, XferFxn& r);
    void Wrap(const std::vector<XferFxn>& a, XferFxn& r);
    void RemoveDelay(const std::vector<XferFxn>& a, XferFxn& r);
    void PowerAvg(const std::vector<XferFxn>& a, XferFxn& r);
    void Norm(const std::vector<XferFxn>& a, XferFxn& r);
    void Rand(const std::vector<XferFxn>& a, XferFxn& r);
    void MaxPt(const std::vector<XferFxn>& a, XferFxn& r);
    void MinPt(const std::vector<XferFxn>& a, XferFxn& r);
    void Max(const std::vector<XferFxn>& a, XferFxn& r);
    void Min(const std::vector<XferFxn>& a, XferFxn& r);
    void Avg(const std::vector<XferFxn>& a, XferFxn& r);
    void CAvg(const std::vector<XferFxn>& a, XferFxn& r);
    void Mirror(const std::vector<XferFxn>& a, XferFxn& r);

    // Weightings, test spectra, filters and air loss.
    void SplA(const std::vector<XferFxn>& a, XferFxn& r);
    void SplB(const std::vector<XferFxn>& a, XferFxn& r);
    void SplC(const std::vector<XferFxn>& a, XferFxn& r);
    void Rs426A(const std::vector<XferFxn>& a, XferFxn& r);
    void Rs426B(const std::vector<XferFxn>& a, XferFxn& r);
    void S3Gain(const std::vector<XferFxn>& a, XferFxn& r);
    void S3Sens(const std::vector<XferFxn>& a, XferFxn& r);
    void AirLoss(const std::vector<XferFxn>& a, XferFxn& r);
    void AirLossLowPass(const std::vector<XferFxn>& a, XferFxn& r);
    void Directivity(const std::vector<XferFxn>& a, XferFxn& r);
    void AllPass(const std::vector<XferFxn>& a, XferFxn& r);
    void Biquad(const std::vector<XferFxn>& a, XferFxn& r);

    // The "RS426B" shape before its normalisation.
    XferFxn Rs426BShape() const;

    std::vector<std::string> m_Functions;
    std::vector<std::string> m_Constants;
    std::vector<std::string> m_Units;
    int m_nStatus = formulaGood;
    XF_Model* m_pModel = nullptr;
};
