#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

class QCheckBox;
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QLabel;
class QWidget;

namespace zok {
class AbstractLineArray;
class DanteDevice;
class DanteTxChannel;
class LineArrayItem;
class NetworkDanteDevice;
} // namespace zok

// Where the loudspeaker modules of one array of the design take their audio from:
// the input source of every module and, for network audio, the Dante transmitter
// and channel they all subscribe to; also the front LED and dry-contact settings
// of the whole array at once. OK checks that the modules can be reached, writes
// the choice into the design's bindings and starts one worker per module that
// routes its first receive channel and writes its input source.
class InputSelectionDialog : public QObject
{
    Q_OBJECT

public:
    // For the array's speaker modules (of every column of a group).
    InputSelectionDialog(zok::AbstractLineArray* array, QWidget* parent);
    // Assembled by the caller, who then builds the form with setupForm for its
    // own list of modules.
    InputSelectionDialog(bool steerable, bool allQk5, QWidget* parent);
    ~InputSelectionDialog() override;

    void setupForm(const QString& arrayName, const std::vector<zok::LineArrayItem*>& items);
    // Runs the form modally with the source preselected (may be null); true when
    // the choice was taken.
    bool execWithSource(zok::DanteDevice* source);

    // A module's input source labels, with their values in the parallel list.
    static QStringList loadInputs(zok::DanteDevice* device, QList<int>& values);

    QDialog* form() const { return dialog; }

public slots:
    void AcceptParams();
    void updateMaster();
    void updateChannels(int index);
    void channelChanged(int index);
    void checkBoxToggled(bool checked);

private:
    QStringList loadArrayInputs(QList<int>& values) const;
    void fillMasterSources();
    void chooseReferenceBinding();
    bool sourceIsAnalogEntry() const;
    // The chosen transmitter, looked up again by name: it may have left the
    // network since it was listed.
    zok::DanteDevice* chosenSource() const;
    zok::DanteTxChannel* chosenChannel(zok::DanteDevice* source) const;
    QString problemsText(bool& anyUsable) const;
    void applyModuleSettings();
    void applyNetworkSource(zok::DanteDevice* source);
    void applyAnalogInput();
    static void resetRxStatus(zok::DanteDevice* device);
    static void startWorker(zok::DanteDevice* device, zok::DanteDevice* source, zok::DanteTxChannel* channel,
                            int inputValue, bool multicast, bool clear);
    int currentModeValue() const;

    template <class Widget>
    Widget* child(const char* name) const;

    QPointer<QDialog> dialog;
    QDialogButtonBox* buttonBox = nullptr;
    QComboBox* comboBoxMaster = nullptr;
    QLabel* labelMasterSource = nullptr;
    QComboBox* comboBoxChannel = nullptr;
    QLabel* labelMode = nullptr;
    QComboBox* comboBoxMode = nullptr;
    QCheckBox* checkBoxMulticast = nullptr;
    QLabel* labelWarning = nullptr;
    QCheckBox* checkBoxClearDante = nullptr;
    QWidget* parentWidget = nullptr;
    // Null for an array without any bound module.
    zok::NetworkDanteDevice* referenceBinding = nullptr;
    // The name of the chosen source device; empty for none. A name rather than the
    // record, which the Dante layer may delete while the form is open.
    QString masterSource;
    std::vector<zok::NetworkDanteDevice*> bindings;
    bool steerable = false;
    bool allQk5 = false;
};
