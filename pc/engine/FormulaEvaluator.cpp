/*
 * Holds the word lists of the formula language and turns a function name with evaluated arguments
 * into a call of the matching member function. Call resets the status, searches the dispatch table
 * and returns the status left behind, since the functions themselves return nothing. The bound
 * model supplies the sweep and the temperature. A function has to pass NeedModel before it uses
 * ModelSweep or PowerAverageOverModel, which dereference the pointer untested. Model and status
 * are plain members, so one evaluator must not serve two threads at once.
 */
#include "engine/FormulaEvaluator.h"

#include "engine/Model.h"
#include "engine/XferFxnOperations.h"

#include <algorithm>
#include <cmath>

namespace {

// Has to hold the same names as DispatchTable: a word listed only here would be recognised as a
// function, yet Call would answer it with status 1.
const char* const functionNames[] = {"AL", "ALPE", "CONJ", "ABS", "LOG", "LOG10", "EXP", "SQRT", "MP", "MM",
    "UNWRAP", "UNWRAP2", "WRAP", "DIR", "PAVG", "NORM", "RS426A", "RS426B", "S3SENS", "S3MINZ", "S3GAIN", "CAVG",
    "RCAVG", "AVG", "BIQUAD", "MIRROR", "MAXPOINT", "MAXPT", "MAX", "MINPOINT", "MINPT", "MIN", "REMDELAY",
    "REMOVEDELAY", "RD", "REAL", "IMAG", "ARG", "RAND", "SPLA", "SPLB", "SPLC", "ALLPASS"};
const char* const constantNames[] = {"F", "W", "S", "PI"};
// "F" and "S" are also constants, so IsUnit and IsConstant both accept them and the caller has to
// decide from the position in the formula.
const char* const unitNames[] = {"HZ", "J", "I", "DB", "IN", "FT", "M", "MM", "CM", "S", "MS", "US", "H", "MH",
    "UH", "F", "MF", "UF", "DEG"};

constexpr double speedOfSoundAt0C = 331.4;
constexpr double kelvinOfTable = 273.0;

bool Contains(const std::vector<std::string>& table, const std::string& name)
{
    return std::find(table.begin(), table.end(), name) != table.end();
}

}

FormulaEvaluator::FormulaEvaluator()
    : m_Functions(std::begin(functionNames), std::end(functionNames))
    , m_Constants(std::begin(constantNames), std::end(constantNames))
    , m_Units(std::begin(unitNames), std::end(unitNames))
{
}

FormulaEvaluator::FormulaEvaluator(XF_Model* model)
    : FormulaEvaluator()
{
    m_pModel = model;
}

FormulaEvaluator& FormulaEvaluator::ForThisThread()
{
    thread_local FormulaEvaluator evaluator;
    return evaluator;
}

bool FormulaEvaluator::IsFunction(const std::string& name) const
{
    return Contains(m_Functions, name);
}

bool FormulaEvaluator::IsConstant(const std::string& name) const
{
    return Contains(m_Constants, name);
}

bool FormulaEvaluator::IsUnit(const std::string& name) const
{
    return Contains(m_Units, name);
}

const std::vector<FormulaEvaluator::Entry>& FormulaEvaluator::DispatchTable()
{
    using F = FormulaEvaluator;
    // Built once, on first use, and shared read-only by the evaluators of all threads. Several
    // names may lead to one function, as "RD" and "REMDELAY" do.
    static const std::vector<Entry> table = {
        {"ABS", &F::Abs}, {"ARG", &F::Arg}, {"CONJ", &F::Conj}, {"REAL", &F::Real}, {"IMAG", &F::Imag},
        {"LOG", &F::Log}, {"LOG10", &F::Log10}, {"EXP", &F::Exp}, {"SQRT", &F::Sqrt}, {"MP", &F::MinimumPhase},
        {"MM", &F::MinimumPhaseOfPhase}, {"UNWRAP", &F::Unwrap}, {"UNWRAP2", &F::Unwrap2}, {"WRAP", &F::Wrap},
        {"REMDELAY", &F::RemoveDelay}, {"REMOVEDELAY", &F::RemoveDelay}, {"RD", &F::RemoveDelay},
        {"PAVG", &F::PowerAvg}, {"NORM", &F::Norm}, {"RAND", &F::Rand}, {"MAXPOINT", &F::MaxPt},
        {"MAXPT", &F::MaxPt}, {"MINPOINT", &F::MinPt}, {"MINPT", &F::MinPt}, {"S3MINZ", &F::MinPt},
        {"MAX", &F::Max}, {"MIN", &F::Min}, {"AVG", &F::Avg}, {"CAVG", &F::CAvg}, {"RCAVG", &F::CAvg},
        {"MIRROR", &F::Mirror}, {"SPLA", &F::SplA}, {"SPLB", &F::SplB}, {"SPLC", &F::SplC},
        {"RS426A", &F::Rs426A}, {"RS426B", &F::Rs426B}, {"S3GAIN", &F::S3Gain}, {"S3SENS", &F::S3Sens},
        {"AL", &F::AirLoss}, {"ALPE", &F::AirLossLowPass}, {"DIR", &F::Directivity}, {"ALLPASS", &F::AllPass},
        {"BIQUAD", &F::Biquad},
    };
    return table;
}

int FormulaEvaluator::Call(const std::string& name, const std::vector<XferFxn>& args, XferFxn& result)
{
    // Functions write the status when they fail, so a code from the previous call would survive a
    // success without this reset.
    m_nStatus = formulaGood;
    if (args.empty())
        return m_nStatus = formulaArgumentCount;
    for (const Entry& entry : DispatchTable()) {
        if (name == entry.name) {
            (this->*entry.function)(args, result);
            return m_nStatus;
        }
    }
    result = XferFxn(0.0, 0.0);
    return m_nStatus = formulaInvalid;
}

int FormulaEvaluator::CallFunction(const std::string& name, const XferFxn& arg, XferFxn& result)
{
    return Call(name, std::vector<XferFxn>{arg}, result);
}

int FormulaEvaluator::MakeNumber(double value, XferFxn& result)
{
    m_nStatus = formulaGood;
    result = XferFxn(value, 0.0);
    return m_nStatus;
}

// Scales the speed at 0 °C by the square root of absolute temperature: 20 °C gives 331.4 *
// sqrt(293 / 273), about 343.3 m/s. Without a model it answers for 0 °C.
double FormulaEvaluator::SpeedOfSound() const
{
    const double t = m_pModel ? m_pModel->m_temperature : 0.0;
    return speedOfSoundAt0C * std::sqrt((t + kelvinOfTable) / kelvinOfTable);
}

bool FormulaEvaluator::NeedModel()
{
    if (m_pModel)
        return true;
    m_nStatus = formulaInvalid;
    return false;
}

bool FormulaEvaluator::NeedModelAndDelay(const XferFxn& delayed, double& delay)
{
    if (!NeedModel())
        return false;
    if (delayed.t0 < 0.0) {
        m_nStatus = formulaInvalid;
        return false;
    }
    // Written on success only; a delay of exactly zero passes, so callers have to cope with a
    // distance of zero.
    delay = delayed.t0;
    return true;
}

const SweepDef& FormulaEvaluator::ModelSweep() const
{
    return m_pModel->StdSweep;
}

XferFxn FormulaEvaluator::PowerAverageOverModel(const XferFxn& x) const
{
    return XferFxn(PowerAverageIn(*m_pModel, x), 0.0);
}

// The width handed on is in octaves: a sweep from 20 to 20480 Hz gives log2(1024) = 10. Being
// static, it needs no bound evaluator.
double FormulaEvaluator::PowerAverageIn(const XF_Model& model, const XferFxn& x)
{
    const SweepDef& s = model.StdSweep;
    return PowerAverageValue(x, SweepDef::Logarithmic, std::log(s.m_StopF / s.m_StartF) / std::log(2.0));
}
