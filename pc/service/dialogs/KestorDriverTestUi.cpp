/*
 * Builds the driver test form in code as three stacked bands, each a widget with its own
 * horizontal layout: the test switch, the test type and the level. setupUi creates the widgets,
 * stores them in the struct's pointers and ends with retranslateUi, which sets the visible texts.
 * The form has no behaviour of its own; its owner connects the signals, as KestorDriverTestWidget
 * does.
 */
#include "service/dialogs/KestorDriverTestUi.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

namespace {

constexpr int formWidth = 465;
constexpr int formHeight = 80;
constexpr int bandIndent = 32;
constexpr int titlePointSize = 10;
constexpr int titleWeight = 75;
// Only a starting range of -400 to 0; KestorDriverTestWidget replaces it with the product's fader
// limits in tenths of a decibel.
constexpr int sliderMinimum = -400;

// Returns the pointer with its own type, so that a child can be created, named and stored in one
// expression. The child must not be null.
template <class Child>
Child* named(Child* child, const char* name)
{
    child->setObjectName(QLatin1String(name));
    return child;
}

} // namespace

// Call it once, on a form without a layout, as Qt refuses a second one. The form's object tree
// owns what is created here, so the struct's pointers are valid only while the form lives.
void KestorDriverTestUi::setupUi(QWidget* form)
{
    form->setObjectName(QStringLiteral("Form"));
    form->resize(formWidth, formHeight);
    verticalLayout = named(new QVBoxLayout(form), "verticalLayout");
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    widget1 = named(new QWidget(form), "widget1");
    horizontalLayout = named(new QHBoxLayout(widget1), "horizontalLayout");
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    labelDriverTest = named(new QLabel(widget1), "labelDriverTest");
    labelDriverTest->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QFont titleFont = labelDriverTest->font();
    titleFont.setPointSize(titlePointSize);
    titleFont.setWeight(titleWeight);
    labelDriverTest->setFont(titleFont);
    horizontalLayout->addWidget(labelDriverTest);
    // The expanding spacer takes the spare width and so keeps the switch at the right edge.
    horizontalSpacer = new QSpacerItem(303, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    pushButtonDriverTestOnOff = named(new QPushButton(widget1), "pushButtonDriverTestOnOff");
    pushButtonDriverTestOnOff->setCheckable(true);
    horizontalLayout->addWidget(pushButtonDriverTestOnOff);
    verticalLayout->addWidget(widget1);

    widget2 = named(new QWidget(form), "widget2");
    horizontalLayout_2 = named(new QHBoxLayout(widget2), "horizontalLayout_2");
    horizontalLayout_2->setContentsMargins(bandIndent, 0, 0, 0);
    labelDriverTestType = named(new QLabel(widget2), "labelDriverTestType");
    horizontalLayout_2->addWidget(labelDriverTestType);
    // Unlike the band buttons below, this one is not checkable: it triggers an action and holds no
    // state.
    pushButtonAuto = named(new QPushButton(widget2), "pushButtonAuto");
    horizontalLayout_2->addWidget(pushButtonAuto);
    pushButtonHF = named(new QPushButton(widget2), "pushButtonHF");
    pushButtonMF = named(new QPushButton(widget2), "pushButtonMF");
    pushButtonLF = named(new QPushButton(widget2), "pushButtonLF");
    for (QPushButton* band : {pushButtonHF, pushButtonMF, pushButtonLF}) {
        band->setCheckable(true);
        horizontalLayout_2->addWidget(band);
    }
    horizontalSpacer_2 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_2->addItem(horizontalSpacer_2);
    verticalLayout->addWidget(widget2);

    widget3 = named(new QWidget(form), "widget3");
    horizontalLayout_3 = named(new QHBoxLayout(widget3), "horizontalLayout_3");
    horizontalLayout_3->setContentsMargins(bandIndent, 0, 0, 0);
    labelDriverLevel = named(new QLabel(widget3), "labelDriverLevel");
    horizontalLayout_3->addWidget(labelDriverLevel);
    levelSlider = named(new QSlider(Qt::Horizontal, widget3), "levelSlider");
    levelSlider->setMinimum(sliderMinimum);
    levelSlider->setMaximum(0);
    levelSlider->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    horizontalLayout_3->addWidget(levelSlider);
    levelSpinBox = named(new QDoubleSpinBox(widget3), "levelSpinBox");
    levelSpinBox->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    levelSpinBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    horizontalLayout_3->addWidget(levelSpinBox);
    verticalLayout->addWidget(widget3);

    // Has to come last, since it dereferences labels and buttons of all three bands.
    retranslateUi(form);
}

// Can run again after a language change, but puts the switch's text back to Off whatever its
// checked state.
void KestorDriverTestUi::retranslateUi(QWidget* form)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("Form", text); };
    form->setWindowTitle(tr("Form"));
    labelDriverTest->setText(tr("Driver Test"));
    pushButtonDriverTestOnOff->setText(tr("Off"));
    labelDriverTestType->setText(tr("Test Type"));
    pushButtonAuto->setText(tr("Auto"));
    pushButtonHF->setText(tr("HF"));
    pushButtonMF->setText(tr("MF"));
    pushButtonLF->setText(tr("LF"));
    labelDriverLevel->setText(tr("Level"));
}
