#include "service/dialogs/ArrayOrientationDialog.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DanteManager.h"
#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"
#include "model/AbstractLineArray.h"
#include "model/LineArrayGroup.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QTimerEvent>

#include <algorithm>
#include <array>
#include <memory>

namespace zok {

namespace {

const QString orientationFormPath =
    QStringLiteral(":/sonoplexisUiFiles/dialogs/recognizedArrayDialog/arrayOrientationDialog.ui");
constexpr int blinkIntervalMs = 500;
constexpr int firstWidth = 340;
constexpr int firstHeight = 20;
constexpr int sectionGap = 10;
constexpr int rearFacing = 180;

// The angle of the first cell of the first column, 0 without one; whether it
// holds a module.
bool firstCellAngle(const SelfRecognizedArray& array, int& angle)
{
    angle = 0;
    return array.moduleAt(0, 0, 0, angle) != nullptr;
}

// The option keeps the module's name as it came from the network; its text shows
// it with an ampersand as an ampersand rather than as a shortcut mark.
const char* const moduleNameProperty = "moduleName";

void showModuleName(QRadioButton* option, const QString& name)
{
    option->setProperty(moduleNameProperty, name);
    option->setText(QString(name).replace(QLatin1Char('&'), QLatin1String("&&")));
}

void setShown(std::initializer_list<QWidget*> widgets, bool shown)
{
    for (QWidget* widget : widgets)
        widget->setVisible(shown);
}

} // namespace

ArrayOrientationDialog::ArrayOrientationDialog(QWidget* parent, const SelfRecognizedArray& recognised)
    : QObject(parent)
    , array(recognised)
{
    dialog = qobject_cast<QDialog*>(loadForm(orientationFormPath, parent));
    if (!dialog)
        dialog = new QDialog(parent);
    prepareDialogWindow(dialog, theme::darkTitleBar);
    buttonBox = child<QDialogButtonBox>("buttonBox");
    labelOrientation = child<QLabel>("labelOrientation");
    radioGroundStack = child<QRadioButton>("radioGroundStack");
    radioFlown = child<QRadioButton>("radioFlown");
    labelSelectLeft = child<QLabel>("labelSelectLeft");
    radioOption1 = child<QRadioButton>("radioOption1");
    radioOption2 = child<QRadioButton>("radioOption2");
    radioOption3 = child<QRadioButton>("radioOption3");
    radioOption4 = child<QRadioButton>("radioOption4");
    labelOrientationDetails = child<QLabel>("labelOrientationDetails");
    radioModulesRight = child<QRadioButton>("radioModulesRight");
    radioModulesBehind = child<QRadioButton>("radioModulesBehind");
    layoutOrientation = dialog->findChild<QLayout*>(QStringLiteral("layoutOrientation"));
    layoutOrientationDetails = dialog->findChild<QLayout*>(QStringLiteral("layoutOrientationDetails"));
    buttonGroupOrientation = child<QButtonGroup>("buttonGroupOrientation");
    buttonGroupHouseLeft = child<QButtonGroup>("buttonGroupHouseLeft");
    buttonGroupOrientationDetails = child<QButtonGroup>("buttonGroupOrientationDetails");
    // A form without its groups still keeps the choices exclusive.
    if (buttonGroupOrientation->buttons().isEmpty())
        for (QRadioButton* radio : {radioGroundStack, radioFlown})
            buttonGroupOrientation->addButton(radio);
    if (buttonGroupHouseLeft->buttons().isEmpty())
        for (QRadioButton* radio : {radioOption1, radioOption2, radioOption3, radioOption4})
            buttonGroupHouseLeft->addButton(radio);
    if (buttonGroupOrientationDetails->buttons().isEmpty())
        for (QRadioButton* radio : {radioModulesRight, radioModulesBehind})
            buttonGroupOrientationDetails->addButton(radio);
    connect(buttonGroupOrientation, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
            &ArrayOrientationDialog::buttonClicked);
    connect(buttonGroupHouseLeft, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
            &ArrayOrientationDialog::buttonClicked);

    if (array.isFlipped())
        radioGroundStack->setChecked(true);
    else
        radioFlown->setChecked(true);
    updateUI();
    startTimer(blinkIntervalMs, Qt::CoarseTimer);
}

ArrayOrientationDialog::~ArrayOrientationDialog()
{
    if (!blinkingDevice.isEmpty())
        switchIdentify(blinkingDevice, false);
    delete dialog;
}

template <class Widget>
Widget* ArrayOrientationDialog::child(const char* name) const
{
    Widget* found = dialog->findChild<Widget*>(QLatin1String(name));
    if (!found) {
        found = new Widget(dialog);
        found->setObjectName(QLatin1String(name));
    }
    return found;
}

QString ArrayOrientationDialog::referenceModule(const SelfRecognizedArray& candidate)
{
    const SelfRecognizedArray::Grid& grid = candidate.grid();
    if (grid.empty())
        return {};
    const SelfRecognizedArray::Slice& outer = grid.front();
    const std::size_t cells = outer.empty() ? 0 : outer.front().size();
    for (const SelfRecognizedArray::Column& column : outer) {
        for (std::size_t cell = 0; cell < cells && cell < column.size(); ++cell) {
            if (const DanteDevice* module = column[cell].device())
                return module->name();
        }
    }
    return {};
}

void ArrayOrientationDialog::updateUI()
{
    if (array.buildsGroup(!array.isFlipped()))
        updateHouseLeftOptions();
    else
        updateKestorOptions();
    // Worded once the choice is settled: the options may have taken ground stack.
    labelSelectLeft->setText(
        radioGroundStack->isChecked()
            ? tr("Select the bottom(-z), front(+x), house-left(-y) module (identify light will flash)")
            : tr("Select the top(+z), front(+x), house-left(-y) module (identify light will flash)"));
}

void ArrayOrientationDialog::updateHouseLeftOptions()
{
    const SelfRecognizedArray base = array.isFlipped() ? array.flipped() : array;
    std::array<SelfRecognizedArray, 4> candidates = {base, base.rotated90(), base.rotated180(), base.rotated270()};
    std::array<bool, 4> isGroup = {};
    bool anyGroup = false;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::unique_ptr<AbstractLineArray> design(candidates[i].createLineArray());
        isGroup[i] = dynamic_cast<LineArrayGroup*>(design.get()) != nullptr;
        anyGroup = anyGroup || isGroup[i];
    }
    const std::size_t outer = array.grid().size();
    const std::size_t cols = outer ? array.grid().front().size() : 0;
    if ((outer > 1 && cols > 1) || !anyGroup) {
        setShown({labelOrientation, radioGroundStack, radioFlown}, false);
        if (layoutOrientation)
            layoutOrientation->setContentsMargins(0, 0, 0, 0);
        radioGroundStack->setChecked(true);
    } else {
        setShown({labelOrientation, radioGroundStack, radioFlown}, true);
        if (layoutOrientation)
            layoutOrientation->setContentsMargins(0, 0, 0, sectionGap);
    }
    if (radioGroundStack->isChecked())
        for (SelfRecognizedArray& candidate : candidates)
            candidate = candidate.flipped();

    std::array<QString, 4> labels;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        labels[i] = radioFlown->isChecked() && !isGroup[i] ? QString() : referenceModule(candidates[i]);
    const std::array<QRadioButton*, 4> options = {radioOption1, radioOption2, radioOption3, radioOption4};
    if (!labels[0].isEmpty()) {
        showModuleName(radioOption1, labels[0]);
        radioOption1->show();
        radioOption1->setChecked(true);
    } else {
        radioOption2->setChecked(true);
        radioOption1->hide();
    }
    for (std::size_t i = 1; i < options.size(); ++i) {
        bool repeated = labels[i].isEmpty();
        for (std::size_t earlier = 0; earlier < i && !repeated; ++earlier)
            repeated = labels[i] == labels[earlier];
        if (repeated) {
            // Its choice moves on to the next option, the last one back to the first.
            if (options[i]->isChecked())
                options[(i + 1) % options.size()]->setChecked(true);
            options[i]->hide();
        } else {
            showModuleName(options[i], labels[i]);
            options[i]->show();
        }
    }
    if (outer == 1 && cols == 1) {
        labelSelectLeft->hide();
        for (QRadioButton* option : options)
            option->hide();
    } else {
        labelSelectLeft->show();
    }
    hideOrientationDetails();
    if (firstLayout) {
        // As small as the layout allows: the wrapped instruction needs its height
        // at this width, which the form's minimum size alone does not give.
        dialog->resize(firstWidth, std::max(firstHeight, dialog->heightForWidth(firstWidth)));
        firstLayout = false;
    }
}

void ArrayOrientationDialog::updateKestorOptions()
{
    if (!array.isKestor())
        return;
    bool hasFlipped = false;
    bool hasUnflipped = false;
    bool has0 = false;
    bool has180 = false;
    for (const SelfRecognizedArray& candidate : array.candidates()) {
        (candidate.isFlipped() ? hasFlipped : hasUnflipped) = true;
        int angle = 0;
        if (firstCellAngle(candidate, angle)) {
            has0 = has0 || angle == 0;
            has180 = has180 || angle == rearFacing;
        }
    }
    setShown({labelOrientation, radioGroundStack, radioFlown}, hasFlipped && hasUnflipped);
    setShown({labelSelectLeft, radioOption1, radioOption2, radioOption3, radioOption4}, false);
    showOrientationDetails(hasUnflipped, hasFlipped, has0, has180);
}

void ArrayOrientationDialog::hideOrientationDetails()
{
    if (layoutOrientationDetails)
        layoutOrientationDetails->setContentsMargins(0, 0, 0, 0);
    setShown({labelOrientationDetails, radioModulesRight, radioModulesBehind}, false);
}

void ArrayOrientationDialog::showOrientationDetails(bool hasUnflipped, bool hasFlipped, bool has0, bool has180)
{
    if (!array.isSubwooferArray() || !has0 || !has180) {
        hideOrientationDetails();
        return;
    }
    if (layoutOrientationDetails)
        layoutOrientationDetails->setContentsMargins(0, 0, 0, sectionGap);
    labelOrientationDetails->show();
    if (hasFlipped && (!hasUnflipped || radioGroundStack->isChecked())) {
        radioModulesRight->setText(tr("Bottom module is forward facing"));
        radioModulesBehind->setText(tr("Bottom module is rear facing"));
    } else {
        radioModulesRight->setText(tr("Top module is forward facing"));
        radioModulesBehind->setText(tr("Top module is rear facing"));
    }
    setShown({radioModulesRight, radioModulesBehind}, true);
}

void ArrayOrientationDialog::accept()
{
    dialog->accept();
}

void ArrayOrientationDialog::buttonClicked(QAbstractButton* button)
{
    if (buttonGroupHouseLeft->buttons().contains(button))
        hideOrientationDetails();
    else
        updateUI();
}

void ArrayOrientationDialog::switchIdentify(const QString& name, bool on)
{
    DanteManager* manager = DanteManager::existingInstance();
    DanteDevice* device = manager ? manager->getDevice(name) : nullptr;
    if (device && device->specifics())
        device->specifics()->identify(on);
}

void ArrayOrientationDialog::timerEvent(QTimerEvent*)
{
    const QAbstractButton* checked = buttonGroupHouseLeft->checkedButton();
    if (!checked)
        return;
    const QString name = checked->property(moduleNameProperty).toString();
    if (!blinkingDevice.isEmpty() && blinkingDevice != name)
        switchIdentify(blinkingDevice, false);
    blinkingDevice = name;
    DanteManager* manager = DanteManager::existingInstance();
    if (DanteDevice* device = manager ? manager->getDevice(name) : nullptr) {
        if (device->specifics())
            device->specifics()->identify(blinkPhase);
        blinkPhase = !blinkPhase;
    }
}

SelfRecognizedArray ArrayOrientationDialog::orientedArray() const
{
    SelfRecognizedArray result = array;
    if (result.isKestor()) {
        if (!radioGroundStack->isHidden() && radioGroundStack->isChecked() && !result.isFlipped()) {
            for (const SelfRecognizedArray& candidate : result.candidates()) {
                if (candidate.isFlipped()) {
                    result = candidate;
                    break;
                }
            }
        }
        if (!radioModulesRight->isHidden() && result.isSubwooferArray()) {
            const int target = radioModulesRight->isChecked() ? 0 : rearFacing;
            int angle = 0;
            firstCellAngle(result, angle);
            if (angle != target)
                result = result.rotated180();
        }
        return result;
    }
    if (radioGroundStack->isChecked() != result.isFlipped())
        result = result.flipped();
    if (radioOption2->isChecked())
        result = result.rotated90();
    else if (radioOption3->isChecked())
        result = result.rotated180();
    else if (radioOption4->isChecked())
        result = result.rotated270();
    return result;
}

} // namespace zok
