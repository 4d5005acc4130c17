#pragma once

class QDoubleSpinBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;
class QSpacerItem;
class QVBoxLayout;
class QWidget;

// The Kestor driver test's form, built in code: the test switch, the test
// type with its band buttons, and the signal level.
struct KestorDriverTestUi
{
    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);

    QVBoxLayout* verticalLayout = nullptr;
    QWidget* widget1 = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* labelDriverTest = nullptr;
    QSpacerItem* horizontalSpacer = nullptr;
    QPushButton* pushButtonDriverTestOnOff = nullptr;
    QWidget* widget2 = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* labelDriverTestType = nullptr;
    QPushButton* pushButtonAuto = nullptr;
    QPushButton* pushButtonHF = nullptr;
    QPushButton* pushButtonMF = nullptr;
    QPushButton* pushButtonLF = nullptr;
    QSpacerItem* horizontalSpacer_2 = nullptr;
    QWidget* widget3 = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QLabel* labelDriverLevel = nullptr;
    QSlider* levelSlider = nullptr;
    QDoubleSpinBox* levelSpinBox = nullptr;
};
