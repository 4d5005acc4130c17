#pragma once

#include "devices/processor/services/SablinkFile.h"
#include "devices/tarix/OnlineDeviceListener.h"
#include "panels/SablinkChannelNames.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

#include <set>
#include <vector>

class QAbstractButton;
class QDialogButtonBox;
class QPushButton;
class QTabWidget;

namespace zok {

class TovraProcessor;

namespace processor_ui {

class SablinkConfigWidget;
class SablinkOverviewWidget;

// A warning of the Sablink pages, whose texts carry names from the files: shown as
// plain text whatever they hold. Returns the button pressed.
int showSablinkWarning(QWidget* parent, const QString& title, const QString& text,
                       QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// Decides which factory settings a Tovra processor carries: one page per Sablink
// behind the "Overview", which input feeds each and which output drives each leg.
// The caller runs it modally and, once it is accepted, takes editedConfigurations.
// OK keeps the dialog open while a Sablink lacks its input, its outputs or, on a
// processor without amplifiers of its own, an amplifier behind an assigned leg.
class SablinkDialog : public QDialog, public SablinkChannelNames, public OnlineDeviceListener
{
    Q_OBJECT

public:
    // The configurations are copied; selectedOutput is the caller's output, -1 for none.
    SablinkDialog(QWidget* parent, TovraProcessor* processor, const std::vector<CSablink>& configurations,
                  int selectedOutput);
    // Withdraws the air-distance readings still on their way.
    ~SablinkDialog() override;

    TovraProcessor* processor() const { return tovra; }
    // The pages' configurations in page order.
    std::vector<CSablink> editedConfigurations() const;
    // The outputs no page uses; the odd output of a bridged pair is never offered.
    std::set<int> freeOutputChannels() const;
    // Input numbers from 1 that no page uses.
    std::set<int> freeInputs() const;
    QStringList inputNames() const override { return inputNameList; }
    QStringList outputNames() const override { return outputNameList; }
    QTabWidget* pages() const { return tabs; }
    QPushButton* addButton() const { return addSablinkButton; }

    // The device's air distance of a parameter: the first output it belongs to takes
    // it, and the current page hears it.
    void paramUpdated(OnlineDevice* device, int id, const QVariant& value);
    void parameterValue(OnlineDevice* device, int id, const QVariant& value) override;

    // Metres; the first output's air-distance range once a dialog has read it.
    static double listeningDistanceMinimum();
    static double listeningDistanceMaximum();

public slots:
    void buttonBoxClicked(QAbstractButton* button);
    void handleTabCloseRequested(int index);
    void addSablink();
    void handleOutputChannelChange();
    void handleInputChannelChange();
    void validateConfiguration();
    void handleWidgetDeleteRequest();
    void handleTabChanged(int index);

private:
    struct AirDistance
    {
        int id = 0;
        float metres = 0.0f;
    };

    void readAirDistances();
    void buildChannelNames();
    SablinkConfigWidget* addPage(const CSablink& configuration);
    std::vector<SablinkConfigWidget*> configPages() const;
    void removePage(QWidget* page);
    // Every page offers what the others left free; the overview shows them all.
    void refreshPages();

    TovraProcessor* tovra = nullptr;
    QStringList inputNameList;
    QStringList outputNameList;
    // By position in the output names.
    std::vector<bool> bridged;
    // By output channel.
    std::vector<AirDistance> airDistances;
    QTabWidget* tabs = nullptr;
    SablinkOverviewWidget* overview = nullptr;
    QDialogButtonBox* buttons = nullptr;
    QPushButton* addSablinkButton = nullptr;
    QPointer<OnlineDevice> askedDevice;
};

} // namespace processor_ui
} // namespace zok
