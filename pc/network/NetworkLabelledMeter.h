#pragma once

#include "devices/kestor/KestorInputListener.h"
#include "devices/processor/services/AudioChannelInfo.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "network/NetworkChildItem.h"
#include "network/NetworkMeterText.h"
#include "panels/services/AudioLabelledMeterI.h"

#include <QFont>
#include <QObject>

#include <memory>
#include <vector>

namespace zok {

class ColorBox;
class DanteDevice;
class InputTypeChangeWatcher;
class NetAudioMeter;
class NetworkChannelLink;
class NetworkMute;
struct AudioMeterSettings;

// The title line of a labelled meter.
class NetworkMeterTitle : public QObject
{
    Q_OBJECT

public:
    QFont font;
    QRectF rect;
    int alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString text;
    // The text laid out in the font, drawn with every repaint of the meter.
    NetworkMeterText shown;
};

// A meter bar with its title (the channel letter or number, bridged channels merged
// into it, and the channel's name), and as its flags ask a mute button, a colour box
// and a channel-link tag. It keeps settings records and shows the one of the unit its
// input plays: "dbu" for analog, "dbfs" for Dante.
class NetworkLabelledMeter : public QObject,
                             public NetworkChildItem,
                             public BoundsUpdater,
                             public AudioLabelledMeterI,
                             public ParamChangeListener,
                             public KestorInputChangeListener
{
    Q_OBJECT

public:
    enum InputUnitMode : int { AnalogInput = 0, DanteInput = 1 };

    // The mute is kept and placed but not connected: its owner handles its clicks.
    NetworkLabelledMeter(NetworkMute* mute, int flags, const QRectF& rect, QGraphicsItem* parent = nullptr);
    ~NetworkLabelledMeter() override;

    NetAudioMeter* bar() const { return meterBar; }
    NetworkMute* muteButton() const { return mute; }
    NetworkChannelLink* channelLink() const { return link; }
    ColorBox* colorBox() const { return colourBox; }
    int flags() const { return meterFlags; }
    const NetworkMeterTitle& title() const { return titleLine; }
    const QString& label() const { return prefixLabel; }

    void layoutParts();
    void updateLabel();
    QString fullLabel(const QString& label) const;

    AudioMeterSettings* addScale(const AudioMeterSettings& settings) override;
    // The bar keeps the scale it shows until a record is selected.
    void clearSettings();
    int settingsCount() const { return int(settingsList.size()); }
    const AudioMeterSettings& settingsAt(int index) const { return *settingsList[index]; }
    // A mute button of the meter's own, its clicks told through muteClicked, made or
    // deleted; the parts are laid out again.
    void addOwnMute();
    void removeOwnMute();
    void setStatus(int index) override;
    int status() const override { return colour; }
    void setName(const QString& text) override;
    // The first record of the unit becomes the shown one; nothing without such a record.
    void selectSettingsByUnit(const QString& unit);
    int selectedSettings() const { return selectedIndex; }

    void setLevel(double level);
    void setReduction(double value);
    void setChannelName(const QString& name);
    // 0 deletes the tag.
    void setChannelLink(int number);
    // Filled by the owner in channel order: the meters that merge into this one.
    void setBridgedMeters(const std::vector<NetworkLabelledMeter*>& meters) { bridged = meters; }
    std::vector<NetworkLabelledMeter*> bridgedMeters() const { return bridged; }
    void setInputUnitMode(int mode);
    int inputUnitMode() const { return unitMode; }
    // "analog", "Analog", "dante" or "Dante"; other texts change nothing.
    void setInputTypeName(const QString& name);
    // Follows the device's input: a Kestor module tells its changes, any other module
    // is polled. Null stops watching.
    void setInputSource(DanteDevice* device);

    // The parameter ids the processor items watch and send with the meter's signals.
    int muteParameterId = -1;
    int sourceParameterId = 0;
    int bridgeParameterId = -1;
    int nameParameterId = -1;
    int reductionParameterId = -1;
    int meterIndex = -1;
    int secondMeterIndex = -1;
    int stereoParameterId = -1;

    void valueChanged(int parameterId, const QVariant& value) override;
    void inputChanged(int mode, int routing, bool connecting) override;

    void updateBounds() override {}
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

public slots:
    void handleInputTypeChange(int inputType);
    // The button's state (with its tool tip) and the bar's muted look.
    void setMute(bool muted);
    // Of this meter and its first bridged one, the one of the higher channel hides.
    void setBridged(bool bridged, bool resizeOnVisibleChanged);
    void setBridged(bool bridged);
    // 0 hides this meter, 2 its first bridged meter, 4 the first three; 1 and 3 hide none.
    void setBridgeMode(int mode);
    void setHasPrefix(bool on);

signals:
    void doubleClicked();
    void muteClicked(int parameterId, bool muted);
    void hideChanged(bool hidden);
    void sigResized();
    void sigMeterVisibilityChanged();

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private slots:
    void muteButtonClicked(bool muted);

private:
    void createParts();
    void setupTitle();
    void stopWatchingInput();

    int meterFlags;
    bool framed = false;
    QRectF area;
    int selectedIndex = 0;
    std::vector<std::unique_ptr<AudioMeterSettings>> settingsList;
    bool hasPrefix = true;
    int unitMode = AnalogInput;
    InputTypeChangeWatcher* watcher = nullptr;
    DanteDevice* inputSource = nullptr;
    QString prefixLabel;
    QString channelName;
    NetworkMeterTitle titleLine;
    NetAudioMeter* meterBar = nullptr;
    std::vector<NetworkLabelledMeter*> bridged;
    NetworkMute* mute = nullptr;
    NetworkChannelLink* link = nullptr;
    ColorBox* colourBox = nullptr;
    int colour = 0;
};

} // namespace zok
