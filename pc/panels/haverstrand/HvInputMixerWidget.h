#pragma once

#include "devices/haverstrand/HaverstrandMeterFrame.h"
#include "devices/haverstrand/HvParameterPtr.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "panels/haverstrand/HvParamControls.h"
#include "panels/haverstrand/HvWidget.h"

#include <QList>

class QLabel;

namespace zok {
class AudioMeterWidget;
class HaverstrandDataMap;
} // namespace zok

namespace zok::processor_ui {

class CollapseWidget;
class GainSlider;
class HvSingleMixerWidget;
class IdentNum;

// One mix of the amplifier: for every input that can feed it, grouped by the kind of
// input, that input's share of the mix.
class HvInputMixerWidget : public HvWidget
{
    Q_OBJECT

public:
    HvInputMixerWidget(HaverstrandProcessor* processor, HvChannelInfo mixer, QWidget* parent = nullptr);

    // "Analog", "SPDIF" and, for an amplifier with a Dante interface, "Dante".
    QList<CollapseWidget*> groups() const { return groupBoxes; }
    QList<HvSingleMixerWidget*> strips() const { return stripList; }

private:
    void addGroup(HaverstrandDataMap& map, const QString& title, int bank);

    QList<CollapseWidget*> groupBoxes;
    QList<HvSingleMixerWidget*> stripList;
};

// One input's share of a mix: its number and name, its level and the gain it enters
// the mix with. The first input of a stereo pair stands for both while they are
// joined, with both levels; the second then hides.
class HvSingleMixerWidget : public QWidget, public ParamChangeListener, public HaverstrandMeterListener
{
    Q_OBJECT

public:
    static constexpr float sliderMinimumDb = -80.0f;
    static constexpr float sliderMaximumDb = 0.0f;
    static constexpr int headerSpacing = 12;
    static constexpr int rowSpacing = 2;
    // The badge entries: the input alone, and the pair it leads.
    static constexpr int singleEntry = 1;
    static constexpr int pairEntry = 2;

    HvSingleMixerWidget(HaverstrandProcessor* processor, HvChannelInfo mixer, HvChannelInfo source,
                        QWidget* parent = nullptr);
    ~HvSingleMixerWidget() override;

    void valueChanged(int parameterId, const QVariant& value) override;
    void metersUpdated(const HaverstrandMeterFrame& meters) override;

    HvChannelInfo mixerChannel() const { return mixer; }
    HvChannelInfo sourceChannel() const { return source; }
    IdentNum* badge() const { return badgeLabel; }
    QLabel* nameLabel() const { return name; }
    AudioMeterWidget* meter() const { return meterWidget; }
    GainSlider* gainSlider() const { return slider; }
    HvParameter* gainParameter() const { return gainHandle.get(); }
    HvParameter* stereoParameter() const { return stereoHandle.get(); }
    int sourceMeterIndex() const { return sourceMeter; }
    int partnerMeterIndex() const { return partnerMeter; }

public slots:
    void onGainSliderChanged(double gain);
    // Shown without writing: a value the slider rounds or cannot reach stays the
    // amplifier's.
    void setGain(float gain);
    void updateStereoMono();

private:
    HaverstrandDataMap* dataMap() const;
    void buildHeader(QLayout* layout);
    void bindParameters(HaverstrandDataMap& map);

    QPointer<HaverstrandProcessor> processor;
    HvChannelInfo mixer;
    HvChannelInfo source;
    int sourceMeter = -1;
    int partnerMeter = -1;
    AudioMeterWidget* meterWidget = nullptr;
    IdentNum* badgeLabel = nullptr;
    QLabel* name = nullptr;
    HvLabelParam nameBinding;
    GainSlider* slider = nullptr;
    // The strip's own registrations; destroyed before its listener part.
    HvParameterPtr gainHandle;
    HvParameterPtr stereoHandle;
};

} // namespace zok::processor_ui
