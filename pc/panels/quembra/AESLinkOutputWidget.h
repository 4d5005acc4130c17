#pragma once

#include "devices/processor/services/ParamChangeListener.h"
#include "devices/quembra/QuembraDataMap.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QLabel;
class QPushButton;

namespace zok {

class QuembraParameter;
class QuembraProcessor;

namespace processor_ui {

class DirectBtn;

// The four AES/EBU link outputs of a Quembra amplifier: the source routed to each
// (chosen from the source grid) and the direct mode that sends the digital inputs
// straight through. Disabling the digital input moves every output fed from it
// back to A1 and ends direct mode.
class AESLinkOutputWidget : public QWidget, public ParamChangeListener
{
    Q_OBJECT

public:
    static constexpr int linkOutputs = 4;

    explicit AESLinkOutputWidget(QuembraProcessor* processor, QWidget* parent = nullptr);
    ~AESLinkOutputWidget() override;

    void setDirectMode(bool on);
    void valueChanged(int parameterId, const QVariant& value) override;

    QPushButton* directModeButton() const { return directButton; }
    DirectBtn* sourceButton(int output) const { return outputs[size_t(output)].source; }
    QLabel* outputLabel(int output) const { return outputs[size_t(output)].label; }

public slots:
    void onDirectModeClicked();

private:
    struct LinkOutput
    {
        DirectBtn* source = nullptr;
        QLabel* label = nullptr;
        QuembraParameter* parameter = nullptr;
    };

    QString linkLabelStyle(bool on) const;
    // False once the data map that owns the parameters is gone.
    bool parametersLive() const { return dataMap; }

    QuembraProcessor* processor;
    QPointer<QuembraDataMap> dataMap;
    QuembraParameter* digitalEnable = nullptr;
    QuembraParameter* directMode = nullptr;
    QPushButton* directButton = nullptr;
    std::array<LinkOutput, linkOutputs> outputs{};
};

} // namespace processor_ui
} // namespace zok
