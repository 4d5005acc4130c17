#pragma once

#include "devices/processor/services/AudioChannelInfo.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "devices/quembra/QuembraPayload.h"

#include <QPointer>
#include <QPolygonF>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

namespace zok {

class QuembraDataMap;
class QuembraParameter;
class QuembraProcessor;

namespace processor_ui {

class SRGain;
class SRMute;
class SRTitle;
class TinyMeter;

// A connecting line of the diagram; dashed lines join the pilot-tone or AES block.
struct DiagramLine
{
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    int dashed = 0;
};

// One block of the diagram: its text, place, flags, lines and meter.
struct DiagramBlock
{
    QString label;
    QRect rect;
    bool visible = false;
    bool active = false;
    std::vector<std::unique_ptr<DiagramLine>> lines;
    TinyMeter* meter = nullptr;
    // "%1" stands for the channel letter.
    const char* meterKey = nullptr;
    int meterLetterBase = 'A';

    bool shown() const { return visible && !label.isEmpty(); }
    void addLine(int x1, int y1, int x2, int y2, int dashed = 0);
};

// How the signal of one Quembra channel reaches its DSP: the main and the backup
// input, the mode box that joins them, the pilot-tone or AES block, the signal
// generator or the priority input when routed, and in the large form the gains, the
// speaker mute and level meters. It follows the device's parameters and writes none;
// every change is laid out once, 10 ms later.
class SignalRoutingDiagram : public QWidget, public ParamChangeListener, public QuembraPayloadListener
{
    Q_OBJECT

public:
    static constexpr int relayoutDelayMs = 10;

    enum BackupMode : int { MainOnly = 0, BackupOnly = 1, Mix = 2, AutoPilot = 3, AutoAes = 4 };
    enum RoutedSignal : int { RoutedMain = 0, RoutedBackup = 1, RoutedBoth = 2, RoutedGenerator = 3, RoutedPriority = 4 };

    SignalRoutingDiagram(QuembraProcessor* processor, AudioChannelInfo channel, bool large, bool withMeters);
    ~SignalRoutingDiagram() override;

    void setChannel(AudioChannelInfo channel);
    AudioChannelInfo currentChannel() const { return channel; }
    void setMetersActive(bool on);
    bool areMetersActive() const { return metersActive; }
    // Written by the routing tab from the status meters, which then calls refresh.
    void setRoutedSignal(int value) { routedSignal = value; }
    int routed() const { return routedSignal; }
    int backupModeValue() const { return backupMode; }
    // The visibility rules, then a relayout.
    void refresh();
    void setDspName(const QString& name);
    void refreshDeviceLabels();
    void detachParameters();
    // Lets go of every parameter while they still exist; the texts stay as they are.
    void dropProcessor();
    QuembraProcessor* boundProcessor() const;
    // Starts the relayout unless it runs already.
    void scheduleAdjust();
    bool isAdjustPending() const { return relayoutTimer.isActive(); }
    int adjustCount() const { return adjustments; }

    const DiagramBlock& main() const { return mainBlock; }
    const DiagramBlock& backup() const { return backupBlock; }
    const DiagramBlock& aux() const { return auxBlock; }
    const DiagramBlock& mode() const { return modeBlock; }
    const DiagramBlock& dsp() const { return dspBlock; }
    bool hasDspHeading() const { return dspHeading; }
    const QString& priorityLabel() const { return priorityText; }
    SRTitle* mainHeading() const { return mainTitle; }
    SRTitle* backupHeading() const { return backupTitle; }
    SRGain* mainInputGain() const { return mainGain; }
    SRGain* backupInputGain() const { return backupGain; }
    SRGain* speakerInputGain() const { return speakerGain; }
    SRMute* speakerInputMute() const { return speakerMute; }
    const std::vector<QPolygonF>& arrowHeads() const { return arrows; }
    bool isLarge() const { return large; }

    void valueChanged(int parameterId, const QVariant& value) override;
    void payloadChanged(QuembraPayload* payload) override;

public slots:
    void adjust();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QuembraDataMap* dataMap() const;
    // Binds and listens; null when the map lacks the key.
    QuembraParameter* listenTo(const QString& key);
    void stopListening(QuembraParameter*& parameter);
    void createMeter(DiagramBlock& block, const char* key);
    void updateMeterIndex(DiagramBlock& block, int channelIndex);
    void setAuxMeterIndex();
    void setBlockFlags(DiagramBlock& block, bool visible, bool active);
    QString inputText(const QuembraParameter* input) const;
    void applyInputRow(DiagramBlock& block, SRTitle* title, const QuembraParameter* input, bool visible, bool active);
    void layoutFrame();
    void placeWidget(int alignment, QWidget* widget, int x, int y) const;
    void addArrow(int x, int y);
    void paintBlockLines(QPainter& painter, const DiagramBlock& block, const QPen& activePen, const QPen& normalPen);

    AudioChannelInfo channel{2, 4};
    QPointer<QuembraProcessor> processor;
    QuembraParameter* outputModeParam = nullptr;
    QuembraParameter* mainInputParam = nullptr;
    QuembraParameter* backupInputParam = nullptr;
    QuembraParameter* priorityInputParam = nullptr;
    QuembraParameter* backupModeParam = nullptr;
    QuembraParameter* signalTypeParam = nullptr;
    // The device labels' payload once listened to; ids start at 0.
    int labelsPayloadId = -1;
    QTimer relayoutTimer;
    SRTitle* mainTitle = nullptr;
    DiagramBlock mainBlock;
    SRGain* mainGain = nullptr;
    SRTitle* backupTitle = nullptr;
    DiagramBlock backupBlock;
    SRGain* backupGain = nullptr;
    DiagramBlock auxBlock;
    DiagramBlock modeBlock;
    DiagramBlock dspBlock;
    SRGain* speakerGain = nullptr;
    SRMute* speakerMute = nullptr;
    int backupMode = -1;
    int routedSignal = -1;
    unsigned signalType = 0;
    QString priorityText;
    bool dspHeading = false;
    QPolygonF arrowHead;
    std::vector<QPolygonF> arrows;
    bool large;
    bool metersActive = false;
    QRect frame;
    int adjustments = 0;
};

} // namespace processor_ui
} // namespace zok
