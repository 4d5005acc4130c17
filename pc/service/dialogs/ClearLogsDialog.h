#pragma once

#include <QDialog>

namespace zok {

// Asks before a loudspeaker's logs are cleared: clearMode is 0 when cancelled, 1
// to clear the logs and 2 to clear the logs and the notes.
class ClearLogsDialog : public QDialog
{
    Q_OBJECT

public:
    enum Mode { Cancelled = 0, ClearLogs = 1, ClearLogsAndNotes = 2 };

    explicit ClearLogsDialog(QWidget* parent);

    int clearMode = Cancelled;

public slots:
    void onButtonClicked();
};

} // namespace zok
