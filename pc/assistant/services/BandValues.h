#pragma once

#include "assistant/services/FilterT.h"
#include "assistant/services/Param.h"

#include <QMetaType>
#include <QString>
#include <memory>
#include <vector>

namespace zok {

class CEffect;

// One equalizer band. Every change of one of its values is passed on to the
// band's own listeners. The plain fields are public: the device channel maps set
// them directly when they build their filter bands.
class BandValues : public ParamListener {
public:
    class Listener {
    public:
        virtual void bandValueChanged(BandValues* band, Param* param) = 0;

    protected:
        ~Listener() = default;
    };

    BandValues();
    BandValues(float freq, float minFreq, float maxFreq);
    BandValues(const BandValues& other);
    BandValues& operator=(const BandValues& other);
    ~BandValues();

    Param enabled{true, true, false, true};
    Param hidden{false, false, false, true};
    Param type{0u, 0u, 0u, 0xFFFFFFFFu};
    Param subtype{0u, 0u, 0u, 0xFFFFFFFFu};
    Param freq{20.0f, 20.0f, 20.0f, 20000.0f};
    Param gain{0.0f, 0.0f, -15.0f, 15.0f};
    Param q{2.0f, 2.0f, 0.1f, 64.0f};

    int index = 0;
    QString name;
    bool thruHack = false;
    bool thruActive = false;
    uint32_t thruSavedMinimum = 0;
    uint32_t thruSavedSubtype = 0;
    float thruFreqLimit = 0.0f;

    eq_data::FilterT filterType() const;

    void addListener(Listener* listener);
    void removeListener(Listener* listener);
    void listenToParams();

    void reset();
    bool isBeyondThruLimit() const;
    void makeHighPass();
    void makeLowPass();
    void makeShelf(uint32_t shelfIndex);
    bool hasQ() const;
    // False for the type codes whose response has no gain.
    bool hasGain() const;

    // The band's filter-response object, owned by the caller; null for a type or
    // subtype that has none.
    std::unique_ptr<CEffect> createEffect(float sampleRate) const;

    void paramChanged(Param* param) override;

private:
    // The stock high- or low-pass of a band type code, its values also its defaults.
    void makePass(uint32_t code, float frequency);
    Param* params(size_t i);
    void stopListeningToParams();

    std::vector<Listener*> m_listeners;
};

} // namespace zok

Q_DECLARE_METATYPE(zok::BandValues)
