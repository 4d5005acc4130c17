/*
 * Edits a steerable array: its position and angles, a beam or a set of venue points, and a cluster
 * with its picture. EditArray copies the arguments into members, calls OnInitDialog to fill the
 * controls, runs the dialog and copies the members back on OK. Lengths are held in metres in
 * m_dMetric and in the display unit in m_dShown; a change of unit rebuilds the second from the
 * first, and a length edit does the reverse. Widgets are found by object names made from control
 * numbers, so a control must be created in the constructor before another method asks for it.
 */
#include "engine/dialogs/DsaDlg.h"

#include "engine/AngleTerms.h"
#include "engine/EngineDialogs.h"
#include "engine/EngineText.h"
#include "engine/ModelFilesFolder.h"
#include "engine/Transform.h"
#include "gui/ThemedMessageBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QRadioButton>
#include <QSlider>

#include <cerrno>
#include <cmath>
#include <iterator>

namespace {

// The array's own conversions: OK divides by the rounded feet figure, a length
// edit by inches per metre over twelve.
struct ArrayUnits {
    static constexpr double inchesPerMetre = 39.37008;
    static constexpr double feetPerMetre = 3.28084;
    static constexpr double inchesPerFoot = 12.0;
};
// The slider works in quarters: a projection of 0.5 is position 2.
constexpr double projectionSteps = 4.0;
// Few enough digits to hide binary rounding: 0.1 + 0.2 shows as 0.3.
constexpr int shownDigits = 15;
// The error reported for a file that opens but holds no picture.
constexpr int undecodablePicture = EINVAL;

// Controls of the position (row 0) and of venue points 1 to 7, x, y and z.
constexpr int lengthControls[1 + CDsaDlg::maxVenuePoints][3] = {
    {1147, 1148, 1136},
    {6037, 6058, 6039},
    {6043, 6059, 6044},
    {6038, 6054, 6040},
    {6046, 6047, 6048},
    {6049, 6050, 6051},
    {6052, 6053, 6060},
    {6055, 6056, 6057},
};
constexpr int rotationControl = 1149;
constexpr int tiltControl = 1150;
constexpr int azimuthControl = 1137;
constexpr int metresButton = 1159;
constexpr int inchesButton = 1156;
constexpr int feetButton = 1158;
constexpr int beamButton = 6068;
constexpr int venueButton = 6069;
constexpr int beamwidthControl = 6013;
constexpr int steeringControl = 6014;
constexpr int asymmetryControl = 6035;
constexpr int focalControl = 6036;
constexpr int pointCountList = 6061;
constexpr int clusterList = 6041;
constexpr int pictureFrame = 6042;
constexpr int projectionSlider = 6045;
constexpr int gainControl = 1151;
constexpr int frequencyControl = 6015;
constexpr int formulaControl = 1000;
// Used up in this order by the constructor: one for the position, one for the focal distance,
// seven for the venue points and one for the legend, ten in all. A new length row needs another
// entry in its place.
constexpr int unitLabels[] = {1152, 1154, 1153, 1157, 1155, 1160, 1161, 1162, 1163, 1164};
constexpr int beamGroup[] = {beamwidthControl, steeringControl, asymmetryControl, focalControl};

// This name is the only link between a control number and its widget, so Make and each findChild
// have to go through it.
QString ControlName(int control)
{
    return QStringLiteral("ctl%1").arg(control);
}

template <class Widget> Widget* Make(QWidget* parent, int control)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(ControlName(control));
    return widget;
}

// The cluster's picture, drawn to fit inside a one-pixel margin; the diagonal
// shows only when there is none.
class PictureFrame : public QFrame
{
public:
    PictureFrame(QWidget* parent, const QImage& picture)
        : QFrame(parent)
        , m_picture(picture)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect frame(0, 0, width(), height());
        painter.setPen(Qt::black);
        // Drawn first, so that the white fill below covers it when there is a picture.
        painter.drawLine(frame.topLeft(), QPoint(frame.width(), frame.height()));
        // A null picture has width 0, which would spoil the ratio below, and a frame of 2 pixels
        // or less has no room inside the margin.
        if (m_picture.isNull() || frame.width() <= 2 || frame.height() <= 2)
            return;
        painter.fillRect(frame, Qt::white);
        const double ratio = double(m_picture.height()) / m_picture.width();
        const double frameRatio = double(frame.height()) / frame.width();
        QRect target;
        // The side that limits the size fills the frame less its margin. In a 102 by 102 frame, a
        // picture 100 wide and 200 high becomes 50 by 100 at x = 26; one 200 wide and 100 high
        // becomes 100 by 50 at the top left, not centred vertically.
        if (ratio > frameRatio) {
            const int h = frame.height() - 2;
            const int w = RoundToInt(h / ratio);
            target = QRect((frame.width() - w) / 2, 1, w, h);
        } else {
            const int w = frame.width() - 2;
            target = QRect(1, 1, w, RoundToInt(w * ratio));
        }
        painter.drawImage(target, m_picture);
    }

private:
    // A reference to the dialog's m_Preview, so a newly loaded picture needs only a repaint.
    const QImage& m_picture;
};

// Formats in the C locale, as Parsed reads it, so the text survives the round trip whatever the
// user's locale.
QString Shown(double value)
{
    return QLocale::c().toString(value, 'g', shownDigits);
}

// A number that does not parse reads as 0.
double Parsed(const QLineEdit* edit)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(edit->text().trimmed(), &ok);
    return ok ? value : 0.0;
}

}

// Shared by every dialog of this class and replaceable, so that messages can be sent elsewhere
// than to a modal box.
std::function<void(const QString&)> CDsaDlg::messageBox = [](const QString& text) {
    showThemedMessageBox(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok, nullptr);
};

CDsaDlg::CDsaDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Steerable Array"));
    auto* grid = new QGridLayout(this);
    int row = 0;
    const auto addRow = [&](const QString& caption, QWidget* a, QWidget* b = nullptr, QWidget* c = nullptr) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(a, row, 1);
        if (b)
            grid->addWidget(b, row, 2);
        if (c)
            grid->addWidget(c, row, 3);
        ++row;
    };
    const auto addEdit = [&](int control) { return Make<QLineEdit>(this, control); };
    // The unit labels go beside the length fields in turn; the last is the legend below.
    const int* nextUnit = std::begin(unitLabels);
    // Places the label in the current row, so it has to be called before the addRow that fills the
    // row and moves on.
    const auto addUnit = [&](int column) { grid->addWidget(Make<QLabel>(this, *nextUnit++), row, column); };
    const auto addLengths = [&](const QString& caption, const int (&controls)[3]) {
        QLineEdit* x = addEdit(controls[0]);
        QLineEdit* y = addEdit(controls[1]);
        QLineEdit* z = addEdit(controls[2]);
        for (QLineEdit* e : {x, y, z})
            connect(e, &QLineEdit::editingFinished, this, &CDsaDlg::OnLengthEdited);
        addUnit(4);
        addRow(caption, x, y, z);
    };

    auto* metres = Make<QRadioButton>(this, metresButton);
    auto* inches = Make<QRadioButton>(this, inchesButton);
    auto* feet = Make<QRadioButton>(this, feetButton);
    metres->setText(tr("Metres"));
    inches->setText(tr("Inches"));
    feet->setText(tr("Feet"));
    // SetUnits unchecks all three first, which Qt would refuse for the checked button of an
    // exclusive group. It also keeps them apart from the beam and venue buttons, which stay
    // exclusive to each other.
    for (QRadioButton* b : {metres, inches, feet})
        b->setAutoExclusive(false);
    connect(metres, &QRadioButton::clicked, this, [this] { SetUnits(unitMetres); });
    connect(inches, &QRadioButton::clicked, this, [this] { SetUnits(unitInches); });
    connect(feet, &QRadioButton::clicked, this, [this] { SetUnits(unitFeet); });
    addRow(tr("Units"), metres, inches, feet);

    addLengths(tr("Position"), lengthControls[0]);
    addRow(tr("Rotation, tilt, azimuth (degrees)"), addEdit(rotationControl), addEdit(tiltControl),
        addEdit(azimuthControl));

    auto* beam = Make<QRadioButton>(this, beamButton);
    auto* venue = Make<QRadioButton>(this, venueButton);
    beam->setText(tr("Beam"));
    venue->setText(tr("Venue points"));
    connect(beam, &QRadioButton::clicked, this, &CDsaDlg::OnBeamMode);
    connect(venue, &QRadioButton::clicked, this, &CDsaDlg::OnVenueMode);
    addRow(tr("Mode"), beam, venue);

    QLineEdit* beamwidth = addEdit(beamwidthControl);
    QLineEdit* steering = addEdit(steeringControl);
    QLineEdit* asymmetry = addEdit(asymmetryControl);
    // The beam fields share the handler of the length fields, since it reads back every field and
    // not just the one edited.
    for (QLineEdit* e : {beamwidth, steering, asymmetry})
        connect(e, &QLineEdit::editingFinished, this, &CDsaDlg::OnLengthEdited);
    addRow(tr("Beam width, steering angle, asymmetry"), beamwidth, steering, asymmetry);
    addUnit(2);
    addRow(tr("Focal distance"), addEdit(focalControl));

    auto* count = Make<QComboBox>(this, pointCountList);
    // The activated signal comes from the user's choice only, so filling the list in OnInitDialog
    // does not call the handler.
    connect(count, QOverload<int>::of(&QComboBox::activated), this, [this] { OnPointCountClosed(); });
    addRow(tr("Venue points"), count);
    for (int k = 1; k <= maxVenuePoints; ++k)
        addLengths(tr("Venue point %1").arg(k), lengthControls[k]);

    auto* clusters = Make<QComboBox>(this, clusterList);
    connect(clusters, QOverload<int>::of(&QComboBox::activated), this, [this] { OnClusterListClosed(); });
    addRow(tr("Cluster"), clusters);
    auto* frame = new PictureFrame(this, m_Preview);
    frame->setObjectName(ControlName(pictureFrame));
    // Leaves 100 by 100 pixels inside the margin.
    frame->setMinimumSize(102, 102);
    grid->addWidget(frame, row++, 1, 1, 4);

    auto* slider = Make<QSlider>(this, projectionSlider);
    slider->setOrientation(Qt::Horizontal);
    addRow(tr("Projection"), slider);
    addRow(tr("Largest gain, frequency limit"), addEdit(gainControl), addEdit(frequencyControl));
    addRow(tr("Formula"), addEdit(formulaControl));
    addRow(tr("Length unit"), Make<QLabel>(this, *nextUnit++));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Goes to this class's accept, which reads the fields before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &CDsaDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, row, 0, 1, 5);
}

QLineEdit* CDsaDlg::Edit(int control) const
{
    return findChild<QLineEdit*>(ControlName(control));
}

int CDsaDlg::EditArray(XFGL::vector& loc, XFGL::vector& aim, double& rotation, int& units, int& beamMode,
    double& beamwidth, double& steeringAngle, double& asymmetry, double& focalDistance,
    std::vector<XFGL::vector>& venuePoints, QString& clusterType, QString& clusterFile, QString& formula,
    double& projection, bool& clusterChanged, double& maxAllowableGain, double& frequencyLimit)
{
    // Without a model-files folder there are no definitions, rather than a search
    // from the root of the file system.
    const std::string models = ModelFilesFolder();
    m_sFolder = models.empty() ? std::string() : models + "/DSA Clusters";
    m_Clusters.LoadFolder(m_sFolder);

    // Row 0 is the array's position; venue point k is row k + 1 here, counted from 0, which
    // matches the rows of lengthControls.
    m_dMetric[0][0] = loc.x;
    m_dMetric[0][1] = loc.y;
    m_dMetric[0][2] = loc.z;
    m_dRotation = rotation * angle_terms::degreesPerRadian;
    // The angles depend only on the direction of aim: (1, 0, 1) gives tilt 45 and azimuth 0.
    m_dTilt = std::atan2(aim.z, std::sqrt(aim.x * aim.x + aim.y * aim.y)) * angle_terms::degreesPerRadian;
    m_dAzimuth = std::atan2(aim.y, aim.x) * angle_terms::degreesPerRadian;
    m_nUnits = units;
    m_nBeamMode = beamMode;
    m_dBeamwidth = beamwidth;
    m_dSteeringAngle = steeringAngle;
    m_dAsymmetry = asymmetry;
    m_dFocalDist = focalDistance;
    m_nVenuePoints = static_cast<int>(venuePoints.size());
    for (int k = 0; k < maxVenuePoints; ++k) {
        // Rows without a point get a default vector, so the fields hold nothing left from an
        // earlier run. Points after the seventh are not shown.
        const XFGL::vector p = k < m_nVenuePoints ? venuePoints[static_cast<std::size_t>(k)] : XFGL::vector();
        m_dMetric[k + 1][0] = p.x;
        m_dMetric[k + 1][1] = p.y;
        m_dMetric[k + 1][2] = p.z;
    }
    m_dFreqLimit = frequencyLimit;
    m_dMaxAllowableGain = maxAllowableGain;
    m_sFormula = formula;
    // Rounds to the nearest quarter: 0.6 becomes step 2 and returns as 0.5 on OK.
    m_nProjection = RoundToInt(projection * projectionSteps);

    m_nCluster = m_Clusters.FindByName(clusterType.toStdString());
    // A cluster name that is not in the folder falls back to the first one, and this counts as a
    // change even if the user touches nothing.
    m_bClusterChanged = m_nCluster < 0 || m_nCluster >= m_Clusters.GetSize();
    if (m_bClusterChanged)
        m_nCluster = 0;

    // Has to follow the loading of the members and clusters above, and come before exec, so that
    // the dialog opens filled.
    OnInitDialog();
    if (exec() != QDialog::Accepted)
        return EngineDialogs::Cancel;

    // The user's point count decides the size: going from 5 to 3 drops the last two, and going up
    // adds points that the loop fills from their fields. Points beyond the seventh have no fields
    // and keep their values.
    venuePoints.resize(static_cast<std::size_t>(std::max(m_nVenuePoints, 0)));
    const double divisor = m_nUnits == unitInches ? ArrayUnits::inchesPerMetre : m_nUnits == unitFeet ? ArrayUnits::feetPerMetre : 1.0;
    // Taken from the shown values, which accept has just read, and not from m_dMetric, which
    // follows only on a length edit.
    loc = XFGL::vector(m_dShown[0][0], m_dShown[0][1], m_dShown[0][2]) / divisor;
    for (std::size_t k = 0; k < venuePoints.size() && k < maxVenuePoints; ++k)
        venuePoints[k] = XFGL::vector(m_dShown[k + 1][0], m_dShown[k + 1][1], m_dShown[k + 1][2]) / divisor;
    units = m_nUnits;
    rotation = m_dRotation / angle_terms::degreesPerRadian;
    const XFGL::vector tilted = quaternion::MakeRotationY(m_dTilt / angle_terms::degreesPerRadian).Transform(XFGL::vector(1, 0, 0));
    aim = quaternion::MakeRotationZ(m_dAzimuth / angle_terms::degreesPerRadian).Transform(tilted);
    beamMode = m_nBeamMode;
    beamwidth = m_dBeamwidth;
    steeringAngle = m_dSteeringAngle;
    asymmetry = m_dAsymmetry;
    focalDistance = m_dFocalDist;
    // With no cluster loaded, the caller's type and file stay as they were.
    if (m_nCluster >= 0 && m_nCluster < m_Clusters.GetSize()) {
        clusterType = QString::fromStdString(m_Clusters[m_nCluster].m_sName);
        clusterFile = QString::fromStdString(m_Clusters[m_nCluster].m_sModelFile);
    }
    formula = m_sFormula;
    projection = m_nProjection / projectionSteps;
    maxAllowableGain = m_dMaxAllowableGain;
    frequencyLimit = m_dFreqLimit;
    clusterChanged = m_bClusterChanged;
    return EngineDialogs::Ok;
}

bool CDsaDlg::OnInitDialog()
{
    // Computes the shown lengths from the metres, so it has to come before the final ShowValues.
    SetUnits(m_nUnits);
    EnableGroups(m_nBeamMode == beamModeBeam);
    findChild<QRadioButton*>(ControlName(beamButton))->setChecked(m_nBeamMode == beamModeBeam);
    findChild<QRadioButton*>(ControlName(venueButton))->setChecked(m_nBeamMode != beamModeBeam);
    auto* clusters = findChild<QComboBox*>(ControlName(clusterList));
    clusters->clear();
    for (int i = 0; i < m_Clusters.GetSize(); ++i)
        clusters->addItem(QString::fromStdString(m_Clusters[i].m_sName));
    clusters->setCurrentIndex(m_nCluster);
    LoadPreview();
    auto* count = findChild<QComboBox*>(ControlName(pointCountList));
    count->clear();
    for (int n = 1; n <= maxVenuePoints; ++n)
        count->addItem(QString::fromStdString(IntToString(n)));
    // No points gives index -1, an empty choice; the count then stays 0 unless the user picks one.
    count->setCurrentIndex(m_nVenuePoints - 1);
    // The range is set before ShowValues sets the slider, which holds a step outside 0 to 4 to the
    // nearest end.
    findChild<QSlider*>(ControlName(projectionSlider))->setRange(0, static_cast<int>(projectionSteps));
    ShowValues();
    return true;
}

double CDsaDlg::UnitFactor() const
{
    return m_nUnits == unitInches ? ArrayUnits::inchesPerMetre : m_nUnits == unitFeet ? ArrayUnits::feetPerMetre : 1.0;
}

void CDsaDlg::SetUnits(int unit)
{
    m_nUnits = unit;
    const int buttons[] = {metresButton, inchesButton, feetButton};
    const char* labels[] = {"m", "in", "ft"};
    for (int button : buttons)
        findChild<QRadioButton*>(ControlName(button))->setChecked(false);
    // An unknown unit checks no button and blanks the labels, and UnitFactor then treats the
    // lengths as metres.
    const bool known = unit >= unitMetres && unit <= unitFeet;
    if (known)
        findChild<QRadioButton*>(ControlName(buttons[unit]))->setChecked(true);
    // Scales from the metres and not from the old shown values, so repeated switching does not
    // build up an error.
    const double factor = UnitFactor();
    for (int k = 0; k <= maxVenuePoints; ++k)
        for (int i = 0; i < 3; ++i)
            m_dShown[k][i] = m_dMetric[k][i] * factor;
    for (int control : unitLabels)
        findChild<QLabel*>(ControlName(control))->setText(known ? QString::fromLatin1(labels[unit]) : QString());
    ShowValues();
}

// The venue point fields and the cluster list go together against the beam fields; position,
// angles, gain and formula stay open in both modes.
void CDsaDlg::EnableGroups(bool beam)
{
    for (int control : beamGroup)
        Edit(control)->setEnabled(beam);
    for (int k = 1; k <= maxVenuePoints; ++k)
        for (int control : lengthControls[k])
            Edit(control)->setEnabled(!beam);
    findChild<QComboBox*>(ControlName(clusterList))->setEnabled(!beam);
}

void CDsaDlg::OnBeamMode()
{
    m_nBeamMode = beamModeBeam;
    EnableGroups(true);
}

void CDsaDlg::OnVenueMode()
{
    // Any mode other than beamModeBeam is treated as venue mode when the dialog opens.
    m_nBeamMode = 0;
    EnableGroups(false);
    update();
}

void CDsaDlg::OnClusterListClosed()
{
    const int chosen = findChild<QComboBox*>(ControlName(clusterList))->currentIndex();
    // The flag is set and never cleared here, so going to another cluster and back still reports a
    // change.
    if (chosen != m_nCluster)
        m_bClusterChanged = true;
    m_nCluster = chosen;
    LoadPreview();
    update();
}

void CDsaDlg::OnPointCountClosed()
{
    // The list starts at 1, so index 2 means three points. Fields past the count stay editable but
    // are not returned.
    m_nVenuePoints = findChild<QComboBox*>(ControlName(pointCountList))->currentIndex() + 1;
}

void CDsaDlg::OnLengthEdited()
{
    // Reading and showing again puts the text in standard form; one that is not a number becomes 0
    // on screen as well as in the member.
    ReadValues();
    ShowValues();
    // In feet the divisor is 39.37008 / 12, or 3.28084, so a field of 3.28084 is stored as 1 m.
    const double divisor
        = m_nUnits == unitInches ? ArrayUnits::inchesPerMetre : m_nUnits == unitFeet ? ArrayUnits::inchesPerMetre / ArrayUnits::inchesPerFoot : 1.0;
    for (int k = 0; k <= maxVenuePoints; ++k)
        for (int i = 0; i < 3; ++i)
            m_dMetric[k][i] = m_dShown[k][i] / divisor;
}

// Expects a valid m_nCluster, which LoadPreview makes sure of first. A cluster without a name uses
// a blank picture from the model-files folder itself, one level above the clusters; an empty
// result means there is no picture.
QString CDsaDlg::PicturePath() const
{
    const std::string& name = m_Clusters[m_nCluster].m_sName;
    if (m_sFolder.empty())
        return QString();
    if (name.empty())
        return QString::fromStdString(ModelFilesFolder() + "/Blank.bmp");
    // A name that would lead out of the clusters folder names no picture.
    if (!IsPlainFileName(name))
        return QString();
    return QString::fromStdString(m_sFolder + "/" + name + ".bmp");
}

void CDsaDlg::LoadPreview()
{
    // Returns before PicturePath could index an empty list.
    if (m_Clusters.GetSize() == 0) {
        messageBox(tr("No cluster definitions were found"));
        return;
    }
    if (m_nCluster < 0 || m_nCluster >= m_Clusters.GetSize())
        m_nCluster = 0;
    // Clears the old picture first, so that a failure does not leave another cluster's picture on
    // view.
    m_Preview = QImage();
    const QString path = PicturePath();
    // Stands when there is no path to try, or when opening fails without setting errno.
    int error = ENOENT;
    if (!path.isEmpty()) {
        QFile file(path);
        // Cleared so that a value left by an earlier call is not taken for the reason of this one.
        errno = 0;
        if (file.open(QIODevice::ReadOnly)) {
            m_Preview.load(&file, "BMP");
            // Set whenever the file opens, but reported only if the picture is still null after
            // loading.
            error = undecodablePicture;
        } else if (errno != 0)
            error = errno;
    }
    if (m_Preview.isNull())
        messageBox(tr("Bitmap not found, error code #%1").arg(error));
    if (QWidget* frame = findChild<QWidget*>(ControlName(pictureFrame)))
        frame->update();
}

// Setting a line edit's text does not emit editingFinished, so this does not call OnLengthEdited
// again.
void CDsaDlg::ShowValues()
{
    for (int k = 0; k <= maxVenuePoints; ++k)
        for (int i = 0; i < 3; ++i)
            Edit(lengthControls[k][i])->setText(Shown(m_dShown[k][i]));
    Edit(rotationControl)->setText(Shown(m_dRotation));
    Edit(tiltControl)->setText(Shown(m_dTilt));
    Edit(azimuthControl)->setText(Shown(m_dAzimuth));
    Edit(beamwidthControl)->setText(Shown(m_dBeamwidth));
    Edit(steeringControl)->setText(Shown(m_dSteeringAngle));
    Edit(asymmetryControl)->setText(Shown(m_dAsymmetry));
    Edit(focalControl)->setText(Shown(m_dFocalDist));
    Edit(gainControl)->setText(Shown(m_dMaxAllowableGain));
    Edit(frequencyControl)->setText(Shown(m_dFreqLimit));
    Edit(formulaControl)->setText(m_sFormula);
    findChild<QSlider*>(ControlName(projectionSlider))->setValue(m_nProjection);
}

// Updates the shown lengths only; a caller that needs m_dMetric to follow has to convert them
// itself, as OnLengthEdited does.
void CDsaDlg::ReadValues()
{
    for (int k = 0; k <= maxVenuePoints; ++k)
        for (int i = 0; i < 3; ++i)
            m_dShown[k][i] = Parsed(Edit(lengthControls[k][i]));
    m_dRotation = Parsed(Edit(rotationControl));
    m_dTilt = Parsed(Edit(tiltControl));
    m_dAzimuth = Parsed(Edit(azimuthControl));
    m_dBeamwidth = Parsed(Edit(beamwidthControl));
    m_dSteeringAngle = Parsed(Edit(steeringControl));
    m_dAsymmetry = Parsed(Edit(asymmetryControl));
    m_dFocalDist = Parsed(Edit(focalControl));
    m_dMaxAllowableGain = Parsed(Edit(gainControl));
    m_dFreqLimit = Parsed(Edit(frequencyControl));
    m_sFormula = Edit(formulaControl)->text();
    m_nProjection = findChild<QSlider*>(ControlName(projectionSlider))->value();
}

void CDsaDlg::accept()
{
    // Has to come before the dialog closes, because EditArray copies the members out as soon as
    // exec returns. It also picks up fields with no handler of their own, such as the angles, gain
    // and formula.
    ReadValues();
    QDialog::accept();
}
