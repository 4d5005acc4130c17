#pragma once

#include "core/BaseNode.h"
#include "devices/processor/services/AudioChannelInfo.h"
#include "panels/ProcWidget.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidgetAction;

namespace zok {

class LinkGroupManager;
class ProcessorLinkGroup;
class Processor;

namespace processor_ui {

class ClickPop;

// The link group of the selected Quembra or Haverstrand channel: its number and
// name, a button whose pop-up creates, joins and leaves groups, and the settings the
// group keeps equal among its members.
class ChannelLinkWidget : public ProcWidget, public node::BaseNode::Listener
{
    Q_OBJECT

public:
    explicit ChannelLinkWidget(Processor* processor);
    ~ChannelLinkWidget() override;

    void setChannel(AudioChannelInfo channel);
    // The link node of the current channel; null when it has none.
    node::BaseNode* channelNode() const;
    // -1 a new group of its own, a positive number that group, anything else none.
    void setLinkGroup(int n);
    void updateGroupText();
    void updateChecks();
    void detachGroup();

    ProcessorLinkGroup* linkGroup() const { return group; }
    ClickPop* popup() const { return pop; }
    QToolButton* configButton() const { return btnConfig; }
    QLineEdit* groupField() const { return lineEditGroup; }
    QWidget* checksWidget() const { return widgetChecks; }

    void nodeChanged(const node::BaseNode::Notice& notice) override;

signals:
    void linkGroupChanged(int grpId);

private slots:
    void onClickedNew();
    void onClickedClear();
    void onClickedItem(int n);
    void onCheckStateChanged(int state);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildForm();
    void closeMenu();
    void listenToGroup(ProcessorLinkGroup* next);

    LinkGroupManager* manager = nullptr;
    ProcessorLinkGroup* group = nullptr;
    QPointer<Processor> processor;
    AudioChannelInfo channel = AudioChannelInfo::input(0);
    ClickPop* pop = nullptr;
    QWidgetAction* popAction = nullptr;

    QLabel* lblTitle = nullptr;
    QWidget* widget = nullptr;
    QToolButton* btnConfig = nullptr;
    QLineEdit* lineEditGroup = nullptr;
    QWidget* widgetChecks = nullptr;
    QCheckBox* chkEq = nullptr;
    QCheckBox* chkDelay = nullptr;
    QCheckBox* chkGain = nullptr;
    QCheckBox* chkInvert = nullptr;
    QCheckBox* chkMute = nullptr;
};

// Null for processors whose channels cannot be linked (Tovra among them).
ChannelLinkWidget* createChannelLinkWidget(Processor* processor);

} // namespace processor_ui
} // namespace zok
