#pragma once

#include <QMetaType>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

// The stepping commands of a Dornet loudspeaker's output driver check.
enum DornetOutputDriverTestCmd { DornetDriverTestPrevious = 1, DornetDriverTestNext = 2 };
Q_DECLARE_METATYPE(DornetOutputDriverTestCmd)

namespace zok {

class DanteDevice;

// Starts a Dornet loudspeaker's own check of its output drivers, which plays
// one driver after the other, shows which one plays, and steps back and forth.
class DornetDriverTestWidget : public QWidget
{
    Q_OBJECT

public:
    // How long the last driver plays, and how long a number outside the
    // drivers waits, before the check counts as finished.
    static constexpr int lastDriverMs = 3072;
    static constexpr int outOfRangeMs = 128;

    explicit DornetDriverTestWidget(DanteDevice* device);

    int lowDriverCount() const { return lfCount; }
    int highDriverCount() const { return hfCount; }

signals:
    void driverTestCommand(DornetOutputDriverTestCmd command);

public slots:
    void OnTestOutputCheckRun();
    void OnTestOutputCheckPrev();
    void OnTestOutputCheckNext();
    void OnDriverChanged(int driver_num);
    void driverTestTimeout();

private:
    DanteDevice* device;
    QPushButton* runButton;
    QPushButton* previousButton;
    QPushButton* nextButton;
    QLabel* driverLabel;
    QTimer finishTimer;
    int lfCount = 6;
    int hfCount = 30;
};

} // namespace zok
