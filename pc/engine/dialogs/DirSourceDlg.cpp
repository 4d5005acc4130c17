/*
 * Edits the place, aim, rotation and size of an acoustic source. Load turns the caller's values
 * into metres and degrees, ShowStored scales the lengths to the display unit, and DoDataExchange
 * moves them to and from the fields. The lengths exist twice: the metres are the base for a change
 * of unit, while the shown values are what the fields hold and what Store converts back. Load has
 * to run before the dialog is shown, because the first show event fills the controls through
 * OnInitDialog.
 */
#include "engine/dialogs/DirSourceDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

namespace {

constexpr double inchesPerMetre = 39.37008;
constexpr double feetPerMetre = 3.28084;
constexpr double largestLength = 10000.0;
constexpr double fullTurn = 360.0;
constexpr double quarterTurn = 90.0;
constexpr double halfTurn = 180.0;
constexpr double degreesPerRadian = 180.0 / M_PI;

// The source types the dialog tells apart: sized as a piston or as a rectangle,
// aimed without a size of their own, or neither.
enum SourceKind { pistonSource = 1, rectangleSource = 2, unsizedSource = 3, groupSource = 5, facetSource = 6,
    balloonSource = 8 };

// Indexed by units: 0, 1 and 2, in the order UnitFactor uses.
const char* const unitNames[] = {"m", "in.", "ft"};

// Qt makes auto-exclusive radio buttons under one parent a single group, which would tie the unit
// buttons to the shape buttons; SetUnits and SetSourceType keep each set consistent instead.
QRadioButton* Choice(EngineDialog& dialog, int control, const QString& text, int row, int column)
{
    auto* button = dialog.Make<QRadioButton>(control, row, column);
    button->setText(text);
    // The dialog decides which one is checked; none may be.
    button->setAutoExclusive(false);
    return button;
}

}

CDirSourceDlg::CDirSourceDlg(QWidget* parent)
    : EngineDialog(templateId, parent)
{
    setWindowTitle(tr("Source"));
    const char* const axes[] = {"X", "Y", "Z"};
    const int axisControls[] = {idX, idY, idZ};
    for (int i = 0; i < 3; ++i) {
        Label(tr(axes[i]), i, 0);
        Make<QLineEdit>(axisControls[i], i, 1);
        Make<QLabel>(unitLabels[i], i, 2);
    }
    Label(tr("Azimuth (deg)"), 3, 0);
    Make<QLineEdit>(idAzimuth, 3, 1);
    Label(tr("Elevation (deg)"), 4, 0);
    Make<QLineEdit>(idElevation, 4, 1);
    Label(tr("Rotation (deg)"), 5, 0);
    Make<QLineEdit>(idRotation, 5, 1);
    const char* const sizes[] = {"Diameter", "Width", "Height"};
    const int sizeLabels[] = {6003, 6004, 6005};
    const int sizeControls[] = {idDiameter, idWidth, idHeight};
    for (int i = 0; i < 3; ++i) {
        Make<QLabel>(sizeLabels[i], 6 + i, 0)->setText(tr(sizes[i]));
        Make<QLineEdit>(sizeControls[i], 6 + i, 1);
        Make<QLabel>(unitLabels[3 + i], 6 + i, 2);
    }
    Make<QLabel>(6006, 9, 0)->setText(tr("Shape"));
    Choice(*this, idPiston, tr("Piston"), 9, 1);
    Make<QLabel>(6007, 10, 0);
    Choice(*this, idRectangle, tr("Rectangle"), 10, 1);
    // Where the shape's label is: a balloon shows its interpolation there instead.
    Make<QLabel>(6008, 9, 0)->setText(tr("Interpolation"));
    Item(6008)->hide();
    Choice(*this, idMetres, tr("m"), 11, 0);
    Choice(*this, idInches, tr("in."), 11, 1);
    Choice(*this, idFeet, tr("ft"), 11, 2);
    Label(tr("Formula"), 12, 0);
    Make<QLineEdit>(idDescription, 12, 1, 1, 2);
    OkCancel(13);

    // A field that loses focus has its value stored in metres, so that a later change of unit
    // starts from it. Input that UpdateData refuses leaves the stored lengths as they were.
    for (int control : {idX, idY, idZ, idWidth, idHeight, idDiameter, idDescription}) {
        OnKillFocus(control, [this] {
            if (!UpdateData(true))
                return;
            if (sourceType == rectangleSource)
                shownDiameter = 2.0 * std::sqrt(2.0 * shownWidth * shownHeight / M_PI);
            StoreShown();
            UpdateData(false);
        });
    }
    OnClicked(idMetres, [this] { SetUnits(0); });
    OnClicked(idInches, [this] { SetUnits(1); });
    OnClicked(idFeet, [this] { SetUnits(2); });
    OnClicked(idPiston, [this] { SetSourceType(pistonSource); });
    OnClicked(idRectangle, [this] { SetSourceType(rectangleSource); });
}

double CDirSourceDlg::UnitFactor() const
{
    switch (units) {
    case 1:
        return inchesPerMetre;
    case 2:
        return feetPerMetre;
    // Any other unit counts as metres, which matches the name SetUnits falls back to.
    default:
        return 1.0;
    }
}

void CDirSourceDlg::ShowStored()
{
    const double f = UnitFactor();
    for (int i = 0; i < 3; ++i)
        shown[i] = position[i] * f;
    shownDiameter = diameter * f;
    shownWidth = width * f;
    shownHeight = height * f;
}

// The inverse of ShowStored; both must use the same unit, so units may not change between an edit
// and this call.
void CDirSourceDlg::StoreShown()
{
    const double f = UnitFactor();
    for (int i = 0; i < 3; ++i)
        position[i] = shown[i] / f;
    diameter = shownDiameter / f;
    width = shownWidth / f;
    height = shownHeight / f;
}

void CDirSourceDlg::Load(const XFGL::vector& p, const XFGL::vector& aim, double rotationRadians, int type, double r0,
    double w, double h, const QString& text, int u)
{
    units = u;
    position[0] = p.x;
    position[1] = p.y;
    position[2] = p.z;
    // The caller gives a radius, the dialog shows a diameter; Store halves it again.
    diameter = 2.0 * r0;
    width = w;
    height = h;
    description = text;
    sourceType = type;
    rotation = rotationRadians * degreesPerRadian;
    // Only the direction of aim counts, not its length: (1, 1, 0) gives elevation 0 and azimuth
    // 45, and (0, 0, 1) gives elevation 90 and azimuth 0.
    elevation = std::atan2(aim.z, std::hypot(aim.x, aim.y)) * degreesPerRadian;
    azimuth = std::atan2(aim.y, aim.x) * degreesPerRadian;
    // Needs units and the metres set above.
    ShowStored();
}

void CDirSourceDlg::Store(XFGL::vector& p, XFGL::vector& aim, double& rotationRadians, int& type, double& r0,
    double& w, double& h, QString& text, int& u) const
{
    // Converts the shown values rather than the stored metres, so the result is what the fields
    // last exchanged.
    const double f = UnitFactor();
    p = XFGL::vector(shown[0] / f, shown[1] / f, shown[2] / f);
    r0 = shownDiameter / f / 2.0;
    w = shownWidth / f;
    h = shownHeight / f;
    u = units;
    text = description;
    type = sourceType;
    rotationRadians = rotation / degreesPerRadian;
    const double e = elevation / degreesPerRadian;
    const double a = azimuth / degreesPerRadian;
    // Always a unit vector: elevation 30 and azimuth 90 give about (0, 0.866, 0.5).
    aim = XFGL::vector(std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e));
}

void CDirSourceDlg::DoDataExchange(DataExchange& dx)
{
    dx.Number(idAzimuth, azimuth, -fullTurn, fullTurn);
    dx.Number(idElevation, elevation, -quarterTurn, quarterTurn);
    dx.Number(idRotation, rotation, -halfTurn, halfTurn);
    // The length limits apply to the number as shown, so 10000 means inches when inches are
    // chosen.
    dx.Number(idX, shown[0], -largestLength, largestLength);
    dx.Number(idY, shown[1], -largestLength, largestLength);
    dx.Number(idZ, shown[2], -largestLength, largestLength);
    dx.Number(idDiameter, shownDiameter, 0.0, largestLength);
    dx.Number(idWidth, shownWidth, 0.0, largestLength);
    dx.Number(idHeight, shownHeight, 0.0, largestLength);
    dx.Text(idDescription, description, longestDescription);
}

void CDirSourceDlg::showEvent(QShowEvent* event)
{
    // Initialises on the first show only; hiding and showing the dialog again keeps the user's
    // entries. The call is virtual, so a derived dialog's version runs.
    if (!m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
    EngineDialog::showEvent(event);
}

bool CDirSourceDlg::OnInitDialog()
{
    // Set here too, so that a direct call before the first show is not repeated by showEvent.
    m_bInitialised = true;
    SetSourceType(sourceType);
    // A balloon counts as shaped because CBalloonDlg uses the same two buttons. A facet source
    // shows as a rectangle, but its shape cannot be changed.
    const bool shaped = sourceType == pistonSource || sourceType == rectangleSource || sourceType == balloonSource;
    Enable(idPiston, shaped);
    Enable(idRectangle, shaped);
    SetUnits(units);
    UpdateData(false);
    return true;
}

void CDirSourceDlg::SetUnits(int u)
{
    units = u;
    Item<QRadioButton>(idMetres)->setChecked(u == 0);
    Item<QRadioButton>(idInches)->setChecked(u == 1);
    Item<QRadioButton>(idFeet)->setChecked(u == 2);
    // Starts from the metres each time, so switching back and forth does not add up rounding
    // errors: 1 m shows as 39.37008 in. and then as 1 m again.
    ShowStored();
    const QString name = QString::fromLatin1(unitNames[u >= 0 && u < 3 ? u : 0]);
    for (int label : unitLabels)
        SetText(label, name);
    UpdateData(false);
}

void CDirSourceDlg::SetSourceType(int t)
{
    sourceType = t;
    Item<QRadioButton>(idPiston)->setChecked(t == pistonSource);
    Item<QRadioButton>(idRectangle)->setChecked(t == rectangleSource || t == facetSource);
    const bool piston = t == pistonSource;
    const bool rectangle = t == rectangleSource || t == facetSource;
    // A type outside this list, such as 0 or 4, has its three angle fields disabled; the position
    // stays editable for every type.
    const bool aimed = piston || rectangle || t == unsizedSource || t == groupSource || t == balloonSource;
    Enable(idDiameter, piston);
    Enable(idWidth, rectangle);
    Enable(idHeight, rectangle);
    for (int angle : {idAzimuth, idRotation, idElevation})
        Enable(angle, aimed);
    UpdateData(false);
}

int RunDirSourceDialog(XFGL::vector& position, XFGL::vector& aim, double& rotation, int& sourceType, double& r0,
    double& width, double& height, QString& description, int& units)
{
    CDirSourceDlg dialog;
    dialog.Load(position, aim, rotation, sourceType, r0, width, height, description, units);
    // The arguments are written only by Store, so Cancel leaves them alone.
    if (dialog.DoModal() != EngineDialogs::Ok)
        return EngineDialogs::Cancel;
    dialog.Store(position, aim, rotation, sourceType, r0, width, height, description, units);
    return EngineDialogs::Ok;
}
