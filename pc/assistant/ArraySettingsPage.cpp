// The array-settings page: its form, the reading of its own choices, the page
// flags, where the assistant goes next and what the previews show.

#include "assistant/ArraySettingsPage.h"

#include "acoustics/Wizard.h"
#include "assistant/FormWidget.h"
#include "core/Units.h"
#include "definitions/AcousticData.h"
#include "definitions/ConnectionData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/GeometricData.h"
#include "designview/ArrayPreview.h"
#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zok {

namespace {

// A path into the Qt resources. The object names looked up in bindForm have to match those in this
// form.
constexpr char formPath[] = ":/sonoplexisUiFiles/arrayWizard/arrayWizardArraySettings.ui";
// Under the program's own style the popup of a long product list opens as a list
// below the box rather than over it.
constexpr char listPopupStyle[] = "QComboBox{combobox-popup:0;}";
// The trim limits of a new array, in millimetres.
constexpr float newArrayMaxHang = 10000.0f;
constexpr float newArrayMinTrim = 3000.0f;

} // namespace

ArraySettingsPage::ArraySettingsPage(ArrayPreview* upper, ArrayPreview* lower, AbstractLineArray* edited,
                                     QWidget* parent)
    : QWizardPage(parent)
    , upperView(upper)
    , lowerView(lower)
    , editedArray(edited)
{
    setTitle(tr("Array Settings"));
    setSubTitle(tr("Choose the type and quantity of speakers for your array."));
    // The order is fixed: bindForm needs the laid-out form, connectWidgets needs the bound
    // widgets, and initialise comes last so that the values it sets already reach the connected
    // slots.
    form = layFormInto(this, formPath);
    bindForm();
    connectWidgets();
    initialise();
}

ArraySettingsPage::~ArraySettingsPage()
{
    // A destructor's body runs before the members are destroyed, so the views are handed null
    // while the arrays and groups owned by the page still exist.
    if (upperView)
        upperView->setLineArray(nullptr);
    if (lowerView)
        lowerView->setLineArray(nullptr);
}

void ArraySettingsPage::bindForm()
{
    // The widgets are found by object name. Renaming one in the form requires the same change
    // here, and the rest of the page uses these pointers without testing them.
    w.arrayNameLineEdit = formWidget<QLineEdit>(form, "arrayNameLineEdit");
    w.flownRadioButton = formWidget<QRadioButton>(form, "flownRadioButton");
    w.groundStackRadioButton = formWidget<QRadioButton>(form, "groundStackRadioButton");
    w.topSpeakerComboBox = formWidget<QComboBox>(form, "topSpeakerComboBox");
    w.topSpeakerQuantitySpinBox = formWidget<QSpinBox>(form, "topSpeakerQuantitySpinBox");
    w.topSpeakerOpModeComboBox = formWidget<QComboBox>(form, "topSpeakerOpModeComboBox");
    w.bottomSpeakerLabel = formWidget<QLabel>(form, "bottomSpeakerLabel");
    w.bottomSpeakerComboBox = formWidget<QComboBox>(form, "bottomSpeakerComboBox");
    w.bottomSpeakerQuantitySpinBox = formWidget<QSpinBox>(form, "bottomSpeakerQuantitySpinBox");
    w.bottomSpeakerOpModeComboBox = formWidget<QComboBox>(form, "bottomSpeakerOpModeComboBox");
    w.checkBoxUseSpecifiedNumSpeakers = formWidget<QCheckBox>(form, "checkBoxUseSpecifiedNumSpeakers");
    w.comboBoxConnectionsAB = formWidget<QComboBox>(form, "comboBoxConnectionsAB");
    w.groupBoxConnections = formWidget<QGroupBox>(form, "groupBoxConnections");
    w.flyBarLabel = formWidget<QLabel>(form, "flyBarLabel");
    w.flyBarComboBox = formWidget<QComboBox>(form, "flyBarComboBox");
    w.flyBarTypebComboBox = formWidget<QComboBox>(form, "flyBarTypebComboBox");
    w.flyBarQuantitySpinBox = formWidget<QSpinBox>(form, "flyBarQuantitySpinBox");
    w.flyBarTypebQuantitySpinBox = formWidget<QSpinBox>(form, "flyBarTypebQuantitySpinBox");
    w.hangStyleLabel = formWidget<QLabel>(form, "hangStyleLabel");
    w.hangStyleComboBox = formWidget<QComboBox>(form, "hangStyleComboBox");
    w.hangStyleTypebComboBox = formWidget<QComboBox>(form, "hangStyleTypebComboBox");
    w.hangPointXLabel = formWidget<QLabel>(form, "hangPointXLabel");
    w.hangPointXSpinBox = formWidget<QDoubleSpinBox>(form, "hangPointXSpinBox");
    w.hangPointYLabel = formWidget<QLabel>(form, "hangPointYLabel");
    w.hangPointYSpinBox = formWidget<QDoubleSpinBox>(form, "hangPointYSpinBox");
    w.minTrimLabel = formWidget<QLabel>(form, "minTrimLabel");
    w.minTrimSpinBox = formWidget<QDoubleSpinBox>(form, "minTrimSpinBox");
    w.maxHangLabel = formWidget<QLabel>(form, "maxHangLabel");
    w.maxHangSpinBox = formWidget<QDoubleSpinBox>(form, "maxHangSpinBox");
    w.surfaceHeightLabel = formWidget<QLabel>(form, "surfaceHeightLabel");
    w.surfaceHeightSpinBox = formWidget<QDoubleSpinBox>(form, "surfaceHeightSpinBox");
    w.aimAngleLabel = formWidget<QLabel>(form, "aimAngleLabel");
    w.aimAngleSpinBox = formWidget<QDoubleSpinBox>(form, "aimAngleSpinBox");
    w.spaceXLabel = formWidget<QLabel>(form, "spaceXLabel");
    w.spaceXLabelDetails = formWidget<QLabel>(form, "spaceXLabelDetails");
    w.spaceXSpinBox = formWidget<QSpinBox>(form, "spaceXSpinBox");
    w.spaceYLabel = formWidget<QLabel>(form, "spaceYLabel");
    w.spaceYLabelDetails = formWidget<QLabel>(form, "spaceYLabelDetails");
    w.spaceYSpinBox = formWidget<QSpinBox>(form, "spaceYSpinBox");

    // Without keyboard tracking a box reports its value when editing ends rather than at each key.
    // Typing 12 would otherwise report 1 first and set off the slots for a quantity nobody wanted.
    for (QAbstractSpinBox* box : std::initializer_list<QAbstractSpinBox*>{
             w.topSpeakerQuantitySpinBox, w.bottomSpeakerQuantitySpinBox, w.flyBarQuantitySpinBox,
             w.flyBarTypebQuantitySpinBox, w.hangPointXSpinBox, w.hangPointYSpinBox, w.minTrimSpinBox,
             w.maxHangSpinBox, w.surfaceHeightSpinBox, w.aimAngleSpinBox, w.spaceXSpinBox, w.spaceYSpinBox})
        box->setKeyboardTracking(false);
    // The frame quantities are not offered, but the boxes stay bound and connected.
    for (QSpinBox* box : {w.flyBarQuantitySpinBox, w.flyBarTypebQuantitySpinBox}) {
        box->hide();
        box->setMaximumWidth(0);
    }
    w.surfaceHeightLabel->hide();
    w.surfaceHeightSpinBox->hide();
    // Hidden boxes keep their values, and spacing() still reads these two.
    w.spaceXSpinBox->hide();
    w.spaceYSpinBox->hide();

    // The boxes show lengths in the user's unit. Whoever reads them has to convert with
    // fromDisplayLength, as spacing() and both designs do.
    const QString length = lengthUnitSuffix();
    for (QDoubleSpinBox* box :
         {w.hangPointXSpinBox, w.hangPointYSpinBox, w.minTrimSpinBox, w.maxHangSpinBox, w.surfaceHeightSpinBox})
        box->setSuffix(length);
    w.aimAngleSpinBox->setSuffix(angleUnitSuffix());
    if (theme::themeApplied) {
        w.topSpeakerComboBox->setStyleSheet(QLatin1String(listPopupStyle));
        w.bottomSpeakerComboBox->setStyleSheet(QLatin1String(listPopupStyle));
    }
    w.flyBarTypebComboBox->setEnabled(false);
    w.hangStyleTypebComboBox->setEnabled(false);

    // A button group is exclusive by default, so checking one mounting clears the other and
    // isFlownChoice needs to look at one button only. The page is its parent and deletes it.
    mountingButtons = new QButtonGroup(this);
    mountingButtons->addButton(w.flownRadioButton);
    mountingButtons->addButton(w.groundStackRadioButton);
}

void ArraySettingsPage::connectWidgets()
{
    // These signals can have several overloads under one name, so the wanted argument type has to
    // be picked out before connect can take the address.
    const auto intChanged = qOverload<int>(&QSpinBox::valueChanged);
    const auto doubleChanged = qOverload<double>(&QDoubleSpinBox::valueChanged);
    const auto indexChanged = qOverload<int>(&QComboBox::currentIndexChanged);
    // buttonClicked reports clicks but not setChecked, so code that changes the mounting itself
    // has to do the follow-up work itself.
    connect(mountingButtons, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
            &ArraySettingsPage::updateFlownGroundStackButtonGroup);
    connect(w.topSpeakerComboBox, indexChanged, this, &ArraySettingsPage::updateSpeakerAValue);
    connect(w.topSpeakerQuantitySpinBox, intChanged, this, &ArraySettingsPage::updateSpeakerAQuantityValue);
    // Minimum trim can never pass maximum hang.
    connect(w.minTrimSpinBox, doubleChanged, this, &ArraySettingsPage::updateMaxHangLowerBound);
    // Moving a bound can also move the value of the other box, because a spin box clamps its value
    // to its range. Its own valueChanged slots then run as well.
    connect(w.maxHangSpinBox, doubleChanged, this, &ArraySettingsPage::updateMinTrimUpperBound);
    connect(w.arrayNameLineEdit, &QLineEdit::textChanged, this, &ArraySettingsPage::updateArrayName);
    connect(w.topSpeakerOpModeComboBox, indexChanged, this, &ArraySettingsPage::updateSpeakerAOpModeValue);
    connect(w.bottomSpeakerComboBox, indexChanged, this, &ArraySettingsPage::updateSpeakerBValue);
    connect(w.bottomSpeakerQuantitySpinBox, intChanged, this, &ArraySettingsPage::updateSpeakerBQuantityValue);
    connect(w.bottomSpeakerOpModeComboBox, indexChanged, this, &ArraySettingsPage::updateSpeakerBOpModeValue);
    connect(w.checkBoxUseSpecifiedNumSpeakers, &QCheckBox::stateChanged, this,
            &ArraySettingsPage::updateUseSpecifiedNumSpeakers);
    connect(w.comboBoxConnectionsAB, indexChanged, this, &ArraySettingsPage::updateConnectionAB);
    connect(w.flyBarComboBox, indexChanged, this, &ArraySettingsPage::updateFlyBarValue);
    // Both frame boxes share one slot, as do both hang style boxes, so a change on either side
    // takes the same path.
    connect(w.flyBarTypebComboBox, indexChanged, this, &ArraySettingsPage::updateFlyBarValue);
    connect(w.flyBarQuantitySpinBox, intChanged, this, &ArraySettingsPage::updateFlyBarQuantityValue);
    connect(w.flyBarTypebQuantitySpinBox, intChanged, this, &ArraySettingsPage::updateFlyBarQuantityValue);
    connect(w.hangStyleComboBox, indexChanged, this, &ArraySettingsPage::updateHangStyleValue);
    connect(w.hangStyleTypebComboBox, indexChanged, this, &ArraySettingsPage::updateHangStyleValue);
    connect(w.hangPointXSpinBox, doubleChanged, this, &ArraySettingsPage::updateHangPointXValue);
    connect(w.hangPointYSpinBox, doubleChanged, this, &ArraySettingsPage::updateHangPointYValue);
    // Each trim box is connected twice. Qt calls slots in the order of connection, so the bound of
    // the other box is up to date before this one runs.
    connect(w.minTrimSpinBox, doubleChanged, this, &ArraySettingsPage::updateMinTrimValue);
    connect(w.maxHangSpinBox, doubleChanged, this, &ArraySettingsPage::updateMaxHangValue);
    connect(w.surfaceHeightSpinBox, doubleChanged, this, &ArraySettingsPage::updateDoubleValue);
    connect(w.aimAngleSpinBox, doubleChanged, this, &ArraySettingsPage::updateAimAngleValue);
    connect(w.spaceXSpinBox, intChanged, this, &ArraySettingsPage::updateSpaceXValue);
    connect(w.spaceYSpinBox, intChanged, this, &ArraySettingsPage::updateSpaceYValue);
}

void ArraySettingsPage::initialise()
{
    // An edited array supplies its own values, so the starting limits below apply to a new array
    // only.
    if (editedArray) {
        initialiseFromEditedArray();
        return;
    }
    updateSpeakerAList(nullptr);
    // Whole display units, so that feet start at 10 and 33 rather than at the exact
    // conversions.
    const double highest = std::ceil(toDisplayLength(newArrayMaxHang));
    const double lowest = std::ceil(toDisplayLength(newArrayMinTrim));
    // A spin box clamps a value to the range in force, so each box gets its bound before its
    // value. In feet the trim box is limited to 33 and then set to 10, and the hang box gets 10 as
    // its minimum and then 33.
    w.minTrimSpinBox->setMaximum(highest);
    w.minTrimSpinBox->setValue(lowest);
    w.maxHangSpinBox->setMinimum(lowest);
    w.maxHangSpinBox->setValue(highest);
    triggerAsyncUpdate(0, 0);
}

bool ArraySettingsPage::isFlownChoice() const
{
    return w.flownRadioButton->isChecked();
}

QString ArraySettingsPage::selectedProductA() const
{
    // An empty string stands for no choice, here and for the second type, so callers need not
    // handle a null definition.
    const ZokDefinitionFile* product = currentDefinition(w.topSpeakerComboBox);
    return product ? product->ident : QString();
}

QString ArraySettingsPage::selectedProductB() const
{
    const ZokDefinitionFile* product = currentDefinition(w.bottomSpeakerComboBox);
    return product ? product->ident : QString();
}

ArrayStackDescription ArraySettingsPage::stackDescription() const
{
    ArrayStackDescription stack;
    const ZokDefinitionFile* a = currentDefinition(w.topSpeakerComboBox);
    // Without a first type the description stays empty, whatever the second box holds. isComplete
    // relies on this when it tests the upper product.
    if (!a)
        return stack;
    const ZokDefinitionFile* b = currentDefinition(w.bottomSpeakerComboBox);
    const ZokDefinitionFile* frameA = currentDefinition(w.flyBarComboBox);
    const ZokDefinitionFile* frameB = currentDefinition(w.flyBarTypebComboBox);
    const auto identOf = [](const ZokDefinitionFile* definition) { return definition ? definition->ident : QString(); };
    const int quantityB = w.bottomSpeakerQuantitySpinBox->value();

    bool bAbove = false;
    // The order is worked out only when the second type has modules. With a quantity of 0 it is
    // still described, as the lower type, so its product remains known.
    if (b && quantityB >= 1) {
        const bool flown = isFlownChoice();
        const DefinitionLibrary* library = DefinitionLibrary::instance();
        DefinitionLibrary::IdentSet belowA, aboveA;
        // The two lists are asked with different hang modes: what goes below the first type with
        // that type's own inversion, what goes above it with the second type's.
        library->acousticConnections(a->ident, belowA, flown, getCurrentHangMode(false).invert_speakers);
        const bool invertB = getCurrentHangMode(true).invert_speakers;
        library->acousticListing(a->ident, aboveA, flown, invertB, invertB);
        // The second type goes on top only if it cannot hang below the first and can stand above
        // it. If both or neither are possible, the first chosen type stays on top.
        bAbove = belowA.count(b->ident) == 0 && aboveA.count(b->ident) != 0;
    }

    // The second definition is read only when typeB is true. The first call passes bAbove, which
    // can be true only if there is a second type, and the second call is guarded by its own test.
    const auto side = [&](bool typeB, QString& product, QString& mode, int& quantity, QString& frame,
                          QString& hangStyle) {
        product = typeB ? b->ident : a->ident;
        mode = (typeB ? w.bottomSpeakerOpModeComboBox : w.topSpeakerOpModeComboBox)->currentText();
        quantity = typeB ? quantityB : w.topSpeakerQuantitySpinBox->value();
        frame = identOf(typeB ? frameB : frameA);
        hangStyle = hangStyleBox(typeB)->currentText();
    };
    // With eight modules of the first type and two of the second placed above, the upper part gets
    // the second product with 2 and the lower part the first product with 8. Mode, frame and hang
    // style move along with their type.
    side(bAbove, stack.upperProduct, stack.upperOperatingMode, stack.upperQuantity, stack.upperFlybar,
         stack.upperHangStyle);
    if (b)
        side(!bAbove, stack.lowerProduct, stack.lowerOperatingMode, stack.lowerQuantity, stack.lowerFlybar,
             stack.lowerHangStyle);
    return stack;
}

AbstractLineArray::Spacing ArraySettingsPage::spacing() const
{
    const ZokDefinitionFile* a = currentDefinition(w.topSpeakerComboBox);
    // Without a chosen product there is no module height to divide by, and all three values are
    // zero.
    if (!a)
        return {0, 0, 0};
    const double maxHang = fromDisplayLength(float(w.maxHangSpinBox->value()));
    // A flown array has the room between minimum trim and maximum hang; a stacked one is measured
    // against the maximum alone.
    const double available =
        isFlownChoice() ? maxHang - fromDisplayLength(float(w.minTrimSpinBox->value())) : maxHang;
    const std::vector<Point3D> corners = boxCorners(*a);
    const double height = corners.empty() ? 0.0 : cornerExtentZ(corners);
    // A product without a box, or a flat one, fits any number of times: one module is
    // what a division by its height would not tell.
    int modules = 1;
    // With limits of 3000 and 10000 and a module height of 400, 7000 / 400 is 17.5, which gives
    // 17. The lower clamp keeps one module when the room is too small or negative, and the upper
    // one keeps the result within int, since converting a larger double is undefined.
    if (height > 0.0 && std::isfinite(height))
        modules = int(std::clamp(std::trunc(available / height), 1.0, double(std::numeric_limits<int>::max())));
    return {w.spaceXSpinBox->value(), w.spaceYSpinBox->value(), modules};
}

bool ArraySettingsPage::standsInColumns(const ZokDefinitionFile* definition, bool flown)
{
    // An empty choice or a product without connection data cannot stand in columns, so callers may
    // pass null.
    if (!definition || !definition->connectionData)
        return false;
    // Column connections are kept separately for hanging and stacking, so the same product can
    // give a different answer when the mounting changes.
    const ColumnConnectionMap& columns =
        flown ? definition->connectionData->columnsTopDown : definition->connectionData->columnsGroundUp;
    return !columns.empty();
}

bool ArraySettingsPage::isColumnCapable() const
{
    const bool flown = isFlownChoice();
    const ZokDefinitionFile* a = currentDefinition(w.flyBarComboBox);
    // A chosen frame answers for its side, and the speaker is asked only when there is none. One
    // capable side is enough.
    if (!a)
        a = currentDefinition(w.topSpeakerComboBox);
    const ZokDefinitionFile* b = currentDefinition(w.flyBarTypebComboBox);
    if (!b)
        b = currentDefinition(w.bottomSpeakerComboBox);
    return standsInColumns(a, flown) || standsInColumns(b, flown);
}

bool ArraySettingsPage::hasSubwoofer() const
{
    const auto isSubwoofer = [](const ZokDefinitionFile* product) {
        return product && product->acousticData && product->acousticData->type == AcousticType::Subwoofer;
    };
    // The second type counts only when it has modules, while the first counts whatever its
    // quantity is.
    return isSubwoofer(currentDefinition(w.topSpeakerComboBox))
           || (w.bottomSpeakerQuantitySpinBox->value() >= 1
               && isSubwoofer(currentDefinition(w.bottomSpeakerComboBox)));
}

bool ArraySettingsPage::hasAssignedModules() const
{
    // A new array has no edited one behind it and therefore no assigned modules.
    return editedArray && editedArray->hasNetworkBinding();
}

bool ArraySettingsPage::isComplete() const
{
    return !stackDescription().upperProduct.isEmpty();
}

int ArraySettingsPage::nextId() const
{
    // -1 tells the wizard that no page follows, which makes this the final page. Columns are
    // tested first, because the tests below depend on the line design's working array.
    if (isColumnCapable()) {
        // An array bound to the network ends here, and buildColumnDesign then goes on from a copy
        // of the edited group where it can.
        if (hasAssignedModules())
            return -1;
        return hasSubwoofer() ? SubwooferLayoutsPage : ColumnsPage;
    }
    // A stacked line array has no further page, and neither has a design that has not been built
    // yet.
    if (!workingArray_ || workingArray_->isGroundStacked())
        return -1;
    const ArrayStackDescription stack = stackDescription();
    // With a subwoofer in the array, the goals page follows only if the lower type has modules and
    // is a generator product; the upper type is not asked.
    if (hasSubwoofer())
        return stack.lowerQuantity >= 1 && isGeneratorProduct(stack.lowerProduct) ? CoverageGoalsPage : -1;
    // This product has a page of its own and is tested before the general question, so it goes
    // there whatever isGeneratorProduct would say.
    if (stack.upperProduct == QLatin1String(qk5Product))
        return Qk5Page;
    return isGeneratorProduct(stack.upperProduct) ? CoverageGoalsPage : -1;
}

void ArraySettingsPage::handleAsyncUpdate()
{
    updateLineArray();
}

void ArraySettingsPage::showEvent(QShowEvent* event)
{
    QWizardPage::showEvent(event);
    // The page can be built without previews, and it changes nothing here unless both are present.
    if (!upperView || !lowerView)
        return;
    if (isColumnCapable()) {
        const ArrayStackDescription stack = stackDescription();
        upperView->setLineArrayGroup(upperPreviewGroup_.get());
        // A preview is shown only for a type that has a product and at least one module.
        upperView->setPreviewVisible(stack.upperQuantity >= 1 && !stack.upperProduct.isEmpty());
        lowerView->setPreviewVisible(stack.lowerQuantity >= 1 && !stack.lowerProduct.isEmpty());
    } else {
        // A line design shows both types in one array, so the upper view is enough and the lower
        // one is hidden.
        upperView->setLineArray(workingArray_.get());
        upperView->setPreviewVisible(true);
        lowerView->setPreviewVisible(false);
    }
}

void ArraySettingsPage::hideEvent(QHideEvent* event)
{
    QWizardPage::hideEvent(event);
    // Leaves the views with the upper one visible and the lower one hidden, whichever design was
    // shown. The two are tested separately, since either may be missing.
    if (upperView)
        upperView->setPreviewVisible(true);
    if (lowerView)
        lowerView->setPreviewVisible(false);
}

} // namespace zok
