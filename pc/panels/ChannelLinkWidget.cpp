#include "panels/ChannelLinkWidget.h"

#include "core/ShellState.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/HvChannelInfo.h"
#include "devices/haverstrand/HvChannelMap.h"
#include "devices/haverstrand/HvEqualizerData.h"
#include "devices/quembra/QuembraChannelMap.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraProcessor.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"
#include "model/LinkGroupManager.h"
#include "model/Model.h"
#include "model/ProcessorEqualizer.h"
#include "model/ProcessorLinkGroup.h"
#include "panels/ClickPop.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace zok::processor_ui {

namespace {

constexpr int channelLinkLowDpi = 100;
constexpr int channelLinkTitlePoints = 12;
constexpr int channelLinkSmallTitlePoints = 10;
const char* const channelLinkNewName = "Link";

QFont channelLinkTitleFont(const QFont& base, int points)
{
    QFont font = base;
    font.setPointSize(points);
    font.setWeight(QFont::Bold);
    return font;
}

QCheckBox* channelLinkCheck(const char* name, const QString& text, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

ChannelLinkWidget* createChannelLinkWidget(Processor* processor)
{
    if (!processor || (!dynamic_cast<QuembraProcessor*>(processor) && !dynamic_cast<HaverstrandProcessor*>(processor)))
        return nullptr;
    return new ChannelLinkWidget(processor);
}

ChannelLinkWidget::ChannelLinkWidget(Processor* processorNode)
    : ProcWidget(nullptr)
    , processor(processorNode)
{
    buildForm();
    setAutoFillBackground(false);
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    for (QCheckBox* box : {chkEq, chkDelay, chkGain, chkInvert, chkMute})
        connect(box, &QCheckBox::stateChanged, this, &ChannelLinkWidget::onCheckStateChanged);
    widgetChecks->hide();
    if (screenLogicalDpi < channelLinkLowDpi)
        lblTitle->setFont(channelLinkTitleFont(lblTitle->font(), channelLinkSmallTitlePoints));
    if (Model* document = processorNode ? processorNode->findModel() : nullptr) {
        manager = document->linkGroups();
        if (manager)
            manager->addListener(this);
    }
    pop = new ClickPop(manager);
    pop->setObjectName(QStringLiteral("channelLinkPopup"));
    pop->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    pop->setMouseTracking(true);
    pop->setGeometry(widget->width(), widget->font());
    popAction = new QWidgetAction(this);
    popAction->setDefaultWidget(pop);
    btnConfig->addAction(popAction);
    btnConfig->setIcon(QIcon(theme::imagePath(QStringLiteral("chain-link"))));
    connect(pop, &ClickPop::clickedNew, this, &ChannelLinkWidget::onClickedNew);
    connect(pop, &ClickPop::clickedClear, this, &ChannelLinkWidget::onClickedClear);
    connect(pop, &ClickPop::clickedItem, this, &ChannelLinkWidget::onClickedItem);
    updateGroupText();
}

ChannelLinkWidget::~ChannelLinkWidget()
{
    if (group)
        group->removeListener(this);
    group = nullptr;
    if (manager)
        manager->removeListener(this);
}

void ChannelLinkWidget::buildForm()
{
    setObjectName(QStringLiteral("ChannelLinkWidget"));
    resize(230, 145);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    lblTitle = new QLabel(tr("Channel Linking"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setFont(channelLinkTitleFont(lblTitle->font(), channelLinkTitlePoints));
    verticalLayout->addWidget(lblTitle);

    widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    auto* horizontalLayout = new QHBoxLayout(widget);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(horizontalLayout->contentsMargins().left(), 0, 0, 0);
    btnConfig = new QToolButton(widget);
    btnConfig->setObjectName(QStringLiteral("btnConfig"));
    btnConfig->setPopupMode(QToolButton::InstantPopup);
    lineEditGroup = new QLineEdit(widget);
    lineEditGroup->setObjectName(QStringLiteral("lineEditGroup"));
    lineEditGroup->setReadOnly(true);
    horizontalLayout->addWidget(btnConfig);
    horizontalLayout->addWidget(lineEditGroup);
    verticalLayout->addWidget(widget);

    widgetChecks = new QWidget(this);
    widgetChecks->setObjectName(QStringLiteral("widgetChecks"));
    auto* gridLayout = new QGridLayout(widgetChecks);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(gridLayout->contentsMargins().left(), 0, 0, 0);
    chkEq = channelLinkCheck("chkEq", tr("Eq"), widgetChecks);
    chkDelay = channelLinkCheck("chkDelay", tr("Delay"), widgetChecks);
    chkGain = channelLinkCheck("chkGain", tr("Gain"), widgetChecks);
    chkInvert = channelLinkCheck("chkInvert", tr("Invert"), widgetChecks);
    chkMute = channelLinkCheck("chkMute", tr("Mute"), widgetChecks);
    gridLayout->addWidget(chkEq, 0, 0);
    gridLayout->addWidget(chkDelay, 0, 1);
    gridLayout->addWidget(chkGain, 1, 0);
    gridLayout->addWidget(chkInvert, 1, 1);
    gridLayout->addWidget(chkMute, 2, 0);
    verticalLayout->addWidget(widgetChecks);
}

node::BaseNode* ChannelLinkWidget::channelNode() const
{
    // A channel takes part in its group through its equalizer.
    node::BaseNode* channelMap = nullptr;
    if (auto* quembra = dynamic_cast<QuembraProcessor*>(processor.data())) {
        if (quembra->dataMap())
            channelMap = quembra->dataMap()->channelAt(channel);
    } else if (auto* haverstrand = dynamic_cast<HaverstrandProcessor*>(processor.data())) {
        if (HaverstrandDataMap* map = haverstrand->dataMap()) {
            HvChannelMap* found = nullptr;
            if (channel.kind() == AudioChannelInfo::Input)
                found = map->findChannelMap(HvChannelInfo(HvChannelInfo::Analog, channel.index()));
            else if (channel.kind() == AudioChannelInfo::Output)
                found = map->findChannelMap(HvChannelInfo::output(channel.index()));
            // The map itself is no processor channel; its equalizer data is.
            channelMap = found ? found->equalizer() : nullptr;
        }
    }
    return channelMap ? ProcessorLinkGroup::equalizerOf(channelMap) : nullptr;
}

void ChannelLinkWidget::listenToGroup(ProcessorLinkGroup* next)
{
    if (group)
        group->removeListener(this);
    group = next;
    if (group) {
        group->addListener(this);
        updateChecks();
    }
    widgetChecks->setVisible(group != nullptr);
    updateGroupText();
}

void ChannelLinkWidget::setChannel(AudioChannelInfo selected)
{
    detachData();
    channel = selected;
    if (channel.index() >= 0)
        setCurrentChannel(channel);
    node::BaseNode* node = channelNode();
    ProcessorLinkGroup* found =
        manager && node ? dynamic_cast<ProcessorLinkGroup*>(manager->findGroupOf(node)) : nullptr;
    listenToGroup(found);
}

void ChannelLinkWidget::setLinkGroup(int n)
{
    node::BaseNode* node = channelNode();
    if (!manager || !node)
        return;
    if (n == -1 && group && group->memberCount() == 1)
        return;
    if (n > 0 && group && group->number() == n)
        return;
    if (n != -1 && n <= 0 && !group)
        return;
    if (group) {
        // The manager deletes a group left empty.
        group->removeListener(this);
        group = nullptr;
        manager->unlinkNode(node);
        detachGroup();
    }
    ProcessorLinkGroup* next = nullptr;
    if (n == -1) {
        next = new ProcessorLinkGroup(channelLinkNewName);
        next->addNode(node);
        next->setOption(ProcessorLinkGroup::AllOptions, true);
        manager->addGroup(next);
    } else if (n > 0) {
        for (LinkGroup* candidate : manager->groups()) {
            if (candidate->number() != n)
                continue;
            auto* linkGroup = dynamic_cast<ProcessorLinkGroup*>(candidate);
            if (linkGroup && linkGroup->addNode(node))
                next = linkGroup;
            break;
        }
    }
    listenToGroup(next);
}

void ChannelLinkWidget::updateGroupText()
{
    lineEditGroup->setText(group ? QStringLiteral("%1: %2").arg(group->number()).arg(QString::fromStdString(group->name()))
                                 : tr("Not Linked"));
}

void ChannelLinkWidget::updateChecks()
{
    if (!group)
        return;
    const int options = group->options();
    const std::pair<QCheckBox*, int> boxes[] = {{chkMute, ProcessorLinkGroup::Mute},
                                                {chkGain, ProcessorLinkGroup::Gain},
                                                {chkInvert, ProcessorLinkGroup::Invert},
                                                {chkDelay, ProcessorLinkGroup::Delay},
                                                {chkEq, ProcessorLinkGroup::Peq}};
    for (const auto& [box, bit] : boxes) {
        const QSignalBlocker blocker(box);
        box->setChecked(options & bit);
    }
}

void ChannelLinkWidget::detachGroup()
{
    if (group)
        group->removeListener(this);
    group = nullptr;
    widgetChecks->hide();
    updateGroupText();
}

void ChannelLinkWidget::closeMenu()
{
    for (QWidget* holder : popAction->associatedWidgets())
        if (auto* menu = qobject_cast<QMenu*>(holder))
            menu->close();
    // Shown on its own (not inside the button's menu) it is a pop-up window.
    if (pop->isWindow())
        pop->close();
}

void ChannelLinkWidget::onClickedNew()
{
    closeMenu();
    setLinkGroup(-1);
}

void ChannelLinkWidget::onClickedClear()
{
    closeMenu();
    if (!manager)
        return;
    node::BaseNode* node = channelNode();
    if (!node || !group)
        return;
    group->removeListener(this);
    group = nullptr;
    manager->unlinkNode(node);
    detachGroup();
}

void ChannelLinkWidget::onClickedItem(int n)
{
    closeMenu();
    setLinkGroup(n);
}

void ChannelLinkWidget::onCheckStateChanged(int state)
{
    auto* box = qobject_cast<QCheckBox*>(sender());
    if (!group || !box)
        return;
    const bool on = state > 0;
    if (on) {
        auto question = initThemedMessageBox(window(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                            | Qt::WindowMaximizeButtonHint);
        question->setTextFormat(Qt::RichText);
        question->setWindowTitle(tr("Channel Link Property Warning"));
        question->setText(tr("This setting will be copied to all other channels in this link group.<br/><br/>"
                             "Are you sure you want to Proceed?"));
        QPushButton* apply = question->addButton(tr("Apply"), QMessageBox::YesRole);
        question->addButton(tr("Cancel"), QMessageBox::RejectRole);
        question->exec();
        if (question->clickedButton() != apply) {
            const QSignalBlocker blocker(box);
            box->setChecked(false);
            return;
        }
    }
    // The box may have lost its group while the question was open.
    if (!group)
        return;
    int bit = 0;
    if (box == chkMute)
        bit = ProcessorLinkGroup::Mute;
    else if (box == chkEq)
        bit = ProcessorLinkGroup::Peq;
    else if (box == chkGain)
        bit = ProcessorLinkGroup::Gain;
    else if (box == chkDelay)
        bit = ProcessorLinkGroup::Delay;
    else if (box == chkInvert)
        bit = ProcessorLinkGroup::Invert;
    else
        return;
    ProcessorLinkGroup* linked = group;
    linked->setOption(bit, on);
    if (!on)
        return;
    node::BaseNode* own = channelNode();
    if (!own)
        return;
    for (node::BaseNode* member : linked->otherMembers(own)) {
        member->blockListener(linked);
        linked->syncNode(own, member);
        member->unblockListener(linked);
    }
}

void ChannelLinkWidget::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (group && notice.source == group) {
        if (notice.kind == node::BaseNode::Notice::Changed) {
            node::BaseNode* node = channelNode();
            if (!node || !group->isMember(node))
                detachGroup();
            updateGroupText();
            updateChecks();
        } else if (notice.kind == node::BaseNode::Notice::Removed) {
            node::BaseNode* node = channelNode();
            ProcessorLinkGroup* going = group;
            detachGroup();
            if (manager && node && going->isMember(node))
                manager->unlinkNode(node);
            updateGroupText();
        }
        return;
    }
    if (manager && notice.source == manager && notice.kind == node::BaseNode::Notice::Removed) {
        manager->removeListener(this);
        manager = nullptr;
        pop->setManager(nullptr);
        return;
    }
    // Groups added to, changed in or taken from the manager: the pop-up lists them anew.
    if (manager)
        pop->rebuild();
}

void ChannelLinkWidget::resizeEvent(QResizeEvent* event)
{
    ProcWidget::resizeEvent(event);
    pop->setGeometry(widget->width(), widget->font());
}

} // namespace zok::processor_ui
