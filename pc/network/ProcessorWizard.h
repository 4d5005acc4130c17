#pragma once

#include <QDialog>

#include <memory>

class QListWidgetItem;

namespace Ui {
class ProcessorWizard;
}

namespace zok {

class ZokDefinitionFile;

// "Add Processors and Amps": the user picks one amplifier or processor model of
// the inventory, grouped by family under headings, reads its short data
// sheet and names the new design object. Run modally by the add-processor command.
class ProcessorWizard : public QDialog
{
    Q_OBJECT

public:
    // The list rows' roles: the model id (or "*title" / "*footer"), then the family code.
    static constexpr int modelIdRole = Qt::UserRole;
    static constexpr int familyRole = Qt::UserRole + 1;

    explicit ProcessorWizard(QWidget* parent = nullptr);
    ~ProcessorWizard() override;

    // Fills the list from the setting "inventory"; the opener calls it once.
    void populate();

    // The chosen model's definition after acceptance; null after rejection.
    const ZokDefinitionFile* selectedDefinition = nullptr;
    QString deviceName() const;

    // The family code of a model id (1 professional, 2 install, 3 legacy); 0 for a
    // model the wizard does not list.
    static int familyOf(const QString& modelId);
    // The data sheet of a model, as rich text.
    static QString dataSheet(const QString& modelId);

public slots:
    void dialogAccepted();
    void dialogRejected();
    void currentItemChanged();
    void onItemClicked(QListWidgetItem* item);

private:
    std::unique_ptr<Ui::ProcessorWizard> ui;
};

} // namespace zok
