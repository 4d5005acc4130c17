/*
 * Couples an EQ curve to the EQ editor and link settings of one channel. setChannel points them at
 * the channel; from then on a drag in the curve goes through writeBand to the processor's
 * equalizer, and a selection on either side is passed to the other. Writes look the EQ data up
 * afresh instead of keeping a pointer here, and do nothing when it is missing. Link group notices
 * renew the number shown at the curve.
 */
#include "panels/haverstrand/HvEqualizerView.h"

#include "assistant/EqualizerBands.h"
#include "assistant/EqualizerView.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/HvChannelMap.h"
#include "devices/haverstrand/HvEqualizerData.h"
#include "model/LinkGroup.h"
#include "model/LinkGroupManager.h"
#include "model/Model.h"
#include "model/ProcessorEqualizer.h"
#include "model/ProcessorLinkGroup.h"
#include "panels/ChannelLinkWidget.h"
#include "panels/haverstrand/EQWidgetHaverstrand.h"
#include "panels/haverstrand/HvWidget.h"

#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zok::processor_ui {

namespace {

using Role = ProcParamI::EqRole;

// Stretch factors of the row: the curve gets two parts of the width to the side's one, as far as
// the widgets' size limits allow.
constexpr int hvCurveStretch = 2;
constexpr int hvSideStretch = 1;
constexpr int hvFillerSize = 4;

// Keeps only direction and index, the index narrowed to 16 bits; this is the key the editor and
// the link settings work with.
AudioChannelInfo hvAudioChannelOf(HvChannelInfo channel)
{
    const auto index = int16_t(channel.index());
    return channel.isInput() ? AudioChannelInfo::input(index) : AudioChannelInfo::output(index);
}

// Walks from processor to data map, channel map and equalizer and stops with null at the first one
// missing, so callers test only the result.
HvEqualizerData* hvEqualizerOf(HaverstrandProcessor* processor, HvChannelInfo channel)
{
    HaverstrandDataMap* map = processor ? processor->dataMap() : nullptr;
    HvChannelMap* channelMap = map ? map->findChannelMap(channel) : nullptr;
    return channelMap ? channelMap->equalizer() : nullptr;
}

} // namespace

HvEqualizerView::HvEqualizerView(HaverstrandProcessor* processor, HvChannelInfo channel)
    : processor_(processor)
    , channel_(channel)
{
    setObjectName(QStringLiteral("HvEqualizerView"));
    curve_ = new EqualizerView(new QGraphicsScene(this), false, this);
    curve_->setObjectName(QStringLiteral("eqView"));
    curve_->setNoHoverHighlight(true);
    if (EqualizerBands* bands = curve_->bands())
        bands->setDisableFilterHoverHighlighting(true);

    auto* side = new QWidget(this);
    // The kind of editor is settled by the first channel's direction: setChannel retargets this
    // editor but does not swap it, so a view built for an input keeps an input editor.
    if (channel.isInput())
        editor_ = new EQWidgetInputHaverstrand(processor, this);
    else
        editor_ = new EQWidgetOutputHaverstrand(processor, this);
    linkWidget_ = createChannelLinkWidget(processor);

    connect(editor_, &EQWidget::enableAllEQ, this, &HvEqualizerView::onEnableAll);
    editor_->configureButtons(true, true);
    styleButtonGroup({editor_->btnFlattenChannelEQ, editor_->btnEnableAllEQ, editor_->btnDisableAllEQ},
                     SegmentFixedWidth, tr("Disable"), 0, false);

    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(editor_);
    if (linkWidget_)
        sideLayout->addWidget(linkWidget_);
    auto* filler = new QWidget(side);
    filler->setMinimumSize(hvFillerSize, hvFillerSize);
    // Ignoring its width and growing in height, the filler takes the spare room below, which keeps
    // the editor and link settings at the top.
    filler->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::MinimumExpanding);
    sideLayout->addWidget(filler);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(curve_, hvCurveStretch);
    layout->addWidget(side, hvSideStretch);

    connect(curve_, &EqualizerView::selectedFilterChanged, this, &HvEqualizerView::selectedFilterChanged);
    connect(editor_, &EQWidget::currentFilterChanged, this, &HvEqualizerView::setSelectedDragger);
    connect(curve_, &EqualizerView::draggerFilterFreqChanged, this, &HvEqualizerView::filterFreqChanged);
    connect(curve_, &EqualizerView::draggerFilterGainChanged, this, &HvEqualizerView::filterGainChanged);
    connect(curve_, &EqualizerView::draggerFilterQFactorChanged, this, &HvEqualizerView::filterQFactorChanged);
    connect(curve_, &EqualizerView::draggerFilterEnabledChanged, this, &HvEqualizerView::filterEnabledChanged);

    // Without a processor, model or link group manager, linkManager_ stays null and
    // refreshLinkLabel reports 0.
    if (Model* document = processor ? processor->findModel() : nullptr)
        if ((linkManager_ = document->linkGroups()))
            linkManager_->addListener(this);
}

HvEqualizerView::~HvEqualizerView()
{
    if (linkManager_)
        linkManager_->removeListener(this);
    // The scene became a child before the curve did, and QObject deletes children in that order;
    // deleting the curve here makes it go while its scene still exists.
    delete curve_;
}

void HvEqualizerView::setChannel(HvChannelInfo channel)
{
    // Comes first, because channelData() reads channel_.
    channel_ = channel;
    curve_->setEQData(channelData());
    const AudioChannelInfo audio = hvAudioChannelOf(channel);
    // The editor is touched only when the channel key changes: the old channel is closed before
    // the new key is set, and the new one is opened after the filter selection.
    if (editor_->currentChannelKey() != audio) {
        editor_->closeChannel();
        editor_->setCurrentChannel(audio);
        editor_->selectComboFilter();
        editor_->openChannel();
    }
    if (linkWidget_)
        linkWidget_->setChannel(audio);
    // Reads the curve's data, so it has to follow setEQData above.
    refreshLinkLabel();
}

EQData* HvEqualizerView::channelData() const
{
    HvEqualizerData* equalizer = hvEqualizerOf(processor_, channel_);
    return equalizer ? equalizer->channelEqualizer() : nullptr;
}

void HvEqualizerView::refreshLinkLabel()
{
    auto* equalizer = dynamic_cast<ProcessorEqualizer*>(curve_->eqData());
    // The result is 0 without a manager, with data that is not a ProcessorEqualizer, or when no
    // group holds this equalizer. Group 3 gives 3: the number passed is the group's own, not a
    // count of its members.
    const LinkGroup* group = equalizer && linkManager_ ? linkManager_->findGroupOf(equalizer) : nullptr;
    curve_->setLinkCount(group ? group->number() : 0);
}

void HvEqualizerView::nodeChanged(const node::BaseNode::Notice& notice)
{
    // The manager itself is going: let go of it now, so that neither the destructor nor
    // refreshLinkLabel uses the pointer later.
    if (notice.source == linkManager_ && notice.kind == node::BaseNode::Notice::Removed) {
        linkManager_->removeListener(this);
        linkManager_ = nullptr;
        return;
    }
    // A change in any link group counts, since this channel may have joined or left it. The first
    // test keeps a notice without a source from matching a null linkManager_.
    if (notice.source && (notice.source == linkManager_ || dynamic_cast<ProcessorLinkGroup*>(notice.source)))
        refreshLinkLabel();
}

void HvEqualizerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}

// The curve names a band by position, the equalizer by filter type: bandAt(band) supplies the type
// for the write. Without data, or for a band without values, nothing is written.
void HvEqualizerView::writeBand(int band, int kind, const QVariant& value)
{
    EQData* data = channelData();
    const BandValues* values = data ? data->bandAt(band) : nullptr;
    if (!values)
        return;
    if (HvEqualizerData* equalizer = hvEqualizerOf(processor_, channel_))
        equalizer->writeParameter(values->filterType(), kind, value);
}

void HvEqualizerView::filterFreqChanged(int band, float value)
{
    writeBand(band, Role::FrequencyRole, QVariant(value));
}

void HvEqualizerView::filterGainChanged(int band, float value)
{
    writeBand(band, Role::GainRole, QVariant(value));
}

void HvEqualizerView::filterQFactorChanged(int band, float value)
{
    writeBand(band, Role::WidthRole, QVariant(value));
}

void HvEqualizerView::filterEnabledChanged(int band, bool enabled)
{
    writeBand(band, Role::EnableRole, QVariant(enabled));
}

void HvEqualizerView::onEnableAll(bool enabled)
{
    EQData* data = channelData();
    if (!data)
        return;
    // Goes through EQData band by band and not through writeBand: with 6 bands, positions 0 to 5
    // are set.
    for (int i = 0; i < data->peqBandCount(); ++i)
        data->setPEQEnabled(i, enabled);
}

void HvEqualizerView::selectedFilterChanged(int index)
{
    editor_->selectedFilterChanged(index);
}

void HvEqualizerView::setSelectedDragger(int index)
{
    curve_->setSelectedFilter(index);
}

} // namespace zok::processor_ui
