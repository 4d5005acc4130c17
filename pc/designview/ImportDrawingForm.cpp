/*
 * Builds the widget tree of the drawing import dialog and stores a pointer to each named child
 * widget in the form's fields. Small helpers create a widget under its parent, give it its object
 * name and set translated text, which leaves setupUi with order, sizes and ranges. setupUi works
 * from the outside in: a file row on top, then a left column that stretches with the image and a
 * right column of fixed width that holds the tabs. No signal is connected here, so the owner of
 * the form has to wire the widgets after setupUi returns.
 */
#include "designview/ImportDrawingForm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zok {

namespace {

// Start size only; the form can still be resized. Of the 691 pixels, 280 go to the right column,
// which leaves 411 for the image side before margins and spacing.
constexpr int formWidth = 691;
constexpr int formHeight = 634;
constexpr int rightColumnWidth = 280;
constexpr int zoomLabelMinimumWidth = 38;
constexpr int zoomStepButtonWidth = 24;
constexpr int zoomButtonWidth = 36;
constexpr int imageFrameMargin = 2;
constexpr int nameLength = 128;
constexpr int rulerLengthMaximum = 5000;
constexpr int positionReach = 50000;
constexpr int headingPointSize = 10;
constexpr int zoomStepPointSize = 8;

// The context is part of the key under which a translation is found, and so is the exact source
// text. If either changes without the catalogue, the untranslated text is shown. The text is read
// as UTF-8, which the degree signs in the tool tips rely on.
QString formText(const char* text)
{
    return QCoreApplication::translate("ImportDrawingWidget", text);
}

// The parent owns the widget and deletes it, so the plain pointers in the form need no cleanup.
// The name must stay as it is for lookups by object name to work.
template <typename Widget>
Widget* namedWidget(QWidget* parent, const char* name)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel* namedLabel(QWidget* parent, const char* name, const char* text)
{
    auto* label = namedWidget<QLabel>(parent, name);
    label->setText(formText(text));
    return label;
}

// Word wrap lets a long sentence fit the fixed width of the right column by taking more height
// instead of more width.
QLabel* helpLabel(QWidget* parent, const char* name, const char* text)
{
    QLabel* label = namedLabel(parent, name, text);
    label->setWordWrap(true);
    return label;
}

// Only the point size is changed, on a copy of the label's own font, so the family still follows
// the application.
QLabel* headingLabel(QWidget* parent, const char* name, const char* text)
{
    QLabel* label = namedLabel(parent, name, text);
    QFont font = label->font();
    font.setPointSize(headingPointSize);
    label->setFont(font);
    return label;
}

QLabel* valueLabel(QWidget* parent, const char* name, const char* text)
{
    QLabel* label = namedLabel(parent, name, text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QPushButton* namedButton(QWidget* parent, const char* name, const char* text, const char* toolTip)
{
    auto* button = namedWidget<QPushButton>(parent, name);
    button->setText(formText(text));
    // Null means no tool tip, as for the import, accept and cancel buttons.
    if (toolTip)
        button->setToolTip(formText(toolTip));
    return button;
}

// The tool buttons share the same three dots as text, so the tool tip is what tells them apart
// here.
QToolButton* namedToolButton(QWidget* parent, const char* name, const char* toolTip)
{
    auto* button = namedWidget<QToolButton>(parent, name);
    button->setText(QStringLiteral("..."));
    button->setToolTip(formText(toolTip));
    return button;
}

// The row is returned without a parent. The caller has to pass it to addLayout, which takes
// ownership; a row that is not added is not deleted by anyone. The stretch of 1 gives the spare
// width to the field.
QHBoxLayout* valueRow(QLabel* label, QWidget* field)
{
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(field, 1);
    return row;
}

} // namespace

// Call it once, with a form that is not null and has no layout yet, because Qt does not install a
// second layout on a widget. Row layouts are made without a parent and adopted by addLayout, while
// widgets get their parent at creation.
void ImportDrawingForm::setupUi(QWidget* form)
{
    form->setObjectName(QStringLiteral("ImportDrawingWidget"));
    form->resize(formWidth, formHeight);
    auto* formLayout = new QVBoxLayout(form);

    auto* topRow = new QHBoxLayout;
    topRow->setObjectName(QStringLiteral("horizontalLayout"));
    editImportDrawing = namedWidget<QLineEdit>(form, "editImportDrawing");
    editImportDrawing->setReadOnly(true);
    btnImportDrawing = namedButton(form, "btnImportDrawing", "Import Drawing", nullptr);
    topRow->addWidget(editImportDrawing, 1);
    topRow->addWidget(btnImportDrawing);
    formLayout->addLayout(topRow);

    auto* columns = new QHBoxLayout;
    // The stretch of 1 sends extra height to the columns, so the file row keeps its own.
    formLayout->addLayout(columns, 1);

    widgetLeft = namedWidget<QWidget>(form, "widgetLeft");
    auto* leftLayout = new QVBoxLayout(widgetLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    widgetImage = namedWidget<QFrame>(widgetLeft, "widgetImage");
    widgetImage->setStyleSheet(QStringLiteral("border: 1px solid black;"));
    widgetImage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    imageLayout = new QHBoxLayout(widgetImage);
    // The margin of 2 pixels keeps whatever is placed in the frame off its 1 pixel border.
    imageLayout->setContentsMargins(imageFrameMargin, imageFrameMargin, imageFrameMargin, imageFrameMargin);
    leftLayout->addWidget(widgetImage, 1);

    auto* zoomRow = new QHBoxLayout;
    label = namedLabel(widgetLeft, "label", "Zoom:");
    btnZoomOut = namedButton(widgetLeft, "btnZoomOut", "-", "Zoom Out");
    lblZoomPercent = namedLabel(widgetLeft, "lblZoomPercent", "2400%");
    // A short text such as 50% does not shrink the label below this width, so the buttons beside
    // it stay put.
    lblZoomPercent->setMinimumWidth(zoomLabelMinimumWidth);
    lblZoomPercent->setAlignment(Qt::AlignCenter);
    btnZoomIn = namedButton(widgetLeft, "btnZoomIn", "+", "Zoom In");
    for (QPushButton* step : {btnZoomOut, btnZoomIn}) {
        QFont font = step->font();
        font.setPointSize(zoomStepPointSize);
        step->setFont(font);
        step->setMaximumWidth(zoomStepButtonWidth);
    }
    btnZoom11 = namedButton(widgetLeft, "btnZoom11", "1:1", "Zoom To Actual Size");
    btnZoomFit = namedButton(widgetLeft, "btnZoomFit", "Fit", "Fit Image To View");
    btnZoom11->setMaximumWidth(zoomButtonWidth);
    btnZoomFit->setMaximumWidth(zoomButtonWidth);
    toolRotCC = namedToolButton(widgetLeft, "toolRotCC", "Rotate 90° Counter Clockwise");
    toolRotC = namedToolButton(widgetLeft, "toolRotC", "Rotate 90° Clockwise");
    toolFlipH = namedToolButton(widgetLeft, "toolFlipH", "Flip Horizontal");
    toolFlipV = namedToolButton(widgetLeft, "toolFlipV", "Flip Vertical");
    // The casts give the braced list one common element type; labels and buttons mixed would not
    // compile. The order in the list is the order on screen.
    for (QWidget* widget : {static_cast<QWidget*>(label), static_cast<QWidget*>(btnZoomOut),
                            static_cast<QWidget*>(lblZoomPercent), static_cast<QWidget*>(btnZoomIn),
                            static_cast<QWidget*>(btnZoom11), static_cast<QWidget*>(btnZoomFit)})
        zoomRow->addWidget(widget);
    // The stretch sits between the two groups: zoom controls stay at the left edge, rotate and
    // flip tools at the right.
    zoomRow->addStretch(1);
    for (QToolButton* tool : {toolRotCC, toolRotC, toolFlipH, toolFlipV})
        zoomRow->addWidget(tool);
    leftLayout->addLayout(zoomRow);
    columns->addWidget(widgetLeft, 1);

    widgetRight = namedWidget<QWidget>(form, "widgetRight");
    // With this width fixed and a stretch of 1 on widgetLeft, widening the form enlarges only the
    // image side.
    widgetRight->setFixedWidth(rightColumnWidth);
    auto* rightLayout = new QVBoxLayout(widgetRight);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    lblName = headingLabel(widgetRight, "lblName", "Name");
    editName = namedWidget<QLineEdit>(widgetRight, "editName");
    // Longer text is cut to 128 characters, whether it is typed, pasted or set by code.
    editName->setMaxLength(nameLength);
    lblView = headingLabel(widgetRight, "lblView", "View");
    lblImportPlane = namedLabel(widgetRight, "lblImportPlane", "Import Into:");
    comboImportPlane = namedWidget<QComboBox>(widgetRight, "comboImportPlane");
    // The order fixes the indexes: 0 is XY, 1 is XZ and 2 is YZ. Code that works with the current
    // index depends on it.
    comboImportPlane->addItems({formText("Top View (XY)"), formText("Side View (XZ)"), formText("Front View (YZ)")});
    lblAdjustments = headingLabel(widgetRight, "lblAdjustments", "Adjustments");
    tabWidget = namedWidget<QTabWidget>(widgetRight, "tabWidget");
    rightLayout->addWidget(lblName);
    rightLayout->addWidget(editName);
    rightLayout->addWidget(lblView);
    rightLayout->addLayout(valueRow(lblImportPlane, comboImportPlane));
    rightLayout->addWidget(lblAdjustments);
    rightLayout->addWidget(tabWidget, 1);

    // This page must be added before the position page, since the dialog's Tab values expect size
    // at 0 and position at 1.
    tabSize = namedWidget<QWidget>(tabWidget, "tabSize");
    auto* sizeLayout = new QVBoxLayout(tabSize);
    lblSizeHelp = helpLabel(
        tabSize, "lblSizeHelp",
        "A drawing is sized proportionally by setting the absolute length of a line segment in the drawing.");
    lblSizeHelp1 = helpLabel(
        tabSize, "lblSizeHelp1",
        "1. Right-click to place or drag the ruler end points along a line of known length in the drawing.");
    lblSizeHelp2 =
        helpLabel(tabSize, "lblSizeHelp2", "2. Change the ruler length to the real world length of the line.");
    label_4 = valueLabel(tabSize, "label_4", "Ruler length:");
    dblRulerLength = namedWidget<QDoubleSpinBox>(tabSize, "dblRulerLength");
    // Without this the field would stop at Qt's default maximum of 99.99. The lower end keeps its
    // default of 0.
    dblRulerLength->setMaximum(rulerLengthMaximum);
    lblDimensions = namedWidget<QLabel>(tabSize, "lblDimensions");
    for (QLabel* help : {lblSizeHelp, lblSizeHelp1, lblSizeHelp2})
        sizeLayout->addWidget(help);
    sizeLayout->addLayout(valueRow(label_4, dblRulerLength));
    sizeLayout->addWidget(lblDimensions);
    sizeLayout->addStretch(1);
    tabWidget->addTab(tabSize, formText("Size"));

    tabPosition = namedWidget<QWidget>(tabWidget, "tabPosition");
    auto* positionLayout = new QVBoxLayout(tabPosition);
    lblPosHelp1 = helpLabel(
        tabPosition, "lblPosHelp1",
        "1. Right-click or drag the marker to a point in the image that you want to align to a world point.");
    lblPosHelp2 = helpLabel(tabPosition, "lblPosHelp2",
                            "2. Set the new world position of the marker on the import view.");
    lblPositionX = valueLabel(tabPosition, "lblPositionX", "X");
    dblPositionX = namedWidget<QDoubleSpinBox>(tabPosition, "dblPositionX");
    lblPositionY = valueLabel(tabPosition, "lblPositionY", "Y");
    dblPositionY = namedWidget<QDoubleSpinBox>(tabPosition, "dblPositionY");
    // The default range starts at 0, so negative coordinates need the explicit lower end. Values
    // beyond 50000 either way are clamped.
    for (QDoubleSpinBox* box : {dblPositionX, dblPositionY})
        box->setRange(-positionReach, positionReach);
    // The two labels share one width so that their fields line up.
    const int positionLabelWidth = label_4->fontMetrics().horizontalAdvance(formText("X")) * 3;
    // The width is three times that of the letter X: if X is 8 pixels wide, both labels get at
    // least 24.
    lblPositionX->setMinimumWidth(positionLabelWidth);
    lblPositionY->setMinimumWidth(positionLabelWidth);
    positionLayout->addWidget(lblPosHelp1);
    positionLayout->addWidget(lblPosHelp2);
    positionLayout->addLayout(valueRow(lblPositionX, dblPositionX));
    positionLayout->addLayout(valueRow(lblPositionY, dblPositionY));
    positionLayout->addStretch(1);
    tabWidget->addTab(tabPosition, formText("Position"));
    tabWidget->setCurrentIndex(0);

    // The buttons go below the tab widget and not into a page, so they can be reached from both
    // tabs.
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    btnAccept = namedButton(widgetRight, "btnAccept", "Accept", nullptr);
    btnCancel = namedButton(widgetRight, "btnCancel", "Cancel", nullptr);
    buttonRow->addWidget(btnAccept);
    buttonRow->addWidget(btnCancel);
    rightLayout->addLayout(buttonRow);
    columns->addWidget(widgetRight);
}

} // namespace zok
