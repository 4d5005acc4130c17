#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QLineEdit;

namespace zok {

// A row per file, each with its number, the path and a browse button.
class QCFilesDialog : public QDialog
{
    Q_OBJECT

public:
    QCFilesDialog(const QString& title, const QString& startDirectory, const QStringList& paths,
                  QWidget* parent);

    // The rows' texts, in row order.
    QStringList paths() const;

private slots:
    void onButtonClicked();

private:
    QString startDirectory;
    QList<QLineEdit*> edits;
};

} // namespace zok
