/*
 * Turns the filter values stored for loudspeaker modules into a text of PRODUCT and SPEAKER
 * blocks, and completes the path chosen for it. filterSettingsText walks the arrays and their
 * modules in order and joins what moduleBlock returns, which is empty for a module with nothing to
 * write. Each block takes its parameter names from the product's definition, its speaker label
 * from moduleLabel and its values from filterValueText. Nothing here opens a file; the caller gets
 * strings.
 */
#include "shell/FilterSettingsExport.h"

#include "definitions/LoudspeakerParameterFile.h"
#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"

#include <locale>
#include <sstream>

namespace {

const char* const lineEnd = "\r\n";
const char* const snapshotSegment = "snapshot";
const char* const textSuffix = ".txt";

// Names come from the document and the network; a line break in one would start
// lines of its own in the file.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Searches the dictionary's snapshot segment from the start for the id, once for each value
// written. An id the segment does not hold gives an empty name.
QString parameterName(const zok::LoudspeakerParameterFile& dictionary, int id)
{
    for (const zok::LoudspeakerParameterFile::Parameter& parameter :
         dictionary.segmentParameters(QLatin1String(snapshotSegment)))
        if (parameter.index == id)
            return parameter.id;
    return QString();
}

// A device the manager holds under the binding's name supplies the label; without a manager or
// such a device the label is built from the model. Module 2 of product "P" in array "Left" of
// group "Main" reads "Main:Left:P:2", and without a group ":Left:P:2".
QString moduleLabel(const zok::LineArray& array, const zok::LineArrayItem& item, int index,
                    const zok::NetworkDanteDevice& binding, const zok::DanteManager* dante)
{
    if (const zok::DanteDevice* device = dante ? dante->getDevice(QString::fromStdString(binding.name())) : nullptr)
        return device->name();
    const zok::LineArrayGroup* group = zok::findParentLineArrayGroup(&array);
    return QStringLiteral("%1:%2:%3:%4")
        .arg(group ? QString::fromStdString(group->name()) : QString(), QString::fromStdString(array.name()),
             item.productName())
        .arg(index);
}

QString moduleBlock(const zok::LineArray& array, const zok::LineArrayItem& item, int index,
                    const zok::DanteManager* dante)
{
    const zok::NetworkDanteDevice* binding = item.networkDevice();
    // A module is left out when it has no bound device or no stored values, and below when its
    // product names no parameter file to take names from.
    if (!binding || !binding->hasDevice() || binding->filterSettings().isEmpty())
        return QString();
    const zok::ZokDefinitionFile* product = item.definition();
    if (!product || !product->networkData || product->networkData->param_file.isEmpty())
        return QString();
    QString lines;
    const zok::NetworkDanteDevice::ParamMap& values = binding->filterSettings();
    for (auto value = values.constBegin(); value != values.constEnd(); ++value)
        lines += oneLine(parameterName(product->networkData->loudspeakerParameters, value.key())) + QLatin1Char(' ')
                 + filterValueText(value->value()) + QLatin1String(lineEnd);
    if (lines.isEmpty())
        return QString();
    // The heading is put together last, so a block never consists of a heading alone.
    return QStringLiteral("PRODUCT ") + oneLine(item.productName().toUpper()) + QLatin1String(lineEnd)
           + QStringLiteral("SPEAKER ") + oneLine(moduleLabel(array, item, index, *binding, dante))
           + QLatin1String(lineEnd) + lines;
}

} // namespace

QString filterValueText(const zok::ParamValue& value)
{
    switch (value.kind()) {
    case zok::ParamValue::FloatTag: {
        // The classic locale keeps the decimal point a point and leaves out digit grouping,
        // whatever the global locale is. The stream's default precision is six significant digits:
        // 0.5 gives "0.5", 1234567 gives "1.23457e+06".
        std::ostringstream stream;
        stream.imbue(std::locale::classic());
        stream << value.floatPayload();
        return QString::fromStdString(stream.str());
    }
    case zok::ParamValue::BoolTag:
        return value.boolPayload() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return QString::number(value.intPayload());
    }
}

// The array and module pointers must not be null; the device manager may be.
QString filterSettingsText(const std::vector<zok::LineArray*>& arrays, const zok::DanteManager* dante)
{
    QString text;
    for (const zok::LineArray* array : arrays) {
        const std::vector<zok::LineArrayItem*>& items = array->items();
        // The index is the place in the array, counted from 0 with skipped modules included: when
        // module 0 has no device, the first block still says 1.
        for (std::size_t index = 0; index < items.size(); ++index)
            text += moduleBlock(*array, *items[index], int(index), dante);
    }
    return text;
}

QString filterSettingsPath(const QString& chosen)
{
    // Only the comparison is in lower case; the path keeps its own. "Plan.TXT" stays as it is,
    // "plan" becomes "plan.txt" and "plan.doc" becomes "plan.doc.txt".
    return chosen.toLower().endsWith(QLatin1String(textSuffix)) ? chosen : chosen + QLatin1String(textSuffix);
}
