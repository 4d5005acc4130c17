#pragma once

#include "devices/quembra/QuembraParameter.h"
#include "panels/BoxyWidget.h"
#include "panels/CheckedParam.h"
#include "panels/ComboParam.h"
#include "panels/DoubleParam.h"

#include <QPointer>
#include <QString>
#include <QToolButton>

#include <memory>

namespace Ui {
class ChannelRoutingWidget;
}

namespace zok {
class QuembraProcessor;
}

namespace zok::processor_ui {

class TinyMeter;
class UsefulButton;

// One channel's column of the routing tab: its routing mode, main and backup input
// with gain, polarity and level, and the pilot-tone settings, each control bound to
// the amplifier's parameter.
class SingleChannelWidget : public BoxyWidget
{
    Q_OBJECT

public:
    // The channel index is held in bits 8 to 15 of the channel id.
    SingleChannelWidget(QuembraProcessor* processor, int channelId, QWidget* parent = nullptr);
    ~SingleChannelWidget() override;

    int channelIndex() const { return (channelId >> 8) & 0xFF; }

    void updateTitleStyle();
    // 0 reads "Show", 1 "Hide"; any other state only refreshes the title.
    void setRoutingShown(int state);
    bool isRoutingHidden() const;
    void setTitle(const QString& text);
    QString title() const { return titleText; }
    void setBodyVisible(bool visible);
    bool isBodyShown() const { return bodyShown; }

    QComboBox* routingBox() const;
    QComboBox* mainInputBox() const;
    QComboBox* backupInputBox() const;
    QToolButton* routingShowButton() const;
    TinyMeter* mainLevel() const { return mainMeter; }
    TinyMeter* backupLevel() const { return backupMeter; }
    UsefulButton* minimiseButton() const { return minimise; }
    UsefulButton* mainPolarityButton() const { return mainPolarity; }
    UsefulButton* backupPolarityButton() const { return backupPolarity; }
    QuembraParameter* routingModeParameter() const { return routingMode.parameter(); }
    QuembraParameter* mainInputParameter() const { return mainInput.parameter(); }
    QuembraParameter* backupInputParameter() const { return backupInput.parameter(); }
    QWidget* formChild(const char* name) const;
    // Every binding lets go of its parameter while the parameters still exist.
    void dropProcessor();
    // The AES row is selectable only with digital inputs on and a digital main input.
    void refreshAesRow();

    bool current = false;
    bool digitalInputsEnabled = false;
    int aesModeRow = -1;

signals:
    void routingModeShowClicked(QString text);
    void prevChannelClicked();
    void nextChannelClicked();

public slots:
    void onMimizePilotTone();
    void onRoutingModeShowClicked();
    void onMainInputChanged(int index);

private:
    QuembraParameter* channelParameter(const char* pattern) const;
    bool hasDigitalMainInput() const;
    UsefulButton* replaceButton(QWidget* section, QWidget* placeholder, int kind);
    TinyMeter* replaceMeter(QWidget* section, QWidget* placeholder, const char* key);
    void bindControls();
    void formatControls();

    ComboParam<QuembraParameter> routingMode;
    ComboParam<QuembraParameter> mainInput;
    ComboParam<QuembraParameter> backupInput;
    DoubleParam<QuembraParameter> mainGain;
    DoubleParam<QuembraParameter> backupGain;
    DoubleParam<QuembraParameter> pilotFrequency;
    DoubleParam<QuembraParameter> pilotQ;
    DoubleParam<QuembraParameter> threshold;
    DoubleParam<QuembraParameter> triggerTime;
    CheckedParam<QuembraParameter> mainPolarityParam;
    CheckedParam<QuembraParameter> backupPolarityParam;
    CheckedParam<QuembraParameter> notchEnable;
    UsefulButton* minimise = nullptr;
    UsefulButton* mainPolarity = nullptr;
    UsefulButton* backupPolarity = nullptr;
    TinyMeter* mainMeter = nullptr;
    TinyMeter* backupMeter = nullptr;
    const int channelId;
    // Nothing in the program steps channels by the title arrows, so they stay hidden.
    const bool prevNextEnabled = false;
    bool bodyShown = true;
    QString titleText;
    std::unique_ptr<Ui::ChannelRoutingWidget> form;
    QPointer<QuembraProcessor> processor;
};

} // namespace zok::processor_ui
