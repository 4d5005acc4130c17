#pragma once

#include <QDialog>
#include <QSize>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace zok {

// The link between the width and height rows of the export dialog: a toggle that,
// while linked, draws a bracket joining the two rows.
class NeatLinkButton : public QWidget
{
    Q_OBJECT

public:
    explicit NeatLinkButton(QWidget* parent = nullptr);

    bool isLinked() const { return linked_; }
    QPushButton* button() const { return button_; }

signals:
    void clicked(bool linked);

public slots:
    void onClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool linked_ = true;
    QPushButton* button_;
};

// Asks for the size of an exported chart in pixels, inches or centimetres at a
// chosen density, and whether it goes to the clipboard or a file.
class SplChartExportDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int Pixels = 0;
    static constexpr int Inches = 1;
    static constexpr int Centimetres = 2;
    static constexpr int Cancelled = 0;
    static constexpr int ToClipboard = 1;
    static constexpr int ToFile = 2;

    SplChartExportDialog(const QSize& chartSize, int screenDpi, QWidget* parent);

    QSize pixelSize() const;
    int result() const { return result_; }
    int units() const { return units_; }

    QSpinBox* dpiBox = nullptr;
    QLabel* dpiLabel = nullptr;
    QComboBox* unitsBox = nullptr;
    QDoubleSpinBox* widthBox = nullptr;
    QDoubleSpinBox* heightBox = nullptr;
    NeatLinkButton* link = nullptr;
    QPushButton* resetButton = nullptr;
    QPushButton* clipboardButton = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* cancelButton = nullptr;

public slots:
    void onClipboardCopy();
    void onFileSave();
    void onCancel();
    void onUnitsChanged(int units);
    void onResetSizeClicked();
    void onWidthChanged();
    void onHeightChanged();
    void onLinkClicked(bool linked);

private:
    int defaultWidth_;
    int defaultHeight_;
    double aspect_;
    int units_ = Pixels;
    int result_ = Cancelled;
};

} // namespace zok
