#include "service/dialogs/ClearLogsDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

namespace zok {

namespace {

const double widthOverQuestion = 1.33;
const int spacingsInHeight = 8;

} // namespace

ClearLogsDialog::ClearLogsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ClearLogsDialog"));
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(tr("Clear Logs"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2 * style()->layoutSpacing(QSizePolicy::DefaultType, QSizePolicy::DefaultType, Qt::Vertical));
    auto* question = new QLabel(tr("Are you sure you want to clear the diagnostic logs?"), this);
    QFont larger = question->font();
    larger.setPointSizeF(larger.pointSizeF() + 1);
    question->setFont(larger);
    auto* notes = new QLabel(tr("Notes can also be cleared at the same time."), this);
    layout->addWidget(question);
    layout->addWidget(notes);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    QPushButton* ok = nullptr;
    for (const char* text : {"Clear Logs And Notes", "", "Ok", "Cancel"}) {
        if (!*text) {
            row->addItem(new QSpacerItem(4, 4, QSizePolicy::Expanding, QSizePolicy::Minimum));
            continue;
        }
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        button->setFocusPolicy(Qt::NoFocus);
        const bool cancel = button->text() == QLatin1String("Cancel");
        button->setAutoDefault(cancel);
        button->setDefault(cancel);
        if (button->text() == QLatin1String("Ok"))
            ok = button;
        connect(button, &QPushButton::clicked, this, &ClearLogsDialog::onButtonClicked);
        row->addWidget(button);
    }
    layout->addLayout(row);
    setMinimumSize(int(widthOverQuestion * question->sizeHint().width()),
                   question->sizeHint().height() + notes->sizeHint().height() + ok->sizeHint().height()
                       + spacingsInHeight * layout->spacing());
}

void ClearLogsDialog::onButtonClicked()
{
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button)
        return;
    const QString text = button->text();
    if (text == QLatin1String("Ok")) {
        clearMode = ClearLogs;
        accept();
    } else if (text == QLatin1String("Cancel")) {
        clearMode = Cancelled;
        reject();
    } else if (text.startsWith(QLatin1String("Clear"))) {
        clearMode = ClearLogsAndNotes;
        accept();
    }
}

} // namespace zok
