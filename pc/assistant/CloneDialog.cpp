/*
 * Fills a form loaded at run time with the place and aim a clone would get, and reads the user's
 * choice back from it. The widgets are looked up by name at each use, and a missing one is
 * skipped. The radio buttons hold the mode: radioButtonClicked refills the boxes from the stored
 * source whenever one is clicked, and position, aim and the mirror queries interpret the boxes by
 * the same buttons. Lengths and angles are converted to display units on the way in and back on
 * the way out.
 */
#include "assistant/CloneDialog.h"

#include "core/Units.h"
#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

namespace zok {

namespace {

// In the order x, y, z, which the value arrays in radioButtonClicked and position rely on.
const char* const positionBoxes[] = {"doubleSpinBoxX", "doubleSpinBoxY", "doubleSpinBoxZ"};
const char* const offsetWidgets[] = {"labelX", "labelY", "labelZ", "labelAim", "doubleSpinBoxX", "doubleSpinBoxY",
                                     "doubleSpinBoxZ", "doubleSpinBoxAim"};

// Accepts a null form, so the getters still work when loading failed.
template <class Widget>
Widget* child(const QDialog* form, const char* name)
{
    return form ? form->findChild<Widget*>(QLatin1String(name)) : nullptr;
}

} // namespace

CloneDialog::CloneDialog(const QString& name, const Point3D& sourcePosition, float sourceAim)
    : form_(qobject_cast<QDialog*>(loadForm(QLatin1String(formPath), nullptr)))
    , source_(sourcePosition)
    , sourceAim_(sourceAim)
{
    if (!form_)
        return;
    form_->setWindowTitle(form_->windowTitle() + QStringLiteral(" - ") + name);
    form_->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    prepareDialogWindow(form_.get(), theme::isDark);
    if (auto* edit = child<QLineEdit>(form_.get(), "lineEditName"))
        edit->setText(name);
    if (auto* link = child<QWidget>(form_.get(), "checkBoxLink"))
        link->hide();
    // Both groups share one slot, which ignores the id and reads the buttons themselves.
    for (const char* group : {"cloneTypeButtonGroup", "mirrorTypeButtonGroup"})
        if (auto* buttons = child<QButtonGroup>(form_.get(), group))
            connect(buttons, &QButtonGroup::idClicked, this, &CloneDialog::radioButtonClicked);
    // No button has been clicked yet, so this first call fills the boxes for the form's initial
    // choice.
    radioButtonClicked(0);
}

// Defined here, where QDialog is complete, as the unique_ptr needs for deleting the form.
CloneDialog::~CloneDialog() = default;

bool CloneDialog::isChecked(const char* radio) const
{
    const auto* button = child<QRadioButton>(form_.get(), radio);
    return button && button->isChecked();
}

// Refills the boxes from the source and not from their present content, so a click discards
// numbers typed before it and repeated switching cannot add up errors.
void CloneDialog::radioButtonClicked(int)
{
    if (!form_)
        return;
    const QString lengthSuffix = lengthUnitSuffix();
    for (const char* box : positionBoxes)
        if (auto* spin = child<QDoubleSpinBox>(form_.get(), box))
            spin->setSuffix(lengthSuffix);
    if (auto* aim = child<QDoubleSpinBox>(form_.get(), "doubleSpinBoxAim"))
        aim->setSuffix(angleUnitSuffix());

    // Offset mode starts from zero, since the boxes then hold a distance from the source and no
    // longer a place.
    const bool offset = isChecked("radioOffset");
    Point3D shown = source_;
    float aim = sourceAim_;
    if (offset) {
        shown = Point3D(0.0f, 0.0f, 0.0f);
        aim = 0.0f;
    } else if (isChecked("radioXAxis")) {
        shown.y = -shown.y;
        // Mirroring about X flips the sine and mirroring about Y the cosine; atan2 brings the
        // angle back into -180 to 180 degrees. An aim of 30 degrees becomes -30 about X and 150
        // about Y.
        aim = std::atan2(-std::sin(aim), std::cos(aim));
    } else {
        shown.x = -shown.x;
        aim = std::atan2(std::sin(aim), -std::cos(aim));
    }
    const float values[] = {shown.x, shown.y, shown.z};
    for (int i = 0; i < 3; ++i)
        if (auto* spin = child<QDoubleSpinBox>(form_.get(), positionBoxes[i]))
            spin->setValue(double(toDisplayLength(values[i])));
    if (auto* spin = child<QDoubleSpinBox>(form_.get(), "doubleSpinBoxAim"))
        spin->setValue(double(toDisplayAngle(aim)));

    // Mirrored values follow from the source, so they are shown but cannot be edited; the axis
    // choice in turn means nothing for an offset.
    for (const char* name : offsetWidgets)
        if (auto* widget = child<QWidget>(form_.get(), name))
            widget->setEnabled(offset);
    for (const char* name : {"radioXAxis", "radioYAxis"})
        if (auto* widget = child<QWidget>(form_.get(), name))
            widget->setEnabled(!offset);
}

// With an offset the boxes hold a difference: a source at x = 1000 mm and an entry worth 500 mm
// give 1500 mm. A mirrored place is read as shown, with the rounding of the spin boxes.
Point3D CloneDialog::position() const
{
    float values[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 3; ++i)
        if (const auto* spin = child<QDoubleSpinBox>(form_.get(), positionBoxes[i]))
            values[i] = fromDisplayLength(float(spin->value()));
    Point3D result(values[0], values[1], values[2]);
    if (isChecked("radioOffset"))
        result = result + source_;
    return result;
}

QString CloneDialog::name() const
{
    const auto* edit = child<QLineEdit>(form_.get(), "lineEditName");
    return edit ? edit->text() : QString();
}

// Mirrored about the X axis, which changes the sign of y. The axis button may stay checked in
// offset mode, so the mirror button is asked as well.
bool CloneDialog::isMirrorX() const
{
    return isChecked("radioMirror") && isChecked("radioXAxis");
}

bool CloneDialog::isMirrorY() const
{
    return isChecked("radioMirror") && isChecked("radioYAxis");
}

// Unlike in position, nothing of the source is added to the entry; its aim is returned only when
// the box is missing.
float CloneDialog::aim() const
{
    const auto* spin = child<QDoubleSpinBox>(form_.get(), "doubleSpinBoxAim");
    return spin ? fromDisplayAngle(float(spin->value())) : sourceAim_;
}

// The hidden box keeps its value, so aim still returns what radioButtonClicked put there.
void CloneDialog::hideAim()
{
    for (const char* name : {"labelAim", "doubleSpinBoxAim"})
        if (auto* widget = child<QWidget>(form_.get(), name))
            widget->hide();
}

} // namespace zok
