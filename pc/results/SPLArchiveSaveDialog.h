#pragma once

#include <QDialog>
#include <QString>

class QGridLayout;
class QPushButton;
class QTimer;
class QWidget;

namespace zok {

class DesignView;
class SplCalcThreadManager;
struct ArchiveReadiness;

// Asks where the acoustic-model archive goes. When a result it stores is not ready
// yet, the readiness dialog shows what is missing, follows the calculations and
// offers "Save As..." once the acoustic model is built.
class SPLArchiveSaveDialog : public QDialog
{
    Q_OBJECT

public:
    // The chosen path, or an empty string when the user cancels.
    static QString getSaveFileName(DesignView* view, SplCalcThreadManager* manager, const QString& initialPath,
                                   QWidget* parent, Qt::WindowFlags flags);

    SPLArchiveSaveDialog(DesignView* view, const QString& initialPath, QWidget* parent, Qt::WindowFlags flags);

    const QString& chosenPath() const { return chosenPath_; }
    // Fills the rows from the readiness and starts the poll when something is pending.
    void initialise(const ArchiveReadiness& readiness);
    QTimer* pollTimer() const { return pollTimer_; }

    int addRow(const QString& text, const QString& status, const QString& styleSheet);
    void setRowStatus(int row, const QString& text, const QString& styleSheet);

public slots:
    void save();
    void acousticModelReady(bool ready);
    void timerCheckTriggered();

private:
    void buildForm();
    void showCount(int row, int calculated, int count, bool withNotAvailable);
    void showFlag(int row, bool ready);

    QWidget* widgetArea_ = nullptr;
    QPushButton* saveAsButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QGridLayout* grid_ = nullptr;
    int nextRow_ = 0;
    QString initialPath_;
    QString chosenPath_;
    DesignView* view_; // not owned
    int surfacesCalculated_ = 0;
    int surfaceCount_ = 0;
    int microphonesCalculated_ = 0;
    int microphoneCount_ = 0;
    bool sideViewCalculated_ = false;
    QTimer* pollTimer_ = nullptr;
};

} // namespace zok
