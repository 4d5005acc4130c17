#pragma once

#include "devices/processor/services/SablinkFile.h"

#include <QMap>
#include <QString>
#include <QWidget>

#include <set>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QPushButton;

namespace zok::processor_ui {

class SablinkDialog;

// One page of the Sablink configuration dialog: the Sablink's texts, its input, and
// per leg the output, the external amplifier, its gain and the listening distance.
// Every edit is written into the page's configuration at once and the page redrawn
// from it, with the amplifier gain check under the legs.
class SablinkConfigWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxLegs = 8;
    // The grid row of the first leg.
    static constexpr int firstLegRow = 3;

    SablinkConfigWidget(const CSablink& configuration, SablinkDialog* dialog);

    QString sablinkName() const { return configuration.name; }
    const CSablink& sablinkConfiguration() const { return configuration; }
    // The output channel of each row whose output is not "None".
    std::vector<int> selectedOutputs() const;

    void refreshFromConfiguration();
    void saveToConfiguration();
    // Metres, for the rows on that output.
    void setAirDistance(float distance, int output);
    // The largest gain a new amplifier may have: the first output's amplifier gain.
    float maxAmplifierGain() const;

    QGridLayout* grid() const { return gridLayout; }
    QComboBox* inputCombo() const { return input; }
    QLabel* infoLabel() const { return info; }
    QLabel* warningLabel() const { return warning; }
    QPushButton* deleteButton() const { return deleteSablink; }
    QComboBox* outputCombo(int row) const { return outputs[std::size_t(row)]; }
    QComboBox* amplifierCombo(int row) const { return amplifiers[std::size_t(row)]; }
    QDoubleSpinBox* gainField(int row) const { return gains[std::size_t(row)]; }
    QDoubleSpinBox* distanceField(int row) const { return distances[std::size_t(row)]; }
    QPushButton* cloneButton(int row) const { return clones[std::size_t(row)]; }
    QLabel* legLabel(int row) const { return labels[std::size_t(row)]; }

signals:
    void outputChannelChanged();
    void inputChannelChanged();
    void deleteRequested();

public slots:
    void handleComboIndexChanged(int index);
    void handleValueChanged(double value);
    void handleCloneClicked();
    void handleDeleteSablinkClicked();

private:
    void buildTop();
    void buildGrid();
    void buildLegRow(int row);
    // Old name to new name; an amplifier left out keeps its name.
    void rebuildAmplifierCombos(const QMap<QString, QString>& renames = {});
    void fillAmplifierCombo(QComboBox* combo, const QString& name);
    void refreshInput();
    void refreshRow(int row, const std::set<int>& free);
    void runGainCheck();
    bool hasOwnAmplifier() const;
    int rowOf(QObject* control, const std::vector<QComboBox*>& list) const;
    void amplifierChosen(int row, int index);
    void addAmplifier(int row, int index);
    void inputChosen();
    // The gain field shows the amplifier's maximum gain, or nothing without amplifier.
    void showAmplifierGain(int row, const QString& name);
    double toDisplay(double metres) const;
    double toMetres(double shown) const;

    SablinkDialog* dialog = nullptr;
    CSablink configuration;
    bool metric = true;
    QLabel* info = nullptr;
    QPushButton* deleteSablink = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* inputLabel = nullptr;
    QComboBox* input = nullptr;
    int lastInputIndex = 0;
    QLabel* distanceHeader = nullptr;
    std::vector<QLabel*> labels;
    std::vector<QComboBox*> outputs;
    std::vector<QComboBox*> amplifiers;
    std::vector<QDoubleSpinBox*> gains;
    std::vector<QDoubleSpinBox*> distances;
    std::vector<QPushButton*> clones;
    QMap<QComboBox*, int> rememberedAmplifier;
    QLabel* warning = nullptr;
};

} // namespace zok::processor_ui
