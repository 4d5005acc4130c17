#pragma once

#include "service/services/SystemHealth.h"

#include <QDialog>
#include <QMessageBox>

#include <functional>

namespace zok {

class SystemHealthOverviewWidget;
class SystemHealthWidget;

// The "System Health" dialog that the status bar's health light opens: the health
// of every bound module, from the copy of the model the light gives it, and the
// action that excludes faulty cells and silent modules from the design.
class NetworkHealthStatusDialog : public QDialog
{
    Q_OBJECT

public:
    // Asks the heal question; 0, 1 or 2 for the first, second or third button.
    using Question = std::function<int(QMessageBox::Icon icon, const QString& title, const QString& text,
                                       const QString& button1, const QString& button2, const QString& button3,
                                       QWidget* parent)>;

    explicit NetworkHealthStatusDialog(QWidget* parent);

    // Takes a copy of the model and refreshes the widgets from it.
    void setHealth(const SystemHealth& model);
    const SystemHealth& health() const { return health_; }
    SystemHealthWidget* systemHealthWidget() const { return systemWidget; }
    SystemHealthOverviewWidget* overview() const;
    // The themed button box unless replaced.
    void setQuestion(Question question) { ask = std::move(question); }

public slots:
    void handleHealClicked();

private:
    SystemHealthWidget* systemWidget;
    SystemHealth health_;
    Question ask;
};

} // namespace zok
