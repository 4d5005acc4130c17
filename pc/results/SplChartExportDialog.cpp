/*
 * Builds the export dialog and turns what the user enters into a pixel size. The width and height
 * boxes hold values in the current unit, which units_ records, and convertLength() translates on a
 * unit switch. While the link is on, committing one box rewrites the other from aspect_, which is
 * set at construction, on linking and on reset. Changing the density leaves the boxes alone and
 * takes effect in pixelSize() and later conversions.
 */
#include "results/SplChartExportDialog.h"

#include "gui/Theme.h"
#include "spinbox/ClampingSpinBox.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr double centimetresPerInch = 2.54;
constexpr double inchesPerCentimetre = 0.393701;

// Push buttons in a QDialog are auto-default, so Enter pressed to commit a size could also click
// one; clearing both flags stops that.
QPushButton* plainButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setDefault(false);
    button->setAutoDefault(false);
    return button;
}

// Pixels convert through dpi, which must not be zero; the dpi box's minimum of 72 sees to that.
// Equal units fall through unchanged.
double convertLength(double value, int from, int to, double dpi)
{
    using D = SplChartExportDialog;
    if (from == D::Pixels && to == D::Inches)
        return value / dpi;
    if (from == D::Pixels && to == D::Centimetres)
        return value / dpi * centimetresPerInch;
    if (from == D::Inches && to == D::Pixels)
        return value * dpi;
    if (from == D::Centimetres && to == D::Pixels)
        return dpi * (value * inchesPerCentimetre);
    if (from == D::Inches && to == D::Centimetres)
        return value * centimetresPerInch;
    if (from == D::Centimetres && to == D::Inches)
        return value * inchesPerCentimetre;
    return value;
}

} // namespace

NeatLinkButton::NeatLinkButton(QWidget* parent) : QWidget(parent), button_(plainButton(QString(), this))
{
    button_->setIcon(QIcon(theme::imagePath(QStringLiteral("chain-link"))));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(button_, 0, Qt::AlignCenter);
    connect(button_, &QPushButton::clicked, this, &NeatLinkButton::onClicked);
}

void NeatLinkButton::onClicked()
{
    // Flipped before the signal goes out, so a receiver calling isLinked() sees the same state as
    // the argument.
    linked_ = !linked_;
    update();
    emit clicked(linked_);
}

void NeatLinkButton::paintEvent(QPaintEvent*)
{
    if (!linked_)
        return;
    QPainter painter(this);
    // t is both the pen width and the inset from the top and bottom edges: a dot 4 pixels wide
    // gives 3, so at height 60 the arms lie at y 3 and 57. The child button paints over the middle
    // of the bracket.
    const int t = fontMetrics().horizontalAdvance(QLatin1Char('.')) / 2 + 1;
    painter.setPen(QPen(Qt::black, t));
    const int c = button_->geometry().center().x();
    const int h = height();
    painter.drawLine(0, t, c, t);
    painter.drawLine(c, t, c, h - t);
    painter.drawLine(0, h - t, c, h - t);
}

void NeatLinkButton::resizeEvent(QResizeEvent*)
{
    button_->move((width() - button_->width()) / 2, (height() - button_->height()) / 2);
    update();
}

// The defaults keep the chart's physical size at 300 dpi, with a floor of 1200 by 900: 800 pixels
// on a 96 dpi screen give 2500, while 300 give 937 and are raised to 1200. Each side is raised
// separately, so a small chart's proportions can change. aspect_ uses the raised values and must
// stay declared after them.
SplChartExportDialog::SplChartExportDialog(const QSize& chartSize, int screenDpi, QWidget* parent)
    : QDialog(parent),
      defaultWidth_(std::max(1200, chartSize.width() * 300 / std::max(1, screenDpi))),
      defaultHeight_(std::max(900, chartSize.height() * 300 / std::max(1, screenDpi))),
      aspect_(double(defaultWidth_) / double(defaultHeight_))
{
    auto* layout = new QVBoxLayout(this);

    auto* sizeRow = new QHBoxLayout;
    sizeRow->setContentsMargins(0, 0, 0, 0);
    auto* boxes = new QFormLayout;
    boxes->setContentsMargins(0, 0, 0, 0);
    widthBox = new ClampingDoubleSpinBox(this);
    heightBox = new ClampingDoubleSpinBox(this);
    for (QDoubleSpinBox* box : {widthBox, heightBox}) {
        box->setDecimals(0);
        // Set before the values, because QDoubleSpinBox starts with a maximum of 99.99 and would
        // clamp the defaults.
        box->setRange(600, 30000);
    }
    widthBox->setValue(defaultWidth_);
    heightBox->setValue(defaultHeight_);
    boxes->addRow(QStringLiteral("Width"), widthBox);
    boxes->addRow(QStringLiteral("Height"), heightBox);
    sizeRow->addStretch();
    sizeRow->addLayout(boxes);
    link = new NeatLinkButton(this);
    sizeRow->addWidget(link);
    resetButton = plainButton(QString(), this);
    resetButton->setIcon(QIcon(theme::imagePath(QStringLiteral("cclockwise"))));
    sizeRow->addWidget(resetButton);
    sizeRow->addStretch();
    layout->addLayout(sizeRow);
    // editingFinished fires on Enter or loss of focus, so the other box isn't recalculated from
    // half-typed numbers.
    connect(widthBox, &QDoubleSpinBox::editingFinished, this, &SplChartExportDialog::onWidthChanged);
    connect(heightBox, &QDoubleSpinBox::editingFinished, this, &SplChartExportDialog::onHeightChanged);
    connect(link, &NeatLinkButton::clicked, this, &SplChartExportDialog::onLinkClicked);
    connect(resetButton, &QPushButton::clicked, this, &SplChartExportDialog::onResetSizeClicked);

    auto* unitsRow = new QWidget(this);
    auto* unitsLayout = new QHBoxLayout(unitsRow);
    unitsLayout->setContentsMargins(0, 0, 0, 0);
    unitsLayout->addWidget(new QLabel(QStringLiteral("Units"), unitsRow));
    unitsBox = new QComboBox(unitsRow);
    // The index is passed on as the unit, so this order must match Pixels, Inches and Centimetres.
    unitsBox->addItems({QStringLiteral("Pixels"), QStringLiteral("Inches (in)"), QStringLiteral("Centimeters (cm)")});
    unitsLayout->addWidget(unitsBox);
    dpiBox = new ClampingSpinBox(unitsRow);
    dpiBox->setRange(72, 1200);
    dpiBox->setValue(300);
    dpiBox->setSuffix(QStringLiteral(" in"));
    dpiBox->hide();
    unitsLayout->addWidget(dpiBox);
    dpiLabel = new QLabel(QStringLiteral("DPI"), unitsRow);
    dpiLabel->hide();
    unitsLayout->addWidget(dpiLabel);
    unitsLayout->addStretch();
    layout->addWidget(unitsRow);
    // Connected after the items are added: filling an empty combo box changes its index, and the
    // slot would then run while dpiBox is still null.
    connect(unitsBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &SplChartExportDialog::onUnitsChanged);

    auto* buttonRow = new QWidget(this);
    auto* buttonLayout = new QHBoxLayout(buttonRow);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    clipboardButton = plainButton(QStringLiteral("To Clipboard"), buttonRow);
    saveButton = plainButton(QStringLiteral("Save File"), buttonRow);
    cancelButton = plainButton(QStringLiteral("Cancel"), buttonRow);
    buttonLayout->addWidget(clipboardButton);
    buttonLayout->addStretch();
    buttonLayout->addWidget(saveButton);
    buttonLayout->addWidget(cancelButton);
    layout->addWidget(buttonRow);
    connect(clipboardButton, &QPushButton::clicked, this, &SplChartExportDialog::onClipboardCopy);
    connect(saveButton, &QPushButton::clicked, this, &SplChartExportDialog::onFileSave);
    connect(cancelButton, &QPushButton::clicked, this, &SplChartExportDialog::onCancel);
}

void SplChartExportDialog::onClipboardCopy()
{
    result_ = ToClipboard;
    accept();
}

void SplChartExportDialog::onFileSave()
{
    result_ = ToFile;
    accept();
}

// Escape reaches reject() without this slot, but result_ starts as Cancelled, so the outcome is
// the same.
void SplChartExportDialog::onCancel()
{
    result_ = Cancelled;
    reject();
}

void SplChartExportDialog::onUnitsChanged(int newUnits)
{
    // Ratio and new width are read before the boxes change, since setMinimum() and setDecimals()
    // can alter the held value. Going from 4 inches to pixels at 300 dpi must give 1200, but once
    // the minimum is 600 the box would hold 600.
    const double ratio = heightBox->value() / widthBox->value();
    const double w = convertLength(widthBox->value(), units_, newUnits, dpiBox->value());
    units_ = newUnits;
    static const int minimums[] = {600, 2, 5};
    static const char* const suffixes[] = {"", " in", " cm"};
    const int index = std::clamp(newUnits, 0, 2);
    for (QDoubleSpinBox* box : {widthBox, heightBox}) {
        const QSignalBlocker blocker(box);
        box->setDecimals(newUnits == Pixels ? 0 : 1);
        box->setMinimum(minimums[index]);
        box->setSuffix(QLatin1String(suffixes[index]));
    }
    dpiBox->setVisible(newUnits != Pixels);
    dpiLabel->setVisible(newUnits != Pixels);
    {
        const QSignalBlocker blocker(widthBox);
        widthBox->setValue(w);
    }
    const QSignalBlocker blocker(heightBox);
    heightBox->setValue(double(int(std::round(ratio * w))));
}

// aspect_ stays fixed while linked, so box rounding doesn't build up over repeated edits. The
// box's range still applies: at 4:3 a width of 600 pixels asks for 450 and gets the minimum of
// 600.
void SplChartExportDialog::onWidthChanged()
{
    if (!link->isLinked())
        return;
    const QSignalBlocker blocker(heightBox);
    heightBox->setValue(widthBox->value() / aspect_);
}

void SplChartExportDialog::onHeightChanged()
{
    if (!link->isLinked())
        return;
    const QSignalBlocker blocker(widthBox);
    widthBox->setValue(heightBox->value() * aspect_);
}

// Linking again adopts the proportions now in the boxes; unlinking leaves aspect_ as it was.
void SplChartExportDialog::onLinkClicked(bool linked)
{
    if (linked)
        aspect_ = widthBox->value() / heightBox->value();
}

void SplChartExportDialog::onResetSizeClicked()
{
    // The defaults are in pixels and reach centimetres through inches: 2500 at 300 dpi is 8.33
    // inches or 21.17 cm, shown as 21.2.
    double w = defaultWidth_;
    double h = defaultHeight_;
    if (units_ > Pixels) {
        w /= dpiBox->value();
        h /= dpiBox->value();
        if (units_ == Centimetres) {
            w *= centimetresPerInch;
            h *= centimetresPerInch;
        }
    }
    {
        const QSignalBlocker blocker(widthBox);
        widthBox->setValue(w);
    }
    {
        const QSignalBlocker blocker(heightBox);
        heightBox->setValue(h);
    }
    // Read back from the boxes, so it matches the rounded and clamped values.
    aspect_ = widthBox->value() / heightBox->value();
}

// The casts drop the fraction: 10 cm at 300 dpi is 1181.1 and becomes 1181.
QSize SplChartExportDialog::pixelSize() const
{
    if (units_ == Pixels)
        return QSize(int(widthBox->value()), int(heightBox->value()));
    const double perUnit =
        units_ == Inches ? double(dpiBox->value()) : std::max(double(dpiBox->value()) * inchesPerCentimetre, 1.0);
    return QSize(int(widthBox->value() * perUnit), int(heightBox->value() * perUnit));
}

} // namespace zok
