#pragma once

#include "devices/haverstrand/HvParameterPtr.h"
#include "devices/processor/services/ParamChangeListener.h"

#include <QWidget>

#include <vector>

class QLabel;

namespace zok {
class HaverstrandDataMap;
}

namespace zok::processor_ui {

class IdentNum;
class OutputInfoWidget;

// Watches one amplifier output for whether it plays a zone, and how it runs: off, on
// its own, or joined with the next output.
class OutSrcListener final : public ParamChangeListener
{
public:
    enum Kind : int { OffKind = 0, SingleKind = 1, JoinedKind = 2 };

    OutSrcListener(HaverstrandDataMap* dataMap, int outputIndex, int zoneIndex, OutputInfoWidget* owner);

    void updateKind();
    void valueChanged(int parameterId, const QVariant& value) override;

    int outputIndex() const { return output; }
    bool isRouted() const { return routed; }
    int kind() const { return outputKind; }
    // The joined pair's first output runs its two as two single outputs, or there is none.
    bool partnerRunsSingle() const;
    // The source channel's word, for a stereo zone; empty without one.
    QString channelText() const;

private:
    OutputInfoWidget* owner;
    int zone;
    int output;
    bool routed = false;
    HvParameterPtr source;
    HvParameterPtr sourceChannel;
    HvParameterPtr mode;
    HvParameterPtr partnerMode;
    int outputKind = SingleKind;
};

// "Output" and a badge per output the zone feeds, or a red "Unused".
class OutputInfoWidget : public QWidget, public ParamChangeListener
{
public:
    static constexpr int pointSize = 9;
    static constexpr int titleWeight = 75;
    static constexpr const char* unusedStyle = "color:red;font-size:9pt;";
    // The mode words that run an output pair as two single outputs, and that turn an
    // output off.
    static constexpr const char* singleMode = "8R";
    static constexpr const char* offMode = "OFF";

    OutputInfoWidget(HaverstrandDataMap* dataMap, int zoneIndex);
    ~OutputInfoWidget() override;

    void refresh();
    void valueChanged(int parameterId, const QVariant& value) override;

    const std::vector<IdentNum*>& badgeList() const { return badges; }
    QLabel* unusedLabel() const { return emptyZoneLabel; }
    const std::vector<OutSrcListener*>& outputListeners() const { return listeners; }

private:
    QStringList badgeTexts() const;
    void addBadge(const QString& text);
    // Every layout item from that index on, with its widget; from 1 on all after the title.
    void removeItemsFrom(int first);

    std::vector<OutSrcListener*> listeners;
    std::vector<IdentNum*> badges;
    QLabel* emptyZoneLabel = nullptr;
    HvParameterPtr stereo;
};

} // namespace zok::processor_ui
