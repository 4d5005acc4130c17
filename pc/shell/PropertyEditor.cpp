/*
 * Shows the type name of the selected node in a label that fills the dock. Each selection notice
 * rewrites the text, and a change of model clears it.
 */
#include "shell/PropertyEditor.h"

#include "core/BaseNode.h"
#include "core/SelectionManager.h"

#include <QDockWidget>
#include <QLabel>

PropertyEditor::PropertyEditor(QWidget* dock) : QObject(dock), label_(new QLabel(dock))
{
    label_->setObjectName(QStringLiteral("labelPropertyEditorSelection"));
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setMargin(6);
    if (auto* asDock = qobject_cast<QDockWidget*>(dock))
        asDock->setWidget(label_);
}

void PropertyEditor::selectionChanged(int, zok::node::BaseNode*)
{
    // The notice's own arguments are ignored: the whole selection is needed to tell one node from
    // several, and none or several leave the label blank.
    const std::vector<zok::node::BaseNode*> selected = zok::SelectionManager::instance()->selection();
    label_->setText(selected.size() == 1 ? QString::fromStdString(selected.front()->typeName()) : QString());
}

QString PropertyEditor::shownText() const
{
    return label_->text();
}

void PropertyEditor::setModel(zok::Model*)
{
    label_->clear();
}
