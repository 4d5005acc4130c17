#pragma once

#include <QObject>
#include <QStringList>

class QComboBox;
class QDialog;
class QLabel;
class QWidget;

namespace zok {

// Chooses the primary and secondary network interfaces of this machine's
// ConMon service. The dialog owns the form it loads and a worker that runs
// the ConMon client module in its manager mode on a thread of its own; the
// kit's events fill the two lists while the form is open, and a confirmed
// change is handed to the worker to send. Made, run with exec() and
// destroyed by whoever opens it.
class DanteConfigDialog : public QObject
{
    Q_OBJECT

public:
    class PrivateImpl;

    // How long the destruction waits at most for a confirmed configuration
    // to be sent, checking at least once a second.
    static constexpr int sendWaitMs = 5000;
    static constexpr int sendCheckMs = 1000;

    // The parent only places the form over the window that opens it.
    explicit DanteConfigDialog(QWidget* parent = nullptr);
    ~DanteConfigDialog() override;

    // False when the user cancels; on Ok a selection that differs from the
    // current configuration is handed to the worker.
    bool exec();

    QDialog* form() const { return form_; }

signals:
    void availableInterfacesChanged(QStringList networkInterfaces);
    void configChanged(QStringList assignedInterfaces);

public slots:
    void comboIndexChanged(int index);
    void handleAvailableInterfacesChanged(QStringList networkInterfaces);
    void handleConfigChanged(QStringList assignedInterfaces);

private:
    void refreshCombos(bool fromConfig);
    // The two combo boxes' texts, primary first.
    QStringList currentSelection() const;
    // A pair as the interface list gives it: a name no interface has
    // ("None", or an empty slot) stands for no interface.
    QStringList chosenInterfaces(const QStringList& names) const;

    QDialog* form_ = nullptr;
    QComboBox* comboBoxPrimary_ = nullptr;
    QComboBox* comboBoxSecondary_ = nullptr;
    QLabel* labelSecondary_ = nullptr;
    PrivateImpl* worker_ = nullptr;
    QStringList availableInterfaces_;
    QStringList currentConfig_;
};

} // namespace zok
