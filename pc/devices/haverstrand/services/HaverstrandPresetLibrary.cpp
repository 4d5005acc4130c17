/*
 * Turns an inflated JSON tree of categories and presets into sorted lists, merges two such lists,
 * and builds the JSON-RPC body that applies or clears a preset. Data runs from load through read,
 * which rebuilds the members, to readPresets, which fills one category. Categories and presets are
 * kept in name order because merging finds its places by walking that order. presetMessage
 * searches the same lists, so it answers from whatever the last load, assign or merge left there.
 */
#include "devices/haverstrand/services/HaverstrandPresetLibrary.h"

#include "core/Gunzip.h"
#include "core/NaturalCompare.h"
#include "devices/haverstrand/services/HvJsonRpc.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>

namespace zok {

namespace {

// The data text as a JSON string: quotation marks, backslashes and control characters
// escaped, every other byte as it is stored.
QByteArray jsonString(const QByteArray& bytes)
{
    QByteArray out = "\"";
    for (const char c : bytes) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += "\\u00" + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    return out + '"';
}

// Null data selects the clear request and leaves the "preset" member out. Channel 2 with the data
// a"b gives the params {"channel":2,"preset":"a\"b"}.
QByteArray presetRequest(int channel, const QByteArray* data)
{
    QByteArray params = R"({"channel":)" + QByteArray::number(channel);
    if (data)
        params += R"(,"preset":)" + jsonString(*data);
    params += '}';
    return hvJsonRpcRequest(data ? QStringLiteral("apply_preset") : QStringLiteral("clear_preset"), params);
}

// Entries that are not objects are skipped. A missing member reads as empty text or 0, so an
// incomplete preset is still listed.
std::vector<HvPreset> readPresets(const QJsonArray& children, int source)
{
    std::vector<HvPreset> presets;
    for (const QJsonValue& child : children) {
        if (!child.isObject())
            continue;
        const QJsonObject object = child.toObject();
        HvPreset preset;
        preset.setName(object.value(QLatin1String("name")).toString());
        preset.presetId = object.value(QLatin1String("presetId")).toString();
        preset.vendorId = object.value(QLatin1String("vendorId")).toInt();
        preset.version = object.value(QLatin1String("version")).toInt();
        preset.data = object.value(QLatin1String("preset")).toString().toLatin1();
        preset.source = source;
        presets.push_back(preset);
    }
    std::sort(presets.begin(), presets.end(),
              [](const HvPreset& a, const HvPreset& b) { return naturalLessLocal8Bit(a.name, b.name); });
    return presets;
}

// Presets are matched by name, not by presetId. On a match the held entry keeps its id and data
// and only gains source bits: 1 and 2 give 3. Otherwise the walk has stopped at the first greater
// name or at the end, and inserting there keeps the order.
void mergePresets(std::vector<HvPreset>& into, const std::vector<HvPreset>& presets)
{
    for (const HvPreset& preset : presets) {
        auto at = into.begin();
        int order = 1;
        while (at != into.end() && (order = naturalCompareLatin1(preset.name, at->name)) > 0)
            ++at;
        if (at != into.end() && order == 0) {
            if (preset.source <= HvPreset::sourceBits)
                at->source = (at->source | preset.source) & HvPreset::sourceBits;
        } else {
            into.insert(at, preset);
        }
    }
}

} // namespace

void HaverstrandPresetLibrary::load(const QByteArray& gzipData, int source)
{
    QByteArray json;
    // Inflating into a local buffer is what leaves the held library untouched when the data is
    // refused.
    if (!gunzipBytes(gzipData, json, inflateChunkBytes, maxInflatedBytes))
        return;
    read(json, source & HvPreset::sourceBits);
}

void HaverstrandPresetLibrary::read(const QByteArray& json, int source)
{
    name_.clear();
    version_.clear();
    categories_.clear();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug() << "Error parsing JSON presets files:";
        qDebug().noquote() << error.errorString();
        return;
    }
    // A document whose top level is an array gives an empty object here, and so an empty library
    // without a parse error.
    const QJsonObject top = document.object();
    name_ = top.value(QLatin1String("name")).toString();
    version_ = top.value(QLatin1String("version")).toString();
    for (const QJsonValue& child : top.value(QLatin1String("children")).toArray()) {
        if (!child.isObject())
            continue;
        const QJsonObject object = child.toObject();
        HvPresetCategory category;
        category.name = object.value(QLatin1String("name")).toString();
        category.presets = readPresets(object.value(QLatin1String("children")).toArray(), source);
        if (!category.name.isEmpty() && !category.presets.empty())
            categories_.push_back(std::move(category));
    }
    // merge searches with this same comparison, so the two must change together. It goes by
    // character codes: "Set 10" comes before "Set 2".
    std::sort(categories_.begin(), categories_.end(),
              [](const HvPresetCategory& a, const HvPresetCategory& b) { return a.name < b.name; });
}

void HaverstrandPresetLibrary::assign(const HaverstrandPresetLibrary* other)
{
    if (other == this)
        return;
    name_ = other ? other->name_ : QString();
    version_ = other ? other->version_ : QString();
    categories_ = other ? other->categories_ : std::vector<HvPresetCategory>();
}

void HaverstrandPresetLibrary::merge(const HaverstrandPresetLibrary& other)
{
    // A copy, so that merging a library into itself reads what it held before.
    const std::vector<HvPresetCategory> incoming = other.categories_;
    for (const HvPresetCategory& category : incoming) {
        // The first held category that is not less than the incoming one is either its match or
        // the place to insert it, which may be the end.
        auto at = std::find_if(categories_.begin(), categories_.end(),
                               [&](const HvPresetCategory& held) { return !(held.name < category.name); });
        if (at != categories_.end() && at->name == category.name)
            mergePresets(at->presets, category.presets);
        else
            categories_.insert(at, category);
    }
}

QByteArray HaverstrandPresetLibrary::presetMessage(const QString& presetId, int channel) const
{
    if (presetId.isEmpty())
        return presetRequest(channel, nullptr);
    // The first match in category order wins. A preset found without data clears the channel,
    // while an unknown id gives an empty result.
    for (const HvPresetCategory& category : categories_)
        for (const HvPreset& preset : category.presets)
            if (preset.presetId == presetId)
                return presetRequest(channel, preset.data.isEmpty() ? nullptr : &preset.data);
    return QByteArray();
}

} // namespace zok
