#pragma once

#include <vector>

class CArchive;
class LogFrequencyTable;

// A set of frequency points: a logarithmic grid anchored at 1000 Hz on the
// engine's octave of 10^0.3, a linear grid, an explicit list or a single value.
// The same type carries the time axes of impulse responses.
class SweepDef
{
public:
    enum Type { Logarithmic = 0, Linear = 1, List = 2, Single = 3 };

    SweepDef();
    SweepDef(double start, double stop);
    SweepDef(double start, double stop, double pointsPerOctave);
    SweepDef(double start, double stop, double pointsPerOctave, int type);
    SweepDef(double start, double stop, double pointsPerOctave, int type, double spacing);

    virtual void Serialize(CArchive& ar);

    static SweepDef GetDefault();
    // The default sweep built as another type.
    static SweepDef GetDefault(int type);
    // Safe while other threads build default sweeps; they see the old default or
    // the new one whole. A calculation that needs its own default for a while
    // switches it with a ScopedDefaultSweep instead.
    static void SetDefault(const SweepDef& sweep);

    double SnapFrequency(double f) const;
    double FrequencyAt(int i) const;
    double IndexOf(double f) const;
    // n = OneStep asks for one grid step from the point nearest to f.
    double StepUp(double f, double n) const;
    double StepDown(double f, double n) const;
    double NominalFrequencyAt(int i) const;
    void CalcNumPts();
    void SetPointsPerOctave(double p);
    int InsertFrequency(double f);
    void SetNumPts(int n);

    bool operator==(const SweepDef& other) const;
    bool operator!=(const SweepDef& other) const { return !(*this == other); }

    int GetSweepType() const { return m_SweepType; }
    double GetStartF() const { return m_StartF; }
    double GetStopF() const { return m_StopF; }
    double GetPointsPerOctave() const { return m_PointsPerOctave; }
    double GetLinSpc() const { return m_LinSpc; }
    int GetNumPts() const { return NumPts; }
    const LogFrequencyTable* GetFrequencyTable() const { return m_pTable; }

    static constexpr double OneStep = 1.7e308;

    int m_SweepType = Logarithmic;
    double m_StartF = 0.0;
    double m_StopF = 0.0;
    // Change only through SetPointsPerOctave, which keeps the shared table in step.
    double m_PointsPerOctave = 0.0;
    double m_LinSpc = 0.0;
    int NumPts = 0;
    std::vector<double> m_dFreq;

private:
    const LogFrequencyTable* m_pTable = nullptr;
};

// Makes a sweep the default sweep of the calling thread for the lifetime of the
// object, and of the loop workers that adopt it; every other thread keeps its
// own, so calculations on several threads may each switch to their model's sweep.
class ScopedDefaultSweep
{
public:
    explicit ScopedDefaultSweep(const SweepDef& sweep);
    ~ScopedDefaultSweep();

    ScopedDefaultSweep(const ScopedDefaultSweep&) = delete;
    ScopedDefaultSweep& operator=(const ScopedDefaultSweep&) = delete;

    // The scope in force on this thread, or null.
    static const ScopedDefaultSweep* Current();
    const SweepDef& Sweep() const { return m_sweep; }

    // Puts a scope of the thread that starts a parallel loop in force on a worker
    // of that loop, for the lifetime of the object.
    class Adoption
    {
    public:
        explicit Adoption(const ScopedDefaultSweep* scope);
        ~Adoption();

        Adoption(const Adoption&) = delete;
        Adoption& operator=(const Adoption&) = delete;

    private:
        const ScopedDefaultSweep* m_previous;
    };

private:
    SweepDef m_sweep;
    const ScopedDefaultSweep* m_previous;
};
