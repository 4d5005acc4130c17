#pragma once

#include "assistant/services/FilterT.h"
#include "core/BaseNode.h"
#include "core/SelectionListener.h"

#include <juce_events/juce_events.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsScene;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace zok {

class EQData;
class Equalizer;
class EqualizerView;
class LineArray;
class LineArrayItem;
class Speaker;
class ZoneEqualizer;

// Keeps one widget in the top-right corner of the widget it filters, 5 pixels in.
class EQResizeListener : public QObject
{
    Q_OBJECT

public:
    explicit EQResizeListener(QWidget* moved, QObject* parent = nullptr);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> moved_;
};

// What the panel knows of the product of one speaker-options group.
struct SpeakerOptionsInfo
{
    enum Kind { NoKind = 0, PlainKind = 1, SteerableKind = 2, DmvKind = 3 };

    QString productName;
    bool isSubwoofer = false;
    int kind = NoKind;
};

// The processing of one equalizer of the design: its curve beside a column of
// controls for the speaker options, the overall processing, the pass filters and
// one parametric band, with zone limits for a zone equalizer. The panel holds no
// values: the equalizer controls are bound both ways to the equalizer's data, and
// the speaker options write the speaker and array nodes, whose notices come back.
class AcousticView : public QWidget,
                     public node::BaseNode::Listener,
                     public SelectionListener,
                     public juce::ChangeListener
{
    Q_OBJECT

public:
    AcousticView(Equalizer* equalizer, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~AcousticView() override;

    // Stops every use of the equalizer, which is going; the panel shows it no more.
    void releaseEqualizer();
    // As releaseEqualizer for an equalizer already gone: nothing of it is touched.
    void forgetEqualizer();

    EqualizerView* curveView() const { return curveView_; }
    ZoneEqualizer* zoneEqualizer() const { return zoneEqualizer_; }
    QPushButton* settingsToggle() const { return settingsToggle_; }
    int selectedBand() const { return selectedBand_; }
    int highPassIndex() const { return hpfIndex_; }
    int lowPassIndex() const { return lpfIndex_; }
    bool zonesByAngle() const { return zonesByAngle_; }
    bool qMeasuredInQ() const { return qUnitsIsQ_; }
    const SpeakerOptionsInfo& speakerInfo(int group) const { return group == 0 ? speakerInfo1_ : speakerInfo2_; }

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void selectionChanged(int kind, node::BaseNode* node) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

signals:
    void resetAllConfirmed();
    void enabled(bool enable);
    void peqTypeChanged(int idx, uint32_t type, uint32_t subtype);
    void peqFreqChanged(int idx, float freq);
    void peqGainChanged(int idx, float freq);
    void peqQFactorChanged(int idx, float value);
    void peqEnabled(int idx, bool enable);
    void peqEnableAll(bool enable);
    void peqReset(int idx);
    void peqZoneStartChanged(int idx, float s);
    void peqZoneEndChanged(int idx, float e);
    void peqZoneCoverageAnglesChanged(int idx, float start, float end);
    void peqZoneStartChangedZ(int idx, float s);
    void peqZoneEndChangedZ(int idx, float e);
    void peqZoneZOverrideChanged(int idx, bool b);
    void peqZoneModifierChanged(int idx, float s);
    void selectedFilterChanged(int index);
    void removed();

public slots:
    // The panel follows its equalizer's own notices; neither has work of its own.
    void closeDocument() {}
    void updateEQData() {}
    Equalizer* getEqualizer() const { return equalizer_; }

    // The equalizer side.
    void setGain(float gain);
    void setDelay(float delay);
    void setEqualizerEnabled(bool enable);
    void setMute(bool mute);
    void setInvert(bool invert);
    void setFilterSubtype(int index, uint32_t subtype);
    void setPassTypeChanged(zok::eq_data::FilterT ftype, uint32_t filter_type);
    void setPassFreqChanged(zok::eq_data::FilterT ftype, double freq);
    void setFilterType(int index, uint32_t type, uint32_t subtype);
    void setFilterFreq(int index, float freq);
    void setFilterGain(int index, float gain);
    void setFilterQFactor(int index, float q);
    void setFilterEnabled(int index, bool enable);
    void resetFilter(int index);
    void setPEQZoneStart(int idx, float s);
    void setPEQZoneEnd(int idx, float e);
    void setPEQZoneStartZ(int idx, float s);
    void setPEQZoneEndZ(int idx, float e);
    void setPEQZoneZOverride(int idx, bool b);
    void setPEQZoneModifier(int idx, float s);
    // Angles in radians, shown as the zone display does: the end angle in the start
    // field and the start angle in the end field.
    void setPEQZoneCoverageAngles(int idx, float s, float e);
    void setPEQEnableAll(bool enable);
    void setQMeasuredInQ(bool q);
    void setSelectedPEQ(int idx);

    // The user side.
    void resetAllButtonClicked();
    void triggerAsyncUpdate();
    void spinboxChangedHPFFreq(double freq);
    void spinboxChangedLPFFreq(double freq);
    void setHighTypeChanged(int menuIndex);
    void setLowTypeChanged(int menuIndex);
    void setOpModeLock(int locked);
    void setSwitchLock(int locked);
    void setLockProc(int locked);
    void setPEQType(int menuIndex);
    void setPEQFreq(double freq);
    void setPEQGain(double gain);
    void setPEQQFactor(double value);
    void setPEQEnabled(bool enable);
    void resetPEQ();
    void setPEQZoneStart(double s);
    void setPEQZoneEnd(double e);
    void setPEQZoneStartZ(double s);
    void setPEQZoneEndZ(double e);
    void setPEQZoneZOverride(bool enable);
    void setPEQZoneModifier(double s);
    void setQMeasuredInQ();
    void setQUnits(int choice);
    void selectPrevPEQ();
    void selectNextPEQ();
    void setSelectedFilter(int index);
    void toggleSettings(bool toggle);

    // The speaker options.
    void setOpMode(int index);
    void setKestorOpMode(QComboBox* combo, int index);
    void setSwitch(int index);
    void setKestorCrossOver(int index);
    void onAirLossCompEnableChanged(int checkBoxState);
    void onArrayLengthOptEnableChanged(int checkBoxState);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // One speaker-options group's widgets; a null pointer is a widget dropped for
    // the node kind.
    struct SpeakerGroup
    {
        QGroupBox* box = nullptr;
        QCheckBox* lockEqualizers = nullptr;
        QLabel* opModeLabel = nullptr;
        QComboBox* opMode = nullptr;
        QCheckBox* opModeLock = nullptr;
        QLabel* switchLabel = nullptr;
        QComboBox* switchBox = nullptr;
        QCheckBox* switchLock = nullptr;
        QLabel* crossOverLabel = nullptr;
        QComboBox* crossOver = nullptr;
    };

    // Construction, in its order.
    void loadForm();
    void findWidgets();
    void setUpCurveView();
    void scanFilterBands();
    void layOutZoneMode();
    void setUpSpeakerOptions();
    void fillPassFilterLists();
    void finishSpeakerOptions();
    void wireControls();
    void wireData();
    void setInitialRanges();

    // Speaker options.
    void setUpGroup(int group, Speaker* speaker, bool arrayMode);
    void fillProfiles(QComboBox* combo, QCheckBox* lock, Speaker* speaker);
    void fillOpModes(QComboBox* combo, Speaker* speaker);
    bool fillSwitch(QLabel* label, QComboBox* combo, QCheckBox* lock, Speaker* speaker);
    QComboBox* fillCrossOver(const QString& labelName, const QString& comboName, Speaker* speaker);
    void addDmvLCheckBoxes(QGroupBox* box, Speaker* speaker);
    std::vector<LineArrayItem*> targetItems(bool all) const;
    void applyOpMode(QComboBox* combo, int index);
    void applySwitch(QComboBox* combo, int index);
    void applyCrossOver(QComboBox* combo, int index);
    void refreshSpeakerOptions();
    bool firstGroupIsDmv() const { return speakerInfo1_.kind == SpeakerOptionsInfo::DmvKind; }
    int crossOverInForce() const;
    LineArray* lineArrayAbove() const;
    void writePassFreqToArray(eq_data::FilterT key, double freq);
    void writePassTypeToArray(eq_data::FilterT key, uint32_t subtype);

    // Equalizer controls.
    void refreshFromEqualizer();
    void setBandControlsEnabled(bool on);
    void setBandRanges(int idx);
    bool isPassIndex(int index) const { return index >= 0 && (index == hpfIndex_ || index == lpfIndex_); }
    eq_data::FilterT passKey(uint8_t kind, int index) const;
    void selectPassSubtype(QComboBox* combo, uint32_t subtype);

    // Zones.
    void updateZoneControls();
    void showZoneOfSelectedBand();
    void setZoneSuffixes();
    LineArray* zoneArray() const;

    Equalizer* equalizer_ = nullptr;
    EQData* data_ = nullptr;
    ZoneEqualizer* zoneEqualizer_ = nullptr;
    QWidget* form_ = nullptr;
    QGraphicsScene* scene_ = nullptr;
    EqualizerView* curveView_ = nullptr;
    QPushButton* settingsToggle_ = nullptr;
    EQResizeListener* resizeListener_ = nullptr;
    // The line array whose notices the panel hears, kept to stop listening.
    LineArray* listenedArray_ = nullptr;
    bool listensToSettings_ = false;

    QScrollArea* settingsScrollArea_ = nullptr;
    SpeakerGroup groups_[2];
    QGroupBox* processingSettings_ = nullptr;
    QCheckBox* processingEnable_ = nullptr;
    QLabel* gainLabel_ = nullptr;
    QDoubleSpinBox* gainBox_ = nullptr;
    QLabel* delayLabel_ = nullptr;
    QDoubleSpinBox* delayBox_ = nullptr;
    QCheckBox* invertBox_ = nullptr;
    QPushButton* resetAllButton_ = nullptr;
    QCheckBox* muteBox_ = nullptr;
    QGroupBox* highPassGroup_ = nullptr;
    QComboBox* highTypeBox_ = nullptr;
    QDoubleSpinBox* highFreqBox_ = nullptr;
    QGroupBox* lowPassGroup_ = nullptr;
    QComboBox* lowTypeBox_ = nullptr;
    QDoubleSpinBox* lowFreqBox_ = nullptr;
    QCheckBox* peqEnableAll_ = nullptr;
    QWidget* peqControls_ = nullptr;
    QWidget* zoneControls_ = nullptr;
    QLabel* peqSelectLabel_ = nullptr;
    QPushButton* prevButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    QLabel* peqTypeLabel_ = nullptr;
    QComboBox* peqTypeBox_ = nullptr;
    QLabel* peqFreqLabel_ = nullptr;
    QDoubleSpinBox* peqFreqBox_ = nullptr;
    QLabel* peqGainLabel_ = nullptr;
    QDoubleSpinBox* peqGainBox_ = nullptr;
    QComboBox* peqQCombo_ = nullptr;
    QDoubleSpinBox* peqQBox_ = nullptr;
    QPushButton* peqResetButton_ = nullptr;
    QCheckBox* peqEnableBox_ = nullptr;
    QLabel* zoneStartLabel_ = nullptr;
    QDoubleSpinBox* zoneStartBox_ = nullptr;
    QLabel* zoneEndLabel_ = nullptr;
    QDoubleSpinBox* zoneEndBox_ = nullptr;
    QWidget* zoneZBounds_ = nullptr;
    QDoubleSpinBox* modifierBox_ = nullptr;
    QCheckBox* overrideZBox_ = nullptr;
    QLabel* zoneStartZLabel_ = nullptr;
    QDoubleSpinBox* zoneStartZBox_ = nullptr;
    QLabel* zoneEndZLabel_ = nullptr;
    QDoubleSpinBox* zoneEndZBox_ = nullptr;

    int selectedBand_ = -1;
    bool qUnitsIsQ_ = true;
    int hpfIndex_ = -1;
    int lpfIndex_ = -1;
    bool zonesByAngle_ = false;
    int refreshTimer_ = 0;
    SpeakerOptionsInfo speakerInfo1_;
    SpeakerOptionsInfo speakerInfo2_;
    // The groups' speakers, kept only while the panel is built.
    Speaker* speakers_[2] = {nullptr, nullptr};
};

// The two fixed lists of pass-filter types, (text, crossover characteristic).
struct PassFilterEntry
{
    const char* text;
    uint32_t code;
};
const std::vector<PassFilterEntry>& standardPassFilterTypes();
const std::vector<PassFilterEntry>& dmvPassFilterTypes();

// The entry of the parametric type box of a band's (type code, subtype); -1 for a
// pair the box does not offer.
int parametricTypeEntry(uint32_t type, uint32_t subtype);
// The (type code, subtype) of an entry of that box; false past its end.
bool parametricTypeOf(int entry, uint32_t& type, uint32_t& subtype);

// The bandwidth shown for a Q at a band gain (dB), and the Q of a typed bandwidth:
// the rule is its own inverse.
double qBandwidthConversion(double value, double gainDb);

} // namespace zok
