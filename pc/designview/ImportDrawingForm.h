/*
 * Holds plain pointers to the widgets that setupUi creates, so that the dialog can reach its
 * fields, labels and buttons through one struct.
 */
#pragma once

// Pointers need only the names. Code that calls into a widget has to include its Qt header itself.
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace zok {

// The widgets of the drawing import dialog, by the object names other code finds them
// by. setupUi builds them into the form widget and lays them out.
struct ImportDrawingForm
{
    // The pointers below are null until this has run. Afterwards the objects belong to the form's
    // widget tree, and the pointers dangle once that is deleted.
    void setupUi(QWidget* form);

    QLineEdit* editImportDrawing = nullptr;
    QPushButton* btnImportDrawing = nullptr;

    QWidget* widgetLeft = nullptr;
    QFrame* widgetImage = nullptr;
    // The layout inside widgetImage; setupUi leaves it empty.
    QHBoxLayout* imageLayout = nullptr;
    QLabel* label = nullptr;
    QPushButton* btnZoomOut = nullptr;
    QLabel* lblZoomPercent = nullptr;
    QPushButton* btnZoomIn = nullptr;
    QPushButton* btnZoom11 = nullptr;
    QPushButton* btnZoomFit = nullptr;
    QToolButton* toolRotCC = nullptr;
    QToolButton* toolRotC = nullptr;
    QToolButton* toolFlipH = nullptr;
    QToolButton* toolFlipV = nullptr;

    QWidget* widgetRight = nullptr;
    QLabel* lblName = nullptr;
    QLineEdit* editName = nullptr;
    QLabel* lblView = nullptr;
    QLabel* lblImportPlane = nullptr;
    QComboBox* comboImportPlane = nullptr;
    QLabel* lblAdjustments = nullptr;
    QTabWidget* tabWidget = nullptr;
    QPushButton* btnAccept = nullptr;
    QPushButton* btnCancel = nullptr;

    // The page for the ruler, at index 0 of tabWidget; tabPosition follows at index 1.
    QWidget* tabSize = nullptr;
    QLabel* lblSizeHelp = nullptr;
    QLabel* lblSizeHelp1 = nullptr;
    QLabel* lblSizeHelp2 = nullptr;
    QLabel* label_4 = nullptr;
    QDoubleSpinBox* dblRulerLength = nullptr;
    QLabel* lblDimensions = nullptr;

    QWidget* tabPosition = nullptr;
    QLabel* lblPosHelp1 = nullptr;
    QLabel* lblPosHelp2 = nullptr;
    QLabel* lblPositionX = nullptr;
    QDoubleSpinBox* dblPositionX = nullptr;
    QLabel* lblPositionY = nullptr;
    QDoubleSpinBox* dblPositionY = nullptr;
};

} // namespace zok
