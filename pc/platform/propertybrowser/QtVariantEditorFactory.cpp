/*
 * Makes the editor widget for a row and keeps the two in step in both directions. createEditor
 * picks the widget by the row's type, connects its change signal to writeBack and fills it through
 * configure. writeBack sets the value through the row's manager, whose signal comes back to
 * updateEditors, and that configures the row's other open editors. Two maps tie rows and editors
 * together, and an entry goes as soon as either side is destroyed. A manager has to be added
 * before createEditor accepts its rows.
 */
#include "propertybrowser/QtVariantEditorFactory.h"

#include "propertybrowser/QtProperty.h"
#include "propertybrowser/QtVariantPropertyManager.h"
#include "spinbox/ClampingSpinBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

bool reportsWhenFinished(const QtVariantPropertyManager* manager, const QtProperty* property)
{
    // A type without this attribute gives an invalid variant, which reads as false.
    return manager->attributeValue(property, QStringLiteral("updateOnEditFinished")).toBool();
}

// Limits, step and texts first, so that the value is not cut to the old ones.
template <typename SpinBox>
void configureSpinBox(SpinBox* box, const QtVariantPropertyManager* manager, const QtProperty* property)
{
    using Number = decltype(box->value());
    const auto attribute = [&](const char* name) { return manager->attributeValue(property, QLatin1String(name)); };
    // For example, a box still at 0 to 99 would cut a row's value of 300 to 99 if the value came
    // before the range.
    box->setRange(attribute("minimum").template value<Number>(), attribute("maximum").template value<Number>());
    box->setSingleStep(attribute("singleStep").template value<Number>());
    box->setSuffix(attribute("suffix").toString());
    box->setSpecialValueText(attribute("specialValueText").toString());
    box->setValue(manager->value(property).template value<Number>());
}

// A spin box that sets each value, or the finished one, on its row through write;
// the connections end with the context. A typed number is a value once it is
// committed (Enter, focus out), never digit by digit: "12" typed into a count would
// otherwise make it 1 first, and what that drops is not there when it grows again.
// The arrows and the wheel still set each step.
template <typename SpinBox, typename Write>
QWidget* spinBoxEditor(QWidget* parent, bool whenFinished, QObject* context, Write write)
{
    auto* box = new SpinBox(parent);
    box->setKeyboardTracking(false);
    using Number = decltype(box->value());
    // Finishing without a change also sends this signal; the manager ignores a value equal to the
    // stored one.
    if (whenFinished)
        QObject::connect(box, &SpinBox::editingFinished, context, [box, write] { write(box, box->value()); });
    else
        QObject::connect(box, qOverload<Number>(&SpinBox::valueChanged), context,
                         [box, write](Number value) { write(box, value); });
    return box;
}

void configure(QWidget* editor, const QtVariantPropertyManager* manager, const QtProperty* property)
{
    // The setters below would otherwise emit change signals, and those would write the value back
    // to the row it was just read from.
    const QSignalBlocker blocker(editor);
    if (auto* box = qobject_cast<QDoubleSpinBox*>(editor)) {
        // Must precede range and value, because the box rounds both to its decimals: at two
        // decimals 0.127 would become 0.13.
        box->setDecimals(manager->attributeValue(property, QStringLiteral("decimals")).toInt());
        configureSpinBox(box, manager, property);
    } else if (auto* box = qobject_cast<QSpinBox*>(editor)) {
        configureSpinBox(box, manager, property);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        const QString text = manager->value(property).toString();
        // Setting a text moves the cursor to the end and drops the undo history, so an equal text
        // is left alone.
        if (line->text() != text)
            line->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const QStringList names = manager->attributeValue(property, QStringLiteral("enumNames")).toStringList();
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
        // The list is rebuilt only when the names differ; a mere change of value just moves the
        // selection.
        if (shown != names) {
            combo->clear();
            combo->addItems(names);
        }
        // An index of -1, the value a new enumeration row has, leaves nothing selected.
        combo->setCurrentIndex(manager->value(property).toInt());
    }
}

} // namespace

QtVariantEditorFactory::QtVariantEditorFactory(QObject* parent)
    : QObject(parent)
{
}

QtVariantEditorFactory::~QtVariantEditorFactory()
{
    // Editors outliving the factory edit nothing any more.
    for (auto entry = editorProperty_.begin(); entry != editorProperty_.end(); ++entry)
        entry.key()->disconnect(this);
}

void QtVariantEditorFactory::addPropertyManager(QtVariantPropertyManager* manager)
{
    // A second set of connections would configure each editor twice per change.
    if (!manager || managers_.contains(manager))
        return;
    managers_.insert(manager);
    connect(manager, &QtVariantPropertyManager::valueChanged, this, &QtVariantEditorFactory::updateEditors);
    connect(manager, &QtVariantPropertyManager::attributeChanged, this, &QtVariantEditorFactory::updateEditors);
    connect(manager, &QtVariantPropertyManager::propertyDestroyed, this, &QtVariantEditorFactory::forgetProperty);
    // By now the manager's destructor has announced each of its rows as destroyed, so no editors
    // are left to forget.
    connect(manager, &QObject::destroyed, this, [this, manager] { managers_.remove(manager); });
}

QWidget* QtVariantEditorFactory::createEditor(QtProperty* property, QWidget* parent)
{
    QtVariantPropertyManager* manager = property ? property->propertyManager() : nullptr;
    if (!manager || !managers_.contains(manager))
        return nullptr;
    const int type = manager->propertyType(property);
    // Read once, when the connection is chosen. Changing the attribute later affects only editors
    // made after that.
    const bool whenFinished = reportsWhenFinished(manager, property);
    QWidget* editor = nullptr;
    const auto write = [this](QObject* source, const QVariant& value) { writeBack(source, value); };
    if (type == QMetaType::Double) {
        editor = spinBoxEditor<ClampingDoubleSpinBox>(parent, whenFinished, this, write);
    } else if (type == QMetaType::Int) {
        editor = spinBoxEditor<ClampingSpinBox>(parent, whenFinished, this, write);
    } else if (type == QMetaType::QString) {
        auto* line = new QLineEdit(parent);
        if (whenFinished)
            connect(line, &QLineEdit::editingFinished, this, [this, line] { writeBack(line, line->text()); });
        else
            connect(line, &QLineEdit::textEdited, this, [this, line](const QString& text) { writeBack(line, text); });
        editor = line;
    } else if (type == QtVariantPropertyManager::enumTypeId()) {
        auto* combo = new QComboBox(parent);
        // activated is sent for a choice by the user, not when the index is set from code.
        connect(combo, qOverload<int>(&QComboBox::activated), this,
                [this, combo](int index) { writeBack(combo, index); });
        editor = combo;
    }
    // Check-box types match no branch above and end here.
    if (!editor)
        return nullptr;
    configure(editor, manager, property);
    editors_[property].append(editor);
    editorProperty_.insert(editor, property);
    // Whoever owns the editor may delete it at any time; this keeps both maps free of dead
    // pointers.
    connect(editor, &QObject::destroyed, this, &QtVariantEditorFactory::forgetEditor);
    return editor;
}

void QtVariantEditorFactory::writeBack(QObject* editor, const QVariant& value)
{
    QtProperty* property = propertyOf(editor);
    // The row may have been destroyed while its editor stayed open; what is typed then goes
    // nowhere.
    if (!property)
        return;
    // The manager's signals arrive while setValue runs, so the mark has to be set around the call.
    // With two editors open on one row, typing in the first updates the second and leaves the
    // first untouched.
    writing_ = editor;
    property->propertyManager()->setValue(property, value);
    writing_ = nullptr;
}

void QtVariantEditorFactory::updateEditors(QtProperty* property)
{
    for (QObject* editor : editors_.value(property))
        if (editor != writing_)
            configure(qobject_cast<QWidget*>(editor), property->propertyManager(), property);
}

void QtVariantEditorFactory::forgetProperty(QtProperty* property)
{
    // Only the link is cut and the widgets stay. When one is destroyed later, forgetEditor finds
    // no row for it and stops.
    for (QObject* editor : editors_.take(property))
        editorProperty_.remove(editor);
}

void QtVariantEditorFactory::forgetEditor(QObject* editor)
{
    // Runs from the editor's QObject destructor, so the pointer serves only as a key.
    QtProperty* property = editorProperty_.take(editor);
    if (!property)
        return;
    auto found = editors_.find(property);
    if (found == editors_.end())
        return;
    found->removeAll(editor);
    // Rows without open editors keep no empty list behind.
    if (found->isEmpty())
        editors_.erase(found);
}
