/*
 * Keeps the type, value and attributes of the rows it makes, and turns a value into the text or
 * icon that is shown. A value being set goes through normalised, which converts it to the row's
 * type, cuts it to the limits or refuses it; setAttribute runs the stored value through it again,
 * since the limits may have moved. The data lie in rows_, while order_ keeps the rows in order of
 * creation; addProperty fills both and clear empties both. Calls for a row of another manager
 * change nothing and return an empty result. Changes are signalled only when something differs.
 */
#include "propertybrowser/QtVariantPropertyManager.h"

#include "propertybrowser/QtProperty.h"

#include <QApplication>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>

#include <cfloat>
#include <climits>
#include <cmath>

namespace {

// The editor factory asks for attributes by the same spellings in its own literals, so a name
// changed here must be changed there too.
const QString minimumKey = QStringLiteral("minimum");
const QString maximumKey = QStringLiteral("maximum");
const QString singleStepKey = QStringLiteral("singleStep");
const QString decimalsKey = QStringLiteral("decimals");
const QString suffixKey = QStringLiteral("suffix");
const QString specialValueTextKey = QStringLiteral("specialValueText");
const QString enumNamesKey = QStringLiteral("enumNames");
const QString updateOnEditFinishedKey = QStringLiteral("updateOnEditFinished");

constexpr int defaultDecimals = 2;

// The attributes a row of the type has, with their defaults.
QMap<QString, QVariant> defaultAttributes(int type)
{
    // What is inserted here is also the rule for setAttribute: it refuses other names and converts
    // a new value to the type of the default.
    QMap<QString, QVariant> attributes;
    if (type == QMetaType::Double) {
        // The lowest double is -DBL_MAX; DBL_MIN is the smallest positive normal number.
        attributes.insert(minimumKey, -DBL_MAX);
        attributes.insert(maximumKey, DBL_MAX);
        attributes.insert(singleStepKey, 1.0);
        attributes.insert(decimalsKey, defaultDecimals);
    } else if (type == QMetaType::Int) {
        attributes.insert(minimumKey, INT_MIN);
        attributes.insert(maximumKey, INT_MAX);
        attributes.insert(singleStepKey, 1);
    } else if (type == QtVariantPropertyManager::enumTypeId()) {
        attributes.insert(enumNamesKey, QStringList());
    }
    if (type == QMetaType::Double || type == QMetaType::Int) {
        attributes.insert(suffixKey, QString());
        attributes.insert(specialValueTextKey, QString());
    }
    if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::QString)
        attributes.insert(updateOnEditFinishedKey, false);
    return attributes;
}

QVariant defaultValue(int type)
{
    if (type == QMetaType::Double)
        return 0.0;
    if (type == QMetaType::Bool)
        return false;
    if (type == QMetaType::QString)
        return QString();
    // -1 means that no name is chosen, since 0 would already be the first one.
    if (type == QtVariantPropertyManager::enumTypeId())
        return -1;
    // Serves whole numbers and check states alike, where 0 is Qt::Unchecked.
    return 0;
}

// The number as the user reads it: the system's digits and decimal sign, without
// group separators, as the spin boxes write it.
QLocale numberLocale()
{
    QLocale locale;
    // With German settings, 1234.5 at two decimals reads 1234,50 and not 1.234,50.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

QtVariantPropertyManager::QtVariantPropertyManager(QObject* parent)
    : QObject(parent)
{
    // Queued connections and signal spies carry rows too.
    qRegisterMetaType<QtProperty*>();
    // Until its type is registered, a check-state property of a view model reads
    // as a plain number, and its row would show "0" instead of a check box.
    checkStateTypeId();
}

QtVariantPropertyManager::~QtVariantPropertyManager()
{
    // Done while the object is still a whole manager, so that listeners to propertyDestroyed can
    // call it.
    clear();
}

int QtVariantPropertyManager::enumTypeId()
{
    // The id is handed out at run time, which is why types are compared with if and not in a
    // switch.
    return qMetaTypeId<QtEnumPropertyType>();
}

int QtVariantPropertyManager::checkStateTypeId()
{
    return qMetaTypeId<Qt::CheckState>();
}

bool QtVariantPropertyManager::isPropertyTypeSupported(int type)
{
    return type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::Bool
           || type == QMetaType::QString || type == enumTypeId() || type == checkStateTypeId();
}

QtProperty* QtVariantPropertyManager::addProperty(int type, const QString& label)
{
    // Refused types give null, so a caller with a type from elsewhere has to check the result.
    if (!isPropertyTypeSupported(type))
        return nullptr;
    auto* property = new QtProperty(this, label);
    // The index operator creates the entry, which is then filled in place. No signal is sent: a
    // new row is shown once it is added to a browser or to a shown row.
    Row& row = rows_[property];
    row.type = type;
    row.value = defaultValue(type);
    row.attributes = defaultAttributes(type);
    order_.append(property);
    return property;
}

QtProperty* QtVariantPropertyManager::findProperty(const QString& label) const
{
    // Labels need not be unique; the row made first wins.
    for (QtProperty* property : order_)
        if (property->propertyName() == label)
            return property;
    return nullptr;
}

void QtVariantPropertyManager::clear()
{
    while (!order_.isEmpty()) {
        QtProperty* property = order_.takeLast();
        // Sent while the row and its entry in rows_ still exist, so listeners can read its type
        // and value. Only afterwards are the entry and the row itself removed.
        emit propertyDestroyed(property);
        rows_.remove(property);
        delete property;
    }
}

const QtVariantPropertyManager::Row* QtVariantPropertyManager::rowOf(const QtProperty* property) const
{
    const auto found = rows_.constFind(property);
    // The pointer leads into rows_, so use it only until rows_ is changed.
    return found == rows_.constEnd() ? nullptr : &found.value();
}

int QtVariantPropertyManager::propertyType(const QtProperty* property) const
{
    const Row* row = rowOf(property);
    // -1 matches none of the supported types, so comparisons by callers simply fail.
    return row ? row->type : -1;
}

QVariant QtVariantPropertyManager::value(const QtProperty* property) const
{
    const Row* row = rowOf(property);
    return row ? row->value : QVariant();
}

// An invalid result means that the value is refused. In a whole-number row limited to 0 and 10, 15
// becomes 10 and "abc" is refused.
QVariant QtVariantPropertyManager::normalised(const Row& row, const QVariant& value) const
{
    bool ok = false;
    if (row.type == QMetaType::Double) {
        const double number = value.toDouble(&ok);
        // NaN compares false with any limit, so qBound could not place it.
        if (!ok || std::isnan(number))
            return QVariant();
        // qBound needs the lower limit not to exceed the upper one, which applyLimits ensures.
        return qBound(row.attributes.value(minimumKey).toDouble(), number, row.attributes.value(maximumKey).toDouble());
    }
    if (row.type == QMetaType::Int) {
        const int number = value.toInt(&ok);
        if (!ok)
            return QVariant();
        return qBound(row.attributes.value(minimumKey).toInt(), number, row.attributes.value(maximumKey).toInt());
    }
    // Booleans and texts refuse nothing: a variant that cannot be converted becomes false or an
    // empty text.
    if (row.type == QMetaType::Bool)
        return value.toBool();
    if (row.type == QMetaType::QString)
        return value.toString();
    const int number = value.toInt(&ok);
    if (row.type == enumTypeId())
        return ok && number >= -1 ? QVariant(number) : QVariant();
    // The valid states are 0, 1 and 2. checkIcon uses them as array indexes, so nothing else may
    // be stored.
    return ok && number >= Qt::Unchecked && number <= Qt::Checked ? QVariant(number) : QVariant();
}

void QtVariantPropertyManager::setValue(QtProperty* property, const QVariant& value)
{
    const auto found = rows_.find(property);
    if (found == rows_.end())
        return;
    const QVariant accepted = normalised(found.value(), value);
    // Compared after the limits are applied: with a row at its maximum of 10, setting 15 gives 10
    // again and sends no signal. This also ends the echo between rows and editors.
    if (!accepted.isValid() || accepted == found->value)
        return;
    found->value = accepted;
    emit valueChanged(property, accepted);
}

QVariant QtVariantPropertyManager::attributeValue(const QtProperty* property, const QString& attribute) const
{
    const Row* row = rowOf(property);
    return row ? row->attributes.value(attribute) : QVariant();
}

void QtVariantPropertyManager::setAttribute(QtProperty* property, const QString& attribute, const QVariant& value)
{
    const auto found = rows_.find(property);
    if (found == rows_.end())
        return;
    Row& row = found.value();
    const auto current = row.attributes.find(attribute);
    // Attributes are never added here, so an unknown name, or "decimals" on a text row, is
    // ignored.
    if (current == row.attributes.end())
        return;
    QVariant converted = value;
    // Keeps the attribute's type fixed: the text "5" becomes the number 5 for a whole-number
    // limit, and a text that is no number is refused.
    if (!converted.convert(current->userType()))
        return;
    // A NaN limit would make every comparison with it false, in applyLimits as well as in qBound.
    if (converted.userType() == QMetaType::Double && std::isnan(converted.toDouble()))
        return;
    if (converted == current.value())
        return;
    current.value() = converted;
    // May move the opposite limit too. That one gets no signal of its own, so a listener should
    // read both limits again, as the editor factory does.
    applyLimits(row, attribute);
    emit attributeChanged(property, attribute, converted);
    // With a value of 8, lowering the maximum to 5 first announces the attribute and then sets and
    // announces 5. During the first signal the value still reads 8.
    const QVariant limited = normalised(row, row.value);
    if (limited != row.value) {
        row.value = limited;
        emit valueChanged(property, limited);
    }
}

void QtVariantPropertyManager::applyLimits(Row& row, const QString& changed)
{
    if (changed != minimumKey && changed != maximumKey)
        return;
    // Both keys exist at this point, as a type that has one limit has the other, so the index
    // operator inserts nothing.
    QVariant& low = row.attributes[minimumKey];
    QVariant& high = row.attributes[maximumKey];
    // Comparing as doubles suits both number types, since a double holds every 32-bit integer
    // exactly.
    if (low.toDouble() <= high.toDouble())
        return;
    // The limit set last stands; the other one follows it.
    if (changed == minimumKey)
        high = low;
    else
        low = high;
}

void QtVariantPropertyManager::setCheckableIcons(const QString& unchecked, const QString& partlyChecked,
                                                 const QString& checked)
{
    checkPaths_ = {unchecked, partlyChecked, checked};
    // The cached icons were made for the old paths; checkIcon makes new ones when next asked.
    checkIcons_ = {};
    for (QtProperty* property : order_) {
        // Only check-box rows show these icons. The signal makes a browser refresh the row and
        // fetch its icon again.
        const int type = rows_.value(property).type;
        if (type == QMetaType::Bool || type == checkStateTypeId())
            emit propertyChanged(property);
    }
}

QString QtVariantPropertyManager::checkableIconPath(Qt::CheckState state) const
{
    // The state's number is the index, which is why the paths are stored as unchecked, partly
    // checked, checked.
    return checkPaths_[std::size_t(state)];
}

QIcon QtVariantPropertyManager::checkIcon(Qt::CheckState state) const
{
    // A reference into the cache, so each assignment to it below also keeps the icon for later
    // calls.
    QIcon& icon = checkIcons_[std::size_t(state)];
    if (!icon.isNull())
        return icon;
    const QString& path = checkPaths_[std::size_t(state)];
    if (!path.isEmpty()) {
        icon = QIcon(path);
        return icon;
    }
    // Without a path of its own, the state is drawn as the application's style draws a check box.
    QStyle* style = QApplication::style();
    QStyleOptionButton option;
    const int width = style->pixelMetric(QStyle::PM_IndicatorWidth);
    const int height = style->pixelMetric(QStyle::PM_IndicatorHeight);
    option.rect = QRect(0, 0, width, height);
    option.state = QStyle::State_Enabled
                   | (state == Qt::Checked ? QStyle::State_On
                                           : (state == Qt::PartiallyChecked ? QStyle::State_NoChange : QStyle::State_Off));
    QPixmap pixmap(width, height);
    // A new pixmap has undefined content, and styles may leave the corners unpainted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
    // Painting has to end before the pixmap is shared with the icon.
    painter.end();
    icon = QIcon(pixmap);
    return icon;
}

QString QtVariantPropertyManager::valueText(const QtProperty* property) const
{
    const Row* row = rowOf(property);
    if (!row)
        return QString();
    const QMap<QString, QVariant>& attributes = row->attributes;
    if (row->type == QMetaType::Double || row->type == QMetaType::Int) {
        const QString special = attributes.value(specialValueTextKey).toString();
        // The special text replaces number and suffix at the minimum, as in a Qt spin box. With
        // minimum 0, special text "Auto" and suffix " mm", 0 reads "Auto" and 5 reads "5 mm".
        if (!special.isEmpty() && row->value == attributes.value(minimumKey))
            return special;
        const QLocale locale = numberLocale();
        const QString number = row->type == QMetaType::Double
                                   ? locale.toString(row->value.toDouble(), 'f', attributes.value(decimalsKey).toInt())
                                   : locale.toString(row->value.toInt());
        return number + attributes.value(suffixKey).toString();
    }
    if (row->type == QMetaType::QString)
        return row->value.toString();
    if (row->type == enumTypeId()) {
        const QStringList names = attributes.value(enumNamesKey).toStringList();
        const int index = row->value.toInt();
        // Covers -1 for no choice as well as an index beyond the names set so far.
        return index >= 0 && index < names.size() ? names.at(index) : QString();
    }
    // Check-box rows have no text; valueIcon shows their state.
    return QString();
}

QIcon QtVariantPropertyManager::valueIcon(const QtProperty* property) const
{
    const Row* row = rowOf(property);
    if (!row)
        return QIcon();
    if (row->type == QMetaType::Bool)
        return checkIcon(row->value.toBool() ? Qt::Checked : Qt::Unchecked);
    if (row->type == checkStateTypeId())
        return checkIcon(Qt::CheckState(row->value.toInt()));
    return QIcon();
}

QVariant QtVariantPropertyManager::toggledValue(const QtProperty* property) const
{
    const Row* row = rowOf(property);
    if (!row)
        return QVariant();
    if (row->type == QMetaType::Bool)
        return !row->value.toBool();
    // Unchecked and partly checked both become checked, and checked becomes unchecked, so toggling
    // never leads to the partly checked state.
    if (row->type == checkStateTypeId())
        return row->value.toInt() == Qt::Checked ? int(Qt::Unchecked) : int(Qt::Checked);
    return QVariant();
}
