#pragma once

#include "network/SelfRecognizedArray.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QButtonGroup;
class QDialog;
class QDialogButtonBox;
class QLabel;
class QLayout;
class QRadioButton;
class QTimerEvent;
class QWidget;

namespace zok {

// Asks how a dropped array, as the modules reported it through their neighbour
// links, physically stands: ground stacked or flown, which module is the front
// house-left corner, and for some subwoofer arrays whether that module faces
// forward or backward. The identify light of the module currently chosen blinks
// every 500 ms; on OK the caller takes the array turned into the chosen
// orientation.
class ArrayOrientationDialog : public QObject
{
    Q_OBJECT

public:
    ArrayOrientationDialog(QWidget* parent, const SelfRecognizedArray& array);
    ~ArrayOrientationDialog() override;

    // Called after the form was accepted.
    SelfRecognizedArray orientedArray() const;

    QDialog* form() const { return dialog; }

    // The name of the module that would be the reference corner of the candidate;
    // empty when none.
    static QString referenceModule(const SelfRecognizedArray& candidate);

public slots:
    void updateUI();
    void accept();
    void buttonClicked(QAbstractButton* button);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void updateHouseLeftOptions();
    void updateKestorOptions();
    void showOrientationDetails(bool hasUnflipped, bool hasFlipped, bool has0, bool has180);
    void hideOrientationDetails();
    static void switchIdentify(const QString& name, bool on);

    template <class Widget>
    Widget* child(const char* name) const;

    const SelfRecognizedArray array;
    QString blinkingDevice;
    bool blinkPhase = false;
    QPointer<QDialog> dialog;
    QDialogButtonBox* buttonBox = nullptr;
    QLabel* labelOrientation = nullptr;
    QRadioButton* radioGroundStack = nullptr;
    QRadioButton* radioFlown = nullptr;
    QLabel* labelSelectLeft = nullptr;
    QRadioButton* radioOption1 = nullptr;
    QRadioButton* radioOption2 = nullptr;
    QRadioButton* radioOption3 = nullptr;
    QRadioButton* radioOption4 = nullptr;
    QLabel* labelOrientationDetails = nullptr;
    QRadioButton* radioModulesRight = nullptr;
    QRadioButton* radioModulesBehind = nullptr;
    QLayout* layoutOrientation = nullptr;
    QLayout* layoutOrientationDetails = nullptr;
    QButtonGroup* buttonGroupOrientation = nullptr;
    QButtonGroup* buttonGroupHouseLeft = nullptr;
    QButtonGroup* buttonGroupOrientationDetails = nullptr;
    bool firstLayout = true;
};

} // namespace zok
