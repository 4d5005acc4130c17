// The rows the array reports share: the module texts of the PDF page's table and the
// CSV rows of arrays and groups.

#include "model/ArrayReportRows.h"

#include "core/Units.h"
#include "definitions/AcousticData.h"
#include "definitions/OperatingMode.h"
#include "definitions/ProductLineRules.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"

#include <QStringList>

namespace zok {

namespace {

constexpr int splayDecimals = 1;
const char* const csvRowEnd = "\r\n";

bool isDmvSubwooferProduct(const ZokDefinitionFile& product)
{
    return product.acousticData && product.acousticData->type == AcousticType::Subwoofer;
}

// The ratio a DMV subwoofer's cardioid setting names, as the report lists it.
QString cardioidText(const QString& setting)
{
    if (setting.contains(QLatin1String("1:1")))
        return QStringLiteral("Rear 1:1");
    if (setting.contains(QLatin1String("2:1")))
        return QStringLiteral("Rear 2:1");
    return setting;
}

QString csvRow(const QStringList& fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& field : fields)
        quoted << csvField(field);
    return quoted.join(QLatin1Char(',')) + QLatin1String(csvRowEnd);
}

} // namespace

ModuleReportTexts moduleReportTexts(const LineArrayItem& item)
{
    ModuleReportTexts texts;
    const std::vector<ConnectionItem>& connections = item.allowedConnections();
    const int splay = item.splayIndex();
    if (splay >= 0 && splay < int(connections.size()))
        texts.splay = formatAngle(float(connections[size_t(splay)].angle), splayDecimals);

    const Speaker* speaker = item.speaker();
    if (!speaker)
        return texts;
    const ZokDefinitionFile* product = item.definition();
    if (product && isDmvProductLine(*product)) {
        texts.operatingMode = speaker->settingText(Speaker::profileType);
        texts.switchSetting = isDmvSubwooferProduct(*product) ? cardioidText(speaker->settingText(Speaker::cardioidType))
                                                              : speaker->settingText(Speaker::switchType);
        return texts;
    }
    const OperatingMode* mode = speaker->operatingModeDefinition();
    texts.operatingMode = mode ? mode->name : QString();
    texts.switchSetting = speaker->settingText(Speaker::switchType);
    return texts;
}

QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\r'))
        && !text.contains(QLatin1Char('\n')))
        return text;
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QString LineArray::csvText() const
{
    QString text = csvRow({QString::fromStdString(name())});
    const std::vector<LineArrayItem*> items = getItems(false);
    for (size_t i = 0; i < items.size(); ++i) {
        const LineArrayItem& item = *items[i];
        const ModuleReportTexts texts = moduleReportTexts(item);
        text += csvRow({itemLabelAt(int(i)), item.productDisplayName(), texts.splay, item.rearText(), item.frontText(),
                        texts.operatingMode, texts.switchSetting});
    }
    return text;
}

QString LineArrayGroup::csvText() const
{
    QString text;
    for (const LineArray* column : columns_)
        text += column->csvText();
    return text;
}

} // namespace zok
