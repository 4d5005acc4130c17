#pragma once

#include "devices/haverstrand/HvChannelInfo.h"

#include <QButtonGroup>
#include <QScrollArea>
#include <QWidget>

#include <vector>

class QAbstractButton;
class QHBoxLayout;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;

namespace zok {
class HaverstrandProcessor;
}

namespace zok::processor_ui {

class HvEqualizerView;
class HvTitleWidget;
class HvWidget;

// What a column shows on one tab: the channel its title is bound to there, and
// whether the title's meter is shown.
struct TabEntry
{
    int tab = 0;
    HvChannelInfo channel;
    bool meterVisible = true;
};

// One channel's column of a page: the title strip at the top, below it the panels of
// the selected tab.
class HvColumnWidget : public QScrollArea
{
    Q_OBJECT

public:
    explicit HvColumnWidget(HvChannelInfo channel);

    // Rebinds the title to the tab's channel and shows that tab's panels only.
    void setCurrentTabId(int tab);
    // Before the trailing filler.
    void addPanel(HvWidget* panel);
    void setTitle(HvTitleWidget* title);
    void setEntry(const TabEntry& entry);
    bool hasEntry(int tab) const;

    HvChannelInfo channel() const { return channel_; }
    HvTitleWidget* title() const { return title_; }
    int currentTab() const { return currentTab_; }
    const std::vector<TabEntry>& entries() const { return entries_; }
    // Nothing to show on the current tab.
    bool isEmpty() const { return hidden_; }
    // The panels below the title, in order.
    QList<HvWidget*> panels() const;

signals:
    void visibilityChanged();

public slots:
    void onTitleVisibilityChanged(bool visible);

private:
    const TabEntry* entryFor(int tab) const;

    HvChannelInfo channel_;
    QWidget* inner_ = nullptr;
    QVBoxLayout* innerLayout_ = nullptr;
    HvTitleWidget* title_ = nullptr;
    int currentTab_ = 0;
    std::vector<TabEntry> entries_;
    bool hidden_ = false;
};

// Opens the EQ view for one column: the panel's EQ button and the title's arrows.
class HvToggleEqI
{
public:
    virtual QAbstractButton* button() const = 0;
    virtual void setEqShown(bool shown) = 0;
    virtual HvChannelInfo channel() const = 0;
    // The page deletes its togglers through this interface.
    virtual ~HvToggleEqI() = default;
};

// A page of the processor window: segmented tabs above a row of channel columns, of
// which a few are shown side by side and the arrows scroll through the rest; channel
// pages can show the EQ view beside a single column instead.
class HvPageWidget : public QWidget
{
    Q_OBJECT

public:
    // Tab position flags.
    enum TabFlag : int { TabFirst = 1, TabLast = 2, TabMiddle = 4 };
    static constexpr int pageMinimumWidth = 680;
    static constexpr int columnsAcross = 4;
    static constexpr int eqViewStretch = 3;

    explicit HvPageWidget(HaverstrandProcessor* processor);
    ~HvPageWidget() override;

    // The new tab's id; -1 when the page has no tab row.
    int addTab(const QString& text, int flags);
    // The column at index; a new one when index is the number of columns; else null.
    HvColumnWidget* column(int index, HvChannelInfo channel);
    void addWidgetToColumn(int index, HvWidget* panel, int tab, HvChannelInfo channel, int stretch, bool meterVisible);
    void addTitleToColumn(int index, HvTitleWidget* title);
    void createEqView(HvChannelInfo channel);
    // Takes ownership.
    void addEqToggler(HvToggleEqI* toggler);
    void updateArrows(bool show);
    // -1 shows every column.
    void showOnlyColumn(int index);
    int currentTab() const;

    HaverstrandProcessor* processor() const { return processor_; }
    int columnCount() const;
    // Null beyond the columns.
    HvColumnWidget* columnAt(int position) const;
    int columnsPerView() const { return columnsPerView_; }
    void setColumnsPerView(int count) { columnsPerView_ = count; }
    int firstColumn() const { return firstColumn_; }
    HvEqualizerView* eqView() const { return eqView_; }
    QSpacerItem* spacer() const { return spacer_; }
    int spacerStretch() const;
    QPushButton* prevButton() const { return prevButton_; }
    QPushButton* nextButton() const { return nextButton_; }
    QButtonGroup& tabButtons() { return tabs_; }
    QWidget* columnArea() const { return area_; }
    QVBoxLayout* pageLayout() const { return mainLayout_; }
    const std::vector<HvToggleEqI*>& togglers() const { return togglers_; }

public slots:
    void setCurrentTabId(int tab);
    void onNextChannelClicked(int chan, int dir);
    void onShowEQClicked(int index, bool show);
    void onShowEqClicked();
    void onArrowClicked();
    void checkColumnVisibility();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool eqMode() const;
    void setSpacerStretch(int stretch);

    HaverstrandProcessor* processor_;
    QVBoxLayout* mainLayout_ = nullptr;
    QHBoxLayout* tabRow_ = nullptr;
    QWidget* area_ = nullptr;
    QHBoxLayout* areaLayout_ = nullptr;
    HvEqualizerView* eqView_ = nullptr;
    QSpacerItem* spacer_ = nullptr;
    QPushButton* prevButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    std::vector<HvToggleEqI*> togglers_;
    QButtonGroup tabs_;
    std::vector<std::vector<int>> stretchTable_;
    int columnsPerView_ = 0;
    int firstColumn_ = 0;
};

} // namespace zok::processor_ui
