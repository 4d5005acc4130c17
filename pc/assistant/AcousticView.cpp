/*
 * Builds the panel that edits one equalizer, from a form loaded at run time with a curve view
 * placed above it. Control changes reach the equalizer's data directly or through signals of the
 * panel that carry the band number, and the data's own change signals come back to slots that
 * update the controls. An equalizer that is a ZoneEqualizer switches the panel to zone mode, with
 * zone limits in place of speaker, gain, delay and pass filter controls. The constructor's order
 * matters: widgets are found and optional ones set to null before the signals are connected, and
 * the ranges come last. The equalizer may go before the panel does, which then drops its pointers
 * and disables itself.
 */
#include "assistant/AcousticView.h"

#include "assistant/BlandMessageItem.h"
#include "assistant/EqualizerView.h"
#include "assistant/LinkLabelItem.h"
#include "assistant/services/EQData.h"
#include "core/SelectionManager.h"
#include "core/Units.h"
#include "core/WorkspaceSettings.h"
#include "gui/ScrollBarRoom.h"
#include "gui/Theme.h"
#include "gui/UiLoader.h"
#include "model/Equalizer.h"
#include "model/EqualizerZone.h"
#include "model/LineArray.h"
#include "model/ZoneEqualizer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFile>
#include <QGraphicsScene>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QUiLoader>
#include <QVBoxLayout>

namespace zok {

namespace {

const char* const formPath = ":/sonoplexisUiFiles/acousticView/acousticView.ui";
const char* const forwardImage = "forward";
constexpr int cornerInset = 5;
// A zone band starts above the low end that a room's zones are tuned in.
constexpr double zoneBandLowestFreq = 1000.0;
// Used in both directions, so the gain box of a zone band runs from -6.0 to 6.0.
constexpr double zoneBandGainLimit = 6.0;

// Searches the whole tree below the root by object name. The result is null when there is no
// object of that name, or when it is of another type than the one asked for.
template <typename Widget>
Widget* child(QWidget* root, const char* name)
{
    return root->findChild<Widget*>(QLatin1String(name));
}

} // namespace

// Keeps one widget in the top right corner of the widget it is installed on as an event filter.
// The position is counted from the watched widget's own corner, so the moved widget has to be its
// child.
EQResizeListener::EQResizeListener(QWidget* moved, QObject* parent)
    : QObject(parent)
    , moved_(moved)
{
}

bool EQResizeListener::eventFilter(QObject* watched, QEvent* event)
{
    auto* view = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Resize && view && moved_) {
        // The geometry already has the new size when the resize event arrives. With a view 400
        // wide and a button 24 wide, the button goes to x = 400 - 5 - 24 = 371 and y = 5.
        const QRect frame = view->geometry();
        moved_->move(frame.width() - cornerInset - moved_->width(), cornerInset);
    }
    // The event is only observed; passing on the base result lets the view handle its own resize
    // as usual.
    return QObject::eventFilter(watched, event);
}

// The equalizer must not be null, as it is used here without a test. It serves as the node that is
// listened to and, through data_, as the source of the values and signals.
AcousticView::AcousticView(Equalizer* equalizer, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , equalizer_(equalizer)
    , data_(equalizer)
{
    loadForm();
    // Null for an ordinary equalizer. This pointer is what the other methods test to tell zone
    // mode from speaker mode.
    zoneEqualizer_ = dynamic_cast<ZoneEqualizer*>(equalizer);
    // Has to come before findWidgets(), whose loop over the push buttons must also find the
    // settings toggle that is created here.
    setUpCurveView();
    findWidgets();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form_);

    curveView_->setEQData(data_);
    equalizer_->addListener(this);
    // The last word of an equalizer that went without a notice the panel heard.
    connect(data_, &QObject::destroyed, this, [this] {
        // The destroyed signal comes from the QObject destructor, when the equalizer's own part is
        // already gone. Unlike releaseEqualizer(), this therefore makes no attempt to remove the
        // panel from the equalizer's listeners.
        if (listenedArray_)
            listenedArray_->removeListener(this);
        forgetEqualizer();
    });
    // Finds the band numbers of the pass filters, which setInitialRanges() needs for the limits of
    // their frequency boxes.
    scanFilterBands();

    if (zoneEqualizer_) {
        layOutZoneMode();
    } else {
        zoneControls_->hide();
        setUpSpeakerOptions();
    }
    fillPassFilterLists();
    finishSpeakerOptions();
    // Index changes that the set-up above causes in the controls reach no slot of the panel,
    // because they are connected only here.
    wireControls();
    wireData();
    setInitialRanges();
    for (int group = 0; group < 2; ++group) {
        const SpeakerOptionsInfo& info = group == 0 ? speakerInfo1_ : speakerInfo2_;
        // A choice that was already showing when the box was connected has sent the panel no
        // signal, so it is applied once by hand. Groups without a cross-over box are skipped.
        if (groups_[group].crossOver && info.kind == SpeakerOptionsInfo::DmvKind)
            applyCrossOver(groups_[group].crossOver, groups_[group].crossOver->currentIndex());
    }
    speakers_[0] = speakers_[1] = nullptr;
}

// Takes the panel out of everything that may outlive it, then deletes the helpers that need a
// fixed order.
AcousticView::~AcousticView()
{
    // Comes first because it also takes the equalizer away from the curve view, which must still
    // exist for that.
    releaseEqualizer();
    if (listensToSettings_)
        if (WorkspaceSettings* settings = WorkspaceSettings::existingInstance())
            settings->removeChangeListener(this);
    // The filter is removed while both objects exist. The listener was created without a parent,
    // so nothing but the delete below frees it; the view takes the settings toggle, its child,
    // with it.
    if (curveView_ && resizeListener_)
        curveView_->removeEventFilter(resizeListener_);
    delete resizeListener_;
    delete curveView_;
}

// Lets go of an equalizer that still exists: listeners and connections are removed first, as
// forgetEqualizer() then clears the pointers needed to do so. A second call finds null pointers
// and has nothing to remove, so the destructor can call it in any state.
void AcousticView::releaseEqualizer()
{
    if (equalizer_)
        equalizer_->removeListener(this);
    // Cuts all signals from the equalizer to the panel at once, including those of zone mode and
    // the destroyed handler, so a later destruction no longer reaches this object.
    if (data_)
        disconnect(data_, nullptr, this, nullptr);
    if (listenedArray_)
        listenedArray_->removeListener(this);
    forgetEqualizer();
}

// Clears the pointers without calling the equalizer, so it can be used while that is being
// destroyed. Slots and callbacks take a null data_ as the sign that there is nothing left to show.
void AcousticView::forgetEqualizer()
{
    // The view is emptied only if it still shows this equalizer; other data set on it in the
    // meantime is left alone.
    if (data_ && curveView_ && curveView_->eqData() == data_)
        curveView_->setEQData(nullptr);
    equalizer_ = nullptr;
    data_ = nullptr;
    zoneEqualizer_ = nullptr;
    listenedArray_ = nullptr;
    // The controls keep their last values but take no more input, since there is nothing left for
    // them to edit.
    setEnabled(false);
}

// Leaves form_ non-null in every case, so the constructor can put it into the layout without a
// test.
void AcousticView::loadForm()
{
    QFile file{QString::fromLatin1(formPath)};
    if (file.open(QIODevice::ReadOnly))
        form_ = uiLoader()->load(&file, this);
    // The form is compiled in; an empty widget keeps the panel usable should it ever
    // be missing.
    if (!form_)
        form_ = new QWidget(this);
}

void AcousticView::setUpCurveView()
{
    scene_ = new QGraphicsScene(this);
    curveView_ = new EqualizerView(scene_, false, this);
    curveView_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    settingsToggle_ = new QPushButton(curveView_);
    settingsToggle_->setIcon(theme::icon(QLatin1String(forwardImage)));
    // The width is taken from the preferred height, which makes the button about square and just
    // large enough for its icon.
    settingsToggle_->setFixedWidth(settingsToggle_->sizeHint().height());
    settingsToggle_->setCheckable(true);
    // Checked means that the settings are visible, as they are at the start. The toggled signal is
    // not connected yet, so this does not call toggleSettings().
    settingsToggle_->setChecked(true);
    settingsToggle_->setToolTip(tr("Show or hide the settings"));
    resizeListener_ = new EQResizeListener(settingsToggle_);
    curveView_->installEventFilter(resizeListener_);
    // Goes in as the first item with a stretch of 1, so the curve stands above the settings and
    // takes the spare height. Without a layout of that name the view simply remains a child of the
    // panel.
    if (auto* column = child<QVBoxLayout>(form_, "verticalLayout"))
        column->insertWidget(0, curveView_, 1);
}

// Looks up the form's widgets once and keeps the pointers. Parts that this equalizer does not
// offer are hidden and set to null, and the wiring and range code skips null pointers.
void AcousticView::findWidgets()
{
    settingsScrollArea_ = child<QScrollArea>(form_, "settingsScrollArea");
    ScrollBarRoom::keep(settingsScrollArea_);
    for (int group = 0; group < 2; ++group) {
        // The two speaker groups use the same object names, told apart by the ending:
        // "speakerOptions" belongs to group 0 and "speakerOptions_2" to group 1.
        const QString suffix = group == 0 ? QString() : QStringLiteral("_2");
        // The first argument is never read. A generic lambda cannot comfortably be called with an
        // explicit type, so a null pointer of the wanted type tells it which widget class to
        // search for.
        auto find = [&](auto* typeTag, const char* name) {
            using Widget = std::remove_pointer_t<decltype(typeTag)>;
            return form_->findChild<Widget*>(QLatin1String(name) + suffix);
        };
        SpeakerGroup& g = groups_[group];
        g.box = find((QGroupBox*)nullptr, "speakerOptions");
        g.lockEqualizers = find((QCheckBox*)nullptr, "speakerLockEqualizersCheckBox");
        g.opModeLabel = find((QLabel*)nullptr, "speakerOpModeLabel");
        g.opMode = find((QComboBox*)nullptr, "speakerOpModeComboBox");
        g.opModeLock = find((QCheckBox*)nullptr, "speakerOpModeLockCheckBox");
        g.switchLabel = find((QLabel*)nullptr, "speakerSwitchLabel");
        g.switchBox = find((QComboBox*)nullptr, "speakerSwitchComboBox");
        g.switchLock = find((QCheckBox*)nullptr, "speakerSwitchLockCheckBox");
        g.crossOverLabel = find((QLabel*)nullptr, "speakerCrossOverLabel");
        // Not searched for in the form. It stays null unless a later set-up step provides a box,
        // so each use in the constructor and in wireControls() tests it first.
        g.crossOver = nullptr;
    }
    processingSettings_ = child<QGroupBox>(form_, "processingSettings");
    processingEnable_ = child<QCheckBox>(form_, "processingEnableCheckBox");
    gainLabel_ = child<QLabel>(form_, "processingGainLabel");
    gainBox_ = child<QDoubleSpinBox>(form_, "processingGainSpinBox");
    delayLabel_ = child<QLabel>(form_, "processingDelayLabel");
    delayBox_ = child<QDoubleSpinBox>(form_, "processingDelaySpinBox");
    invertBox_ = child<QCheckBox>(form_, "processingInvertCheckBox");
    resetAllButton_ = child<QPushButton>(form_, "processingResetAllButton");
    muteBox_ = child<QCheckBox>(form_, "processingMuteCheckBox");
    highPassGroup_ = child<QGroupBox>(form_, "highPassFilter");
    highTypeBox_ = child<QComboBox>(form_, "highTypeComboBox");
    highFreqBox_ = child<QDoubleSpinBox>(form_, "highFreqSpinBox");
    lowPassGroup_ = child<QGroupBox>(form_, "lowPassFilter");
    lowTypeBox_ = child<QComboBox>(form_, "lowTypeComboBox");
    lowFreqBox_ = child<QDoubleSpinBox>(form_, "lowFreqSpinBox");
    peqEnableAll_ = child<QCheckBox>(form_, "peqEnableAllCheckBox");
    peqControls_ = child<QWidget>(form_, "widgetPEQControls");
    zoneControls_ = child<QWidget>(form_, "widgetZoneControls");
    peqSelectLabel_ = child<QLabel>(form_, "peqSelectLabel");
    prevButton_ = child<QPushButton>(form_, "peqPrevPEQ");
    nextButton_ = child<QPushButton>(form_, "peqNextPEQ");
    peqTypeLabel_ = child<QLabel>(form_, "peqTypeLabel");
    peqTypeBox_ = child<QComboBox>(form_, "peqTypeComboBox");
    peqFreqLabel_ = child<QLabel>(form_, "peqFreqLabel");
    peqFreqBox_ = child<QDoubleSpinBox>(form_, "peqFreqSpinBox");
    peqGainLabel_ = child<QLabel>(form_, "peqGainLabel");
    peqGainBox_ = child<QDoubleSpinBox>(form_, "peqGainSpinBox");
    peqQCombo_ = child<QComboBox>(form_, "peqQComboBox");
    peqQBox_ = child<QDoubleSpinBox>(form_, "peqQSpinBox");
    peqResetButton_ = child<QPushButton>(form_, "peqResetButton");
    peqEnableBox_ = child<QCheckBox>(form_, "peqEnableCheckBox");
    zoneStartLabel_ = child<QLabel>(form_, "labelPEQZoneStart");
    zoneStartBox_ = child<QDoubleSpinBox>(form_, "doubleSpinBoxPEQZoneStart");
    zoneEndLabel_ = child<QLabel>(form_, "labelPEQZoneEnd");
    zoneEndBox_ = child<QDoubleSpinBox>(form_, "doubleSpinBoxPEQZoneEnd");
    zoneZBounds_ = child<QWidget>(form_, "widgetZoneZBounds");
    modifierBox_ = child<QDoubleSpinBox>(form_, "doubleSpinBoxModifier");
    overrideZBox_ = child<QCheckBox>(form_, "checkBoxPEQZOverride");
    zoneStartZLabel_ = child<QLabel>(form_, "labelPEQZoneStartZ");
    zoneStartZBox_ = child<QDoubleSpinBox>(form_, "doubleSpinBoxPEQZoneStartZ");
    zoneEndZLabel_ = child<QLabel>(form_, "labelPEQZoneEndZ");
    zoneEndZBox_ = child<QDoubleSpinBox>(form_, "doubleSpinBoxPEQZoneEndZ");

    groups_[1].box->hide();
    // Enter has no action in the panel: a spin box takes the typed value, and the
    // key must not go on to press a button of the dialog around it, as it would the
    // first one that may be a default (the settings toggle, which hides the column).
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    eq_data::FilterT key;
    // Only asks whether the equalizer has a high pass band at all; the key that is found is not
    // used. The same question is put for the low pass below.
    if (!data_->findFilterKey(eq_data::FilterT(eq_data::HPF, 0, 0), 0, &key)) {
        highPassGroup_->hide();
        highPassGroup_ = nullptr;
        // The type and frequency boxes lie in the hidden group. Null pointers keep wireControls(),
        // wireData() and setInitialRanges() from connecting or limiting them for a band that does
        // not exist.
        highTypeBox_ = nullptr;
        highFreqBox_ = nullptr;
    }
    if (!data_->findFilterKey(eq_data::FilterT(eq_data::LPF, 0, 0), 0, &key)) {
        lowPassGroup_->hide();
        lowPassGroup_ = nullptr;
        lowTypeBox_ = nullptr;
        lowFreqBox_ = nullptr;
    }
    setZoneSuffixes();
}

// Only changes the unit shown after the number. Values and ranges have to be converted separately,
// as changeListenerCallback() does when the setting changes.
void AcousticView::setZoneSuffixes()
{
    const QString suffix = isMetric() ? QStringLiteral(" m") : QStringLiteral(" ft");
    for (QDoubleSpinBox* box : {zoneStartBox_, zoneEndBox_, zoneStartZBox_, zoneEndZBox_})
        box->setSuffix(suffix);
}

// Finds the first high pass and the first low pass band and stores their numbers in the common
// band count, in which the parametric bands come first. With 10 parametric bands and the high pass
// as filter band 0, hpfIndex_ becomes 10. An index stays negative if there is no such band, and
// passKey() allows for that.
void AcousticView::scanFilterBands()
{
    const int peqs = data_->peqBandCount();
    for (int i = 0; i < data_->filterBandCount() && (hpfIndex_ < 0 || lpfIndex_ < 0); ++i) {
        eq_data::FilterT key;
        // A filter band without a key cannot be told to be either kind, so the search goes on with
        // the next one.
        if (!data_->filterKeyAtFilterIndex(i, &key))
            continue;
        if (key.kind() == eq_data::HPF && hpfIndex_ < 0)
            hpfIndex_ = peqs + i;
        else if (key.kind() == eq_data::LPF && lpfIndex_ < 0)
            lpfIndex_ = peqs + i;
    }
}

// Turns the form into its zone version. It runs after findWidgets(), so the pass filter groups in
// the list may already be null, which the loop allows for.
void AcousticView::layOutZoneMode()
{
    for (QWidget* widget : std::initializer_list<QWidget*>{gainLabel_, gainBox_, delayLabel_, delayBox_, invertBox_,
                                                           muteBox_, highPassGroup_, lowPassGroup_, modifierBox_,
                                                           peqTypeLabel_, peqTypeBox_, peqEnableAll_})
        if (widget)
            widget->hide();
    zoneControls_->show();
    // The box still exists but is hidden; with a null pointer wireControls() will not connect it.
    peqEnableAll_ = nullptr;
    // A zone equalizer has no speaker of its own to offer options for.
    groups_[0].box->hide();
    if (auto* grid = qobject_cast<QGridLayout*>(processingSettings_->layout())) {
        // The controls that shared this grid with the reset button are hidden now, so the button
        // moves to the first cell.
        grid->removeWidget(resetAllButton_);
        grid->addWidget(resetAllButton_, 0, 0);
        grid->setContentsMargins(9, 9, 9, 9);
    }
    // A zone equalizer without an array above it gives null. The panel then has no array to listen
    // to, and the angle mode keeps its initial value.
    if (LineArray* array = zoneArray()) {
        listenedArray_ = array;
        array->addListener(this);
        // Remembered so that nodeChanged() can tell a switch between angles and lengths from the
        // array's other changes.
        zonesByAngle_ = array->verticalCoverageAngle();
    }
    if (WorkspaceSettings* settings = WorkspaceSettings::instance()) {
        settings->addChangeListener(this);
        // Lets the destructor remove the listener only if it was added; outside zone mode the
        // panel does not follow the settings.
        listensToSettings_ = true;
    }
}

// Connects the controls to the panel's own slots. Optional widgets are tested for null first, as a
// connection needs both ends to exist.
void AcousticView::wireControls()
{
    connect(settingsToggle_, &QPushButton::toggled, this, &AcousticView::toggleSettings);
    // Both speaker groups lead to the same slots, so a slot does not learn from its argument which
    // group was used.
    for (SpeakerGroup& g : groups_) {
        connect(g.opMode, qOverload<int>(&QComboBox::currentIndexChanged), this, &AcousticView::setOpMode);
        connect(g.switchBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &AcousticView::setSwitch);
        if (g.opModeLock)
            connect(g.opModeLock, &QCheckBox::stateChanged, this, &AcousticView::setOpModeLock);
        connect(g.switchLock, &QCheckBox::stateChanged, this, &AcousticView::setSwitchLock);
        if (g.crossOver)
            connect(g.crossOver, qOverload<int>(&QComboBox::currentIndexChanged), this,
                    &AcousticView::setKestorCrossOver);
        connect(g.lockEqualizers, &QCheckBox::stateChanged, this, &AcousticView::setLockProc);
    }
    connect(resetAllButton_, &QPushButton::clicked, this, &AcousticView::resetAllButtonClicked);
    if (processingEnable_) {
        // Together with the next line this ties the check box to the enabled state in both
        // directions. It does not run in circles, because a check box sends toggled only when its
        // state really changes.
        connect(this, &AcousticView::enabled, processingEnable_, &QCheckBox::setChecked);
        connect(processingEnable_, &QCheckBox::toggled, this, &AcousticView::setEqualizerEnabled);
    }
    if (highTypeBox_)
        connect(highTypeBox_, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &AcousticView::setHighTypeChanged);
    if (lowTypeBox_)
        connect(lowTypeBox_, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &AcousticView::setLowTypeChanged);
    connect(peqTypeBox_, qOverload<int>(&QComboBox::currentIndexChanged), this, &AcousticView::setPEQType);
    connect(peqFreqBox_, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            qOverload<double>(&AcousticView::setPEQFreq));
    connect(peqGainBox_, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &AcousticView::setPEQGain);
    connect(peqQBox_, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &AcousticView::setPEQQFactor);
    // A form with an enable box for the single band uses that one; the box for all bands is
    // connected only when the other is missing.
    if (peqEnableBox_)
        connect(peqEnableBox_, &QCheckBox::toggled, this, &AcousticView::setPEQEnabled);
    else if (peqEnableAll_)
        connect(peqEnableAll_, &QCheckBox::toggled, this, &AcousticView::setPEQEnableAll);
    connect(peqResetButton_, &QPushButton::clicked, this, &AcousticView::resetPEQ);
    connect(prevButton_, &QPushButton::clicked, this, &AcousticView::selectPrevPEQ);
    connect(nextButton_, &QPushButton::clicked, this, &AcousticView::selectNextPEQ);
    connect(peqQCombo_, qOverload<int>(&QComboBox::currentIndexChanged), this, &AcousticView::setQUnits);
    // The zone slots come in two forms. The one with a single double takes what was typed into the
    // box, while the one with a band number, connected in wireData(), takes what the equalizer
    // reports.
    connect(zoneStartBox_, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            qOverload<double>(&AcousticView::setPEQZoneStart));
    connect(zoneEndBox_, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            qOverload<double>(&AcousticView::setPEQZoneEnd));
    connect(zoneStartZBox_, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            qOverload<double>(&AcousticView::setPEQZoneStartZ));
    connect(zoneEndZBox_, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            qOverload<double>(&AcousticView::setPEQZoneEndZ));
    connect(overrideZBox_, &QCheckBox::toggled, this, qOverload<bool>(&AcousticView::setPEQZoneZOverride));
    connect(modifierBox_, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            qOverload<double>(&AcousticView::setPEQZoneModifier));
    // The selected band is shared in both directions, so choosing one in the panel or in the curve
    // moves the other along.
    connect(this, &AcousticView::selectedFilterChanged, curveView_, &EqualizerView::setSelectedFilter);
    connect(curveView_, &EqualizerView::selectedFilterChanged, this, &AcousticView::setSelectedFilter);
}

// Connects the panel with the equalizer's data: first the signals by which the data updates the
// controls, then the ways by which the controls change the data.
void AcousticView::wireData()
{
    EQData* data = data_;
    connect(data, &EQData::gainChanged, this, &AcousticView::setGain);
    connect(data, &EQData::delayed, this, &AcousticView::setDelay);
    connect(data, &EQData::enabled, this, &AcousticView::setEqualizerEnabled);
    connect(data, &EQData::muted, this, &AcousticView::setMute);
    connect(data, &EQData::inverted, this, &AcousticView::setInvert);
    // A reset of everything is answered by one delayed refresh of the whole panel. The reset of a
    // single band, further down, goes straight to resetFilter().
    connect(data, &EQData::resetted, this, &AcousticView::triggerAsyncUpdate);
    connect(data, &EQData::peqAllEnabled, this, &AcousticView::setPEQEnableAll);
    connect(data, qOverload<int, uint32_t>(&EQData::filterSubtypeChanged), this, &AcousticView::setFilterSubtype);
    connect(data, qOverload<int, float>(&EQData::filterFreqChanged), this, &AcousticView::setFilterFreq);
    connect(data, qOverload<int, uint32_t, uint32_t>(&EQData::filterTypeChanged), this,
            &AcousticView::setFilterType);
    connect(data, qOverload<int, float>(&EQData::filterGainChanged), this, &AcousticView::setFilterGain);
    connect(data, qOverload<int, float>(&EQData::filterQChanged), this, &AcousticView::setFilterQFactor);
    connect(data, qOverload<int, bool>(&EQData::filterEnabledChanged), this, &AcousticView::setFilterEnabled);
    connect(data, qOverload<int>(&EQData::resettedFilterBand), this, &AcousticView::resetFilter);

    // Gain and delay belong to the whole equalizer, so their boxes drive the data directly. The
    // band settings below go through signals of the panel, which add the number of the band.
    connect(gainBox_, qOverload<double>(&QDoubleSpinBox::valueChanged), data, qOverload<double>(&EQData::setGain));
    connect(delayBox_, qOverload<double>(&QDoubleSpinBox::valueChanged), data,
            qOverload<double>(&EQData::setDelay));
    connect(this, &AcousticView::enabled, data, &EQData::setEnabled);
    connect(muteBox_, &QCheckBox::toggled, data, &EQData::setMuted);
    connect(invertBox_, &QCheckBox::toggled, data, &EQData::setInvert);
    // The reset button itself leads to resetAllButtonClicked(); the data is reset only by this
    // separate signal.
    connect(this, &AcousticView::resetAllConfirmed, data, &EQData::reset);
    if (highFreqBox_)
        connect(highFreqBox_, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                &AcousticView::spinboxChangedHPFFreq);
    if (lowFreqBox_)
        connect(lowFreqBox_, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                &AcousticView::spinboxChangedLPFFreq);
    connect(this, &AcousticView::peqTypeChanged, data, qOverload<int, uint32_t, uint32_t>(&EQData::setPEQType));
    connect(this, &AcousticView::peqFreqChanged, data, &EQData::setPEQFreq);
    connect(this, &AcousticView::peqGainChanged, data, &EQData::setPEQGain);
    connect(this, &AcousticView::peqQFactorChanged, data, &EQData::setPEQQ);
    connect(this, &AcousticView::peqEnabled, data, &EQData::setPEQEnabled);
    connect(this, &AcousticView::peqEnableAll, data, &EQData::setPEQAllEnabled);
    connect(this, &AcousticView::peqReset, data, &EQData::resetPEQBand);

    // Exists only in zone mode. The zone equalizer is the same object as the data, so releasing
    // the data cuts these incoming connections as well.
    if (ZoneEqualizer* zones = zoneEqualizer_) {
        connect(zones, &ZoneEqualizer::peqZoneStartChanged, this, qOverload<int, float>(&AcousticView::setPEQZoneStart));
        connect(zones, &ZoneEqualizer::peqZoneEndChanged, this, qOverload<int, float>(&AcousticView::setPEQZoneEnd));
        connect(zones, &ZoneEqualizer::peqZoneStartChangedZ, this,
                qOverload<int, float>(&AcousticView::setPEQZoneStartZ));
        connect(zones, &ZoneEqualizer::peqZoneEndChangedZ, this, qOverload<int, float>(&AcousticView::setPEQZoneEndZ));
        connect(zones, &ZoneEqualizer::peqZoneZOverrideChanged, this,
                qOverload<int, bool>(&AcousticView::setPEQZoneZOverride));
        connect(zones, &ZoneEqualizer::peqZoneModifierChanged, this,
                qOverload<int, float>(&AcousticView::setPEQZoneModifier));
        connect(this, &AcousticView::peqZoneStartChanged, zones, &ZoneEqualizer::setPEQZoneStart);
        connect(this, &AcousticView::peqZoneEndChanged, zones, &ZoneEqualizer::setPEQZoneEnd);
        // Carries both angles of a zone to the equalizer in one call, whereas start and end as
        // lengths are sent one by one.
        connect(this, &AcousticView::peqZoneCoverageAnglesChanged, zones, &ZoneEqualizer::setPEQZoneStartEndAngle);
        connect(this, &AcousticView::peqZoneStartChangedZ, zones, &ZoneEqualizer::setPEQZoneStartZ);
        connect(this, &AcousticView::peqZoneEndChangedZ, zones, &ZoneEqualizer::setPEQZoneEndZ);
        connect(this, &AcousticView::peqZoneZOverrideChanged, zones, &ZoneEqualizer::setPEQZoneZOverride);
        connect(this, &AcousticView::peqZoneModifierChanged, zones, &ZoneEqualizer::setPEQZoneModifier);
    }
}

// Gives the boxes the limits of the equalizer and then loads its values. The order counts, because
// a spin box clamps a value to the range it has at that moment.
void AcousticView::setInitialRanges()
{
    setSelectedPEQ(0);
    gainBox_->setRange(data_->gainBand().gain.minimumAsFloat(), data_->gainBand().gain.maximumAsFloat());
    delayBox_->setRange(data_->delayParam().minimumAsFloat(), data_->delayParam().maximumAsFloat());
    // Null when the equalizer has no high pass band. The limits are asked for by key, so they are
    // those of the very filter found by scanFilterBands().
    if (highFreqBox_) {
        const eq_data::FilterT key = passKey(eq_data::HPF, hpfIndex_);
        highFreqBox_->setRange(data_->filterFreqMinimum(key), data_->filterFreqMaximum(key));
    }
    if (lowFreqBox_) {
        const eq_data::FilterT key = passKey(eq_data::LPF, lpfIndex_);
        lowFreqBox_->setRange(data_->filterFreqMinimum(key), data_->filterFreqMaximum(key));
    }
    if (zoneEqualizer_) {
        // Zone mode narrows what a parametric band would allow: the frequency starts at 1000 and
        // only its upper limit stays as it was, while the gain gets both limits anew.
        peqFreqBox_->setMinimum(zoneBandLowestFreq);
        peqGainBox_->setRange(-zoneBandGainLimit, zoneBandGainLimit);
    }
    refreshFromEqualizer();
}

// Gives the key of the pass band at a number of the common band count. If there is no data or no
// key there, it builds one from the kind: index -1 gives the kind with 0 and 0, and an unknown
// index 10 gives the kind with 0 and 10. Callers thus always get a key of the kind they asked for.
eq_data::FilterT AcousticView::passKey(uint8_t kind, int index) const
{
    eq_data::FilterT key;
    if (data_ && index >= 0 && data_->filterKeyAt(index, &key))
        return key;
    return eq_data::FilterT(kind, 0, uint32_t(index < 0 ? 0 : index));
}

LineArray* AcousticView::zoneArray() const
{
    return zoneEqualizer_ ? findParentLineArray(zoneEqualizer_) : nullptr;
}

// Carries out the refresh requested by triggerAsyncUpdate(). Timers with another id go on to
// QWidget, and a stored id of 0 means that no refresh is waiting.
void AcousticView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != refreshTimer_ || refreshTimer_ == 0) {
        QWidget::timerEvent(event);
        return;
    }
    // Qt timers repeat until they are killed. The id is cleared before the refresh, so a request
    // made during the refresh starts a new timer and is not lost.
    killTimer(refreshTimer_);
    refreshTimer_ = 0;
    // The equalizer may have gone between the request and this event.
    if (data_)
        refreshFromEqualizer();
}

// Requests are merged: while a timer is waiting, more calls change nothing, so five resets in a
// row cause one refresh when control returns to the event loop.
void AcousticView::triggerAsyncUpdate()
{
    if (refreshTimer_ == 0)
        refreshTimer_ = startTimer(0, Qt::CoarseTimer);
}

void AcousticView::toggleSettings(bool toggle)
{
    if (settingsScrollArea_)
        settingsScrollArea_->setVisible(toggle);
    // The image shows what the next click does to the column: "forward" while the settings are
    // visible, "back" while they are hidden.
    settingsToggle_->setIcon(theme::icon(QLatin1String(toggle ? forwardImage : "back")));
}

// Follows the equalizer, and in zone mode its array too. After a release data_ is null, so notices
// that still arrive are ignored.
void AcousticView::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (!data_ || !notice.source)
        return;
    if (notice.kind == node::BaseNode::Notice::Removed) {
        // Removing a node takes everything below it along, so the removal of any ancestor counts
        // as that of the equalizer. Removals elsewhere in the document are ignored.
        if (notice.source == equalizer_ || notice.source == listenedArray_ || notice.source->isAncestorOf(equalizer_))
            releaseEqualizer();
        return;
    }
    if (notice.kind != node::BaseNode::Notice::Changed)
        return;
    if (zoneEqualizer_) {
        auto* array = dynamic_cast<LineArray*>(notice.source);
        // In zone mode only the switch between angles and lengths matters here. Comparing with the
        // remembered state avoids rebuilding the zone controls at every change of the array.
        if (array && array->verticalCoverageAngle() != zonesByAngle_) {
            zonesByAngle_ = array->verticalCoverageAngle();
            updateZoneControls();
        }
        return;
    }
    refreshSpeakerOptions();
}

// Selecting a zone elsewhere brings up its band in the panel. A zone may hold several bands, and
// the search runs upwards, so one with bands 3 and 5 selects band 3. Other nodes and a panel
// without an equalizer are ignored.
void AcousticView::selectionChanged(int kind, node::BaseNode* node)
{
    auto* zone = dynamic_cast<EqualizerZone*>(node);
    if (kind != SelectionListener::Selected || !zone || !data_)
        return;
    for (int band = 0; band < data_->peqBandCount(); ++band)
        if (zone->bands().count(band)) {
            setSelectedPEQ(band);
            return;
        }
}

// Reacts to a change of the settings, where the unit of length may be another now. Zones given by
// angle do not depend on it, and outside zone mode no lengths are shown, so both cases return at
// once.
void AcousticView::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (!zoneEqualizer_ || zonesByAngle_ || source != WorkspaceSettings::existingInstance())
        return;
    setZoneSuffixes();
    // The ranges follow the unit too, or the converted values would be clamped.
    updateZoneControls();
    const EqualizerZone* zone = zoneEqualizer_->zoneForBand(selectedBand_);
    // The lengths stay the same and are only shown in another unit. With the signals on,
    // setValue() would pass for typing and send the converted, rounded number back to the zone as
    // an edit.
    const QSignalBlocker blockStartZ(zoneStartZBox_), blockEndZ(zoneEndZBox_);
    // A band without a zone shows 0, so no value of the band selected before remains in the box.
    zoneStartZBox_->setValue(toDisplayLength(zone ? zone->startZ() : 0.0f));
    zoneEndZBox_->setValue(toDisplayLength(zone ? zone->endZ() : 0.0f));
}

} // namespace zok
