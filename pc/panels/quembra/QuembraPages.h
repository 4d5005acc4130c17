#pragma once

#include "devices/processor/services/AudioChannelInfo.h"
#include "panels/TitledPage.h"
#include "panels/quembra/PresetsWidgetQuembra.h"

#include <QPointer>

#include <array>

class QPushButton;

namespace zok {
class QuembraProcessor;
}

namespace zok::processor_ui {

// The least forms of a Quembra amplifier's pages and panels: each holds its
// processor and shows its title; the Quembra panels fill them.

// The "Routing" page: a row per channel that opens to show its routing.
class ChannelRoutingWidget : public TitledPage
{
    Q_OBJECT

public:
    static constexpr int channelRows = 4;

    explicit ChannelRoutingWidget(QuembraProcessor* processor, QWidget* parent = nullptr);

    // The row's open/close button: "Show" while the row is closed.
    QPushButton* rowButton(int row) const { return rows[size_t(row)].button; }
    bool isCurrentRow(int row) const { return rows[size_t(row)].current; }
    void setCurrentRow(int row, bool current);
    void refreshRow(int row);
    void refreshFromRoutingMode();
    // Closes the open row and opens the channel's.
    void moveOpenRow(int channel);
    // The status group the page listens to; -1 for none.
    int statusGroupId() const { return -1; }
    void setRoutingView(QWidget* view) { routingView = view; }

private:
    struct Row
    {
        QPushButton* button = nullptr;
        bool current = false;
    };
    void toggleRow(int row);

    QPointer<QuembraProcessor> processor;
    std::array<Row, channelRows> rows{};
    QPointer<QWidget> routingView;
};

} // namespace zok::processor_ui
