#pragma once

#include "devices/haverstrand/HvChannelInfo.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace zok {
class HaverstrandProcessor;
}

namespace zok::processor_ui {

// The base of the Haverstrand panels: the processor and channel a panel shows, the
// page tab it sits on, and the rounded box it may draw itself in. The page framework
// shows, hides and retargets panels through the two virtual operations.
class HvWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int noTab = -1;
    static constexpr double cornerRadius = 10.0;
    static constexpr int minimumPanelWidth = 200;
    // Below this screen DPI the panels' rows stand closer.
    static constexpr int lowDpi = 100;
    static constexpr int lowDpiSpacing = 6;

    HvWidget(HaverstrandProcessor* processor, HvChannelInfo channel, QWidget* parent, bool rounded);

    virtual void setShown(bool shown);
    // The channel was written from outside; a panel rebinds what it shows.
    virtual void channelChanged();

    // Null once the processor is gone.
    HaverstrandProcessor* processor() const;
    HvChannelInfo channel() const { return hvChannel; }
    void setChannel(HvChannelInfo channel) { hvChannel = channel; }
    bool isRounded() const { return rounded; }
    QColor backgroundColour() const { return background; }
    // The rounded box's colour; the panel repaints.
    void setBackgroundColour(const QColor& colour);
    int tabId() const { return tab; }
    void setTabId(int id) { tab = id; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<HaverstrandProcessor> hvProcessor;
    HvChannelInfo hvChannel;
    bool rounded;
    QColor background;
    int tab = noTab;
};

// Where a push button stands in a segmented row.
enum SegmentPosition : int { SegmentSingle = 0, SegmentFirst = 1, SegmentMiddle = 2, SegmentLast = 3 };
// Flags of styleButtonGroup.
enum SegmentFlag : int { SegmentFixedWidth = 1, SegmentNarrowPadding = 4 };

// The segmented look of a row of push buttons: size 1 rounds the ends more.
QString segmentStyleSheet(int size, int position);
// Every button as high as the first one's font asks and as wide as the sizing text;
// a segmented row of at least two gets its ends and middles, a lone button stands as
// one. The list must not be empty.
void styleButtonGroup(const QList<QWidget*>& buttons, int flags, const QString& sizingText, int size, bool segmented);

} // namespace zok::processor_ui
