#pragma once

#include "core/MACAddress.h"
#include "network/UnifyProcessorComms.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <vector>

class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace zok {

class QuembraDevice;

// The warning before the KVQ7126 amplifiers get their pairing: they reboot. One
// row per amplifier, whose serial id can be edited and undone; Apply sends the
// device-init record of every modified or edited row.
class UnifyProcessCommsWarnQuembraDialog : public QDialog
{
    Q_OBJECT

public:
    explicit UnifyProcessCommsWarnQuembraDialog(QWidget* parent);

    // A row for every pair whose amplifier is still there.
    void addPairs(const std::vector<std::pair<MACAddress, UnifyProcessorComms::Entry>>& pairs);
    void addJoinRow(QuembraDevice* device, const QString& partnerKey, const QString& serialId, bool modified);

private slots:
    void onApplyClicked();
    void onTextChanged(const QString& text);
    void onUndoClicked();

private:
    struct JoinRow
    {
        QPointer<QuembraDevice> device;
        QString partnerKey;
        QString serialId;
        QLineEdit* editor = nullptr;
        bool modified = false;
        QToolButton* undo = nullptr;
        QLabel* problem = nullptr;
    };

    QVBoxLayout* rowsLayout = nullptr;
    std::vector<JoinRow> rows;
};

} // namespace zok
