/*
 * Turns notices of the document and the selection into two kinds of delayed work: a rebuild of the
 * rows or a refresh of their values. Edits run the other way, from a browser row to the view-model
 * property of the same name, and end in a refresh. The listener registration follows document_, so
 * the two have to change together.
 */
#include "shell/properties/PropertyEditor.h"

#include "model/Model.h"
#include "propertybrowser/QtProperty.h"
#include "propertybrowser/QtVariantPropertyManager.h"
#include "shell/properties/AbstractViewModelObject.h"
#include "shell/properties/PropertyEditorPrivate.h"

#include <QWidget>

PropertyEditor::PropertyEditor(QWidget* host)
    : QObject(host)
    , host_(host)
    , impl_(std::make_unique<PrivateImpl>(*this))
{
    impl_->triggerAsyncUpdate(PrivateImpl::RebuildRequest, 0);
}

PropertyEditor::~PropertyEditor()
{
    if (document_)
        document_->removeListener(this);
    impl_->selection.clear();
    impl_.reset();
}

ModelViewModelObjectFactory& PropertyEditor::viewModelFactory()
{
    return impl_->factory;
}

void PropertyEditor::setModel(zok::Model* model)
{
    if (document_)
        document_->removeListener(this);
    impl_->selection.clear();
    document_ = model;
    if (document_)
        document_->addListener(this);
}

void PropertyEditor::nodeChanged(const zok::node::BaseNode::Notice& notice)
{
    if (notice.kind == zok::node::BaseNode::Notice::Removed) {
        // A document that goes without a new one set is not listened to any more.
        if (notice.source == document_)
            document_ = nullptr;
        // The rebuild comes later, but the removed nodes must leave the selection now. A removal
        // that touches no shown node goes on to the tests below.
        if (impl_->dropShownNodes(notice.source)) {
            impl_->triggerAsyncUpdate(PrivateImpl::RebuildRequest, 0);
            return;
        }
    }
    // Computed values of nodes that are not shown change no row.
    if (notice.flags == zok::node::BaseNode::Notice::DisplayOnly && !impl_->shows(notice.source))
        return;
    impl_->requestRefresh();
}

bool PropertyEditor::acceptsFlags(int) const
{
    return true;
}

void PropertyEditor::selectionChanged(int, zok::node::BaseNode*)
{
    impl_->triggerAsyncUpdate(PrivateImpl::RebuildRequest, 0);
}

void PropertyEditor::updateModelValueFromView(QtProperty* property, const QVariant& value)
{
    AbstractViewModelObject* viewModel = impl_->viewModel;
    if (!viewModel || !property)
        return;
    // The reverse of the row's label: "Power Up Mode" becomes Power_Up_Mode.
    const QByteArray name = property->propertyName().replace(QLatin1Char(' '), QLatin1Char('_')).toUtf8();
    // Only the rows the object declares: a name it lacks would become a new
    // dynamic property.
    if (viewModel->metaObject()->indexOfProperty(name.constData()) < 0)
        return;
    // An enum row delivers a plain index, such as 1, while its property takes a ComboOption; other
    // values pass unchanged.
    QVariant written = value;
    if (property->propertyManager()->propertyType(property) == QtVariantPropertyManager::enumTypeId())
        written = QVariant::fromValue(AbstractViewModelObject::ComboOption(value.toInt()));
    viewModel->setProperty(name.constData(), written);
    // A setter may limit or ignore the value, as PositionRows does with one that is not finite, so
    // the rows are read back.
    impl_->requestRefresh();
}
