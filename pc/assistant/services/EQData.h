/*
 * Models one equalizer channel and reports its changes in two ways: Qt signals for connected
 * objects and DataListener callbacks for plain classes. Bands are stored by value and reached by a
 * key, by their place in one list or by a flat index across all of them, and the lookups convert
 * between these forms. The object listens to its own bands, so a change made through a band
 * pointer can still reach the data listeners. Slots are the usual way to edit; the limit setters
 * and mutable accessors work on the parameters directly.
 */
#pragma once

#include "assistant/services/BandValues.h"
#include "assistant/services/FilterT.h"
#include "assistant/services/Param.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace zok {

// The state of one equalizer channel. Bands are named by a key or by a flat index:
// the parametric bands first, then the filter bands, then the overall band.
// Every per-band change is announced twice, first with the key, then with the index.
class EQData : public QObject, public BandValues::Listener {
    Q_OBJECT

public:
    // A callback interface for classes that need not be QObjects. The data object stores plain
    // pointers and does not own them, so a listener must remove itself before it goes away.
    class DataListener {
    public:
        virtual void onPEQBandChanged(EQData* data, int peqIndex) = 0;
        virtual void onEnabledChanged(EQData* data) = 0;
        virtual void onPEQAllEnabledChanged(EQData* data) = 0;
        virtual void onMutedChanged(EQData* data) = 0;
        virtual void onGainChanged(EQData* data) = 0;
        virtual void onDelayChanged(EQData* data) = 0;
        // Filter bands are named by key here and parametric ones by position, so no callback
        // carries a flat index beyond the parametric range.
        virtual void onFilterBandChanged(EQData* data, eq_data::FilterT key) = 0;
        virtual void onInvertChanged(EQData* data) = 0;
        // The last call a listener gets from this object; a stored pointer to the data must be
        // dropped here.
        virtual void onEQDataDestroyed(EQData* data);

    protected:
        // Protected and not virtual: a listener cannot be deleted through this interface, which
        // fits its not being owned.
        ~DataListener() = default;
    };

    EQData(int numPEQBands, bool withFilters);
    EQData(int numPEQBands, bool withHighPass, bool withLowPass);
    EQData(const EQData& other);
    // Existing objects take over state through copyFrom, which also emits the signals that a plain
    // assignment would not.
    EQData& operator=(const EQData&) = delete;
    ~EQData() override;

    // Can also be called on a live object: it rebuilds the filter list from nothing and sets the
    // switches and limits to their starting state. Filter band pointers from before are then
    // invalid.
    void init(int numPEQBands, bool withHighPass, bool withLowPass);
    void copyFrom(const EQData& other);
    // Needs equal band counts on both sides and otherwise does nothing. Delay, gain, mute and
    // polarity are left alone.
    void pasteVisibleBands(const EQData& other);
    // Takes both band lists of the other, resized to its counts; the switches,
    // delay, gain and polarity stay.
    void copyBands(const EQData& other);

    void addDataListener(DataListener* listener);
    void removeDataListener(DataListener* listener);

    // Runs after most changes; the document's equalizer nodes announce them.
    virtual void notifyChanged();

    // Use the returned pointer at once, for setup; the next added band may move the list.
    BandValues* addFilterBand(uint32_t code, uint32_t subtype);
    BandValues* addShelfBand(uint32_t shelfIndex);
    void setFilterBand(eq_data::FilterT key, const BandValues& band);
    // Drops every filter band; the parametric and overall bands stay.
    void clearFilterBands();
    // Returns false without writing when there is no such band, and out may be null if only the
    // existence matters. The same holds for the two lookups below.
    bool findFilterKey(eq_data::FilterT kind, int n, eq_data::FilterT* out) const;
    bool findShelfKey(int shelfIndex, int n, eq_data::FilterT* out) const;
    bool filterKeyAtFilterIndex(int i, eq_data::FilterT* out) const;

    void setGainLimits(float minimum, float maximum, float defaultValue);
    // The third argument is also set as the current value, as in setFilterFreqLimits; where it is
    // called defaultValue, the current value is not set.
    void setDelayLimits(float minimum, float maximum, float value);
    void setFilterFreqLimits(eq_data::FilterT key, float minimum, float maximum, float value);
    void setFilterQLimits(eq_data::FilterT key, float minimum, float maximum, float defaultValue);
    void setFilterGainLimits(eq_data::FilterT key, float minimum, float maximum, float defaultValue);
    void initFilterEnabled(eq_data::FilterT key, bool enabled);
    void clearInvert();

    bool isEnabled() const { return m_enabled; }
    bool isPEQAllEnabled() const { return m_peqAllEnabled; }
    bool isMuted() const { return m_muted; }
    bool isInverted() const { return m_invert.toBool(); }
    // Gives the minimum while the delay is disabled; read delayParam for the stored value.
    float delay() const;
    float gain() const { return m_gainBand.gain.toFloat(); }
    int keyLookupMode() const { return m_keyLookupMode; }
    // Changes how bandForFilter resolves keys from now on: 0 wants a full match, 1 takes any key
    // whose index is in the parametric range by that index, 2 does so for PEQ keys only.
    void setKeyLookupMode(int mode) { m_keyLookupMode = mode; }
    bool isPolarityEnabled() const { return m_polarityEnabled; }
    bool isPolarityHidden() const { return m_polarityHidden; }
    bool isDelayEnabled() const { return m_delayEnabled; }
    bool isDelayHidden() const { return m_delayHidden; }
    // Writing through this reference or the next does not pass through setInvert or setDelay, so
    // whatever those slots do besides storing is skipped.
    Param& invertParam() { return m_invert; }
    Param& delayParam() { return m_delay; }
    BandValues& gainBand() { return m_gainBand; }
    const BandValues& gainBand() const { return m_gainBand; }

    int peqBandCount() const { return int(m_peqBands.size()); }
    int filterBandCount() const { return int(m_filterBands.size()); }
    // These readers accept any index; one outside the parametric list gives 0 or false. A 0 is
    // therefore no proof that the band exists.
    int peqType(int i) const;
    int peqSubtype(int i) const;
    float peqFreq(int i) const;
    float peqQ(int i) const;
    // Value and limits are all 0 when the band's type has no gain.
    float peqGain(int i) const;
    float peqFreqMinimum(int i) const;
    float peqFreqMaximum(int i) const;
    float peqGainMinimum(int i) const;
    float peqGainMaximum(int i) const;
    float peqQMinimum(int i) const;
    float peqQMaximum(int i) const;
    // True only if both the band's own flag and the common parametric switch are on.
    bool isPEQEnabled(int i) const;
    bool isPEQHidden(int i) const;

    // Returns null when no band answers to the key. The result depends on the key lookup mode, and
    // the pointer lasts only until the list it points into is resized.
    BandValues* bandForFilter(eq_data::FilterT key);
    const BandValues* bandForFilter(eq_data::FilterT key) const;
    bool filterEnabled(eq_data::FilterT key) const;
    int filterSubtype(eq_data::FilterT key) const;
    float filterFreq(eq_data::FilterT key) const;
    float filterFreqMinimum(eq_data::FilterT key) const;
    float filterFreqMaximum(eq_data::FilterT key) const;
    float filterGain(eq_data::FilterT key) const;
    float filterQ(eq_data::FilterT key) const;

    // Valid indices run from 0 up to and including the parametric count plus the filter count, the
    // last being the overall band.
    BandValues* bandAt(int flatIndex);
    const BandValues* bandAt(int flatIndex) const;
    // Works only for a pointer to a band held by this object; anything else, null included, gives
    // -1.
    int indexOfBand(const BandValues* band) const;
    bool filterKeyAt(int flatIndex, eq_data::FilterT* out) const;
    // Tells whether the band itself is switched on; check isEnabled and isMuted separately for the
    // channel.
    bool isBandActive(int flatIndex) const;
    bool isBandHidden(int flatIndex) const;
    int subtypeAt(int flatIndex) const;
    float freqAt(int flatIndex) const;
    float gainAt(int flatIndex) const;
    float qAt(int flatIndex) const;
    bool isFilterIndex(int flatIndex) const;
    bool isGainIndex(int flatIndex) const;

    // The "EQData_" lines of the processor-settings text.
    QString writeSettingsText(const QString& prefix) const;

    // Called by the bands this object has registered with, not meant for outside callers.
    void bandValueChanged(BandValues* band, Param* param) override;

signals:
    // Sent after whole sets of bands were replaced, so a receiver should read everything again,
    // counts included.
    void resetted();
    void enabled(bool enable);
    void peqAllEnabled(bool enable);
    void muted(bool mute);
    void inverted(bool inv);
    void delayed(float delay);
    void numPEQBandsChanged(int numBands);
    void polarityEnabledChanged(bool enabled);
    void polarityHideChanged(bool hidden);
    void delayEnabledChanged(bool enabled);
    void delayHideChanged(bool hidden);
    void resettedFilterBand(eq_data::FilterT ft);
    // The key and index forms are overloads, so a connection by member pointer has to pick one,
    // for instance with qOverload. Connecting to both handles one change twice.
    void resettedFilterBand(int index);
    void resettedAllPEQBands();
    // The band travels by value, so a receiver keeps valid data even if the list is resized
    // meanwhile.
    void filterBandChanged(eq_data::FilterT ft, zok::BandValues values);
    void filterBandChanged(int index, zok::BandValues values);
    void gainChanged(float gain);
    void filterTypeChanged(eq_data::FilterT ft, uint32_t type, uint32_t subtype);
    void filterTypeChanged(int index, uint32_t type, uint32_t subtype);
    void filterSubtypeChanged(eq_data::FilterT ft, uint32_t subtype);
    void filterSubtypeChanged(int index, uint32_t subtype);
    void filterFreqChanged(eq_data::FilterT ft, float freq);
    void filterFreqChanged(int index, float freq);
    void filterGainChanged(eq_data::FilterT ft, float gain);
    void filterGainChanged(int index, float gain);
    void filterQChanged(eq_data::FilterT ft, float q);
    void filterQChanged(int index, float q);
    void filterEnabledChanged(eq_data::FilterT ft, bool enabled);
    void filterEnabledChanged(int index, bool enabled);
    void filterHiddenChanged(eq_data::FilterT ft, bool hidden);
    void filterHiddenChanged(int index, bool hidden);

public slots:
    // The value setters refuse a value that is not a finite number.
    void reset();
    void resetWithSignals();
    bool setGain(float gain);
    bool setGain(double gain);
    bool setGainBandRelativeGain(float gainDelta);
    bool setDelay(float delay);
    bool setDelay(double delay);
    void setEnabled(bool enable);
    void setPEQAllEnabled(bool enable);
    void setMuted(bool mute);
    void setInvert(bool inv);
    bool setPolarityEnabled(bool enabled);
    bool setPolarityHidden(bool hide);
    bool setDelayEnabled(bool enabled);
    bool setDelayHidden(bool hide);
    void setNumPEQBands(int numBands);
    void addPEQBand();
    void resetAllPEQBands();
    void resetPEQBand(int index);
    void resetFilterBand(eq_data::FilterT ft);
    void resetAllFilterBands();
    void setPEQBand(int idx, zok::BandValues values);
    bool setPEQType(int idx, uint32_t type, uint32_t subtype);
    bool setPEQType(int idx, uint32_t type);
    bool setPEQSubtype(int idx, uint32_t subtype);
    bool setPEQFreq(int idx, float freq);
    bool setPEQGain(int idx, float gain);
    bool setPEQQ(int idx, float q);
    bool setPEQEnabled(int idx, bool enabled);
    bool setPEQHidden(int idx, bool hide);
    bool setFilterEnabled(int index, bool enabled);
    bool setFilterEnabled(eq_data::FilterT ft, bool enabled);
    bool setFilterHidden(int index, bool hide);
    bool setFilterHidden(eq_data::FilterT ft, bool hide);
    bool setFilterSubtype(int index, uint32_t subtype);
    bool setFilterSubtype(eq_data::FilterT ft, uint32_t subtype);
    bool setFilterFreq(int index, float freq);
    bool setFilterFreq(int index, double freq);
    bool setFilterFreq(eq_data::FilterT ft, float freq);
    bool setFilterFreq(eq_data::FilterT ft, double freq);
    bool setFilterBandRelativeFreq(int index, float freqDelta);
    bool setFilterBandRelativeFreq(eq_data::FilterT ft, float freqDelta);
    bool setFilterGain(int index, float gain);
    bool setFilterGain(eq_data::FilterT ft, float gain);
    bool setFilterQ(int index, float q);
    bool setFilterQ(eq_data::FilterT ft, float q);
    void setFilterThruHack(int index, bool thru);
    void setFilterThruHack(eq_data::FilterT ft, bool thru);
    bool hasThruHack(int index) const;
    bool hasThruHack(eq_data::FilterT ft) const;
    void setupThruHack(int index, float freqLim);
    void setupThruHack(eq_data::FilterT ft, float freqLim);

private:
    // Goes through a copy of the list, so callbacks may add or remove listeners.
    void tellDataListeners(const std::function<void(DataListener*)>& call);
    // Must run after each step that may move or add bands, or their changes no longer arrive in
    // bandValueChanged.
    void registerWithBands();
    void renumber(std::vector<BandValues>& bands);
    BandValues* peqBand(int i);
    const BandValues* peqBand(int i) const;
    // Gives -1 for a key without a band, which leads bandAt to null.
    int flatIndexOf(eq_data::FilterT key) const;
    // Announces a change of one band, first with its key, then with its index.
    template <typename Value>
    void announce(eq_data::FilterT key, int index, Value value, void (EQData::*withKey)(eq_data::FilterT, Value),
                  void (EQData::*withIndex)(int, Value));
    // The key form of a flat-index slot; a key that names no band does nothing.
    template <typename Value>
    bool byKey(eq_data::FilterT ft, bool (EQData::*slot)(int, Value), Value value);
    void switchThru(int index, BandValues* band, bool thru);

    bool m_enabled = true;
    bool m_peqAllEnabled = true;
    bool m_muted = false;
    int m_keyLookupMode = 0;
    // init sets the same limits again, as it does for the delay below.
    Param m_invert{false, false, false, true};
    bool m_polarityEnabled = true;
    bool m_polarityHidden = false;
    Param m_delay{0.0f, 0.0f, 0.0f, 1200.0f};
    bool m_delayEnabled = true;
    bool m_delayHidden = false;
    // Exists in every channel, even one without other bands, and sits at the flat index just after
    // both lists.
    BandValues m_gainBand;
    // The position in this list is also the flat index; for m_filterBands the parametric count is
    // added. Adding or removing parametric bands therefore shifts the flat index of each filter
    // band and of the overall band.
    std::vector<BandValues> m_peqBands;
    std::vector<BandValues> m_filterBands;
    std::vector<DataListener*> m_dataListeners;
};

} // namespace zok
