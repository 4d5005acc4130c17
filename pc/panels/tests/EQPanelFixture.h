/*
 * Supplies an equalizer panel that runs without a device: parameter reads and writes end in a
 * ValueStore instead. A filter is handed the store of its channel, so edits from the channel's
 * rows and its filters' rows land in one ordered list of writes. Tests add channels to the panel,
 * give them filters and rows, and then call show to open one.
 */
#pragma once

#include "assistant/services/EQData.h"
#include "panels/EQWidget.h"
#include "panels/OffThresholdDoubleSpinBox.h"

#include <QComboBox>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

namespace zok::testing {

// Parameter values as a device holds them, and the writes made, in order.
struct ValueStore
{
    // An id that was not stored gives false and leaves value untouched.
    bool read(int id, QVariant& value) const
    {
        const auto found = values.find(id);
        if (found == values.end())
            return false;
        value = found->second;
        return true;
    }
    // A repeated value is recorded again, so tests can count redundant writes.
    void write(int id, const QVariant& value)
    {
        writes.emplace_back(id, value);
        values[id] = value;
    }

    std::map<int, QVariant> values;
    std::vector<std::pair<int, QVariant>> writes;
};

class StoreFilter : public processor_ui::EQFilterW
{
public:
    StoreFilter(const QString& name, eq_data::FilterT key, ValueStore* store)
        : EQFilterW(name, key), store(store)
    {
    }
    bool paramValue(int id, QVariant& value) override { return store->read(id, value); }
    void setParamValue(int id, const QVariant& value) override { store->write(id, value); }

    // Borrowed from the channel, which must therefore outlive any use of the filter.
    ValueStore* store;
};

class StoreChannel : public processor_ui::EQChannel
{
public:
    explicit StoreChannel(EQData* data) : data(data) {}
    QObject* eqData() override { return data; }
    bool paramValue(int id, QVariant& value) override { return store.read(id, value); }
    void setParamValue(int id, const QVariant& value) override { store.write(id, value); }

    EQData* data;
    ValueStore store;
};

// A panel whose channels a test fills.
class StorePanel : public processor_ui::EQWidget
{
public:
    StorePanel() : EQWidget(nullptr, false, 3) { connectControls(); }

    StoreChannel* addChannel(EQData* data)
    {
        auto* channel = new StoreChannel(data);
        channels.append(channel);
        return channel;
    }
    // Opens the channel as the processor dialog switches to it.
    void show(AudioChannelInfo key)
    {
        // Closing comes first, while the previous channel is still current; opening comes last,
        // once the key and the filter selection are set.
        closeChannel();
        setCurrentChannel(key);
        selectComboFilter();
        openChannel();
    }
};

inline OffThresholdDoubleSpinBox* spinBox(const processor_ui::EQRowControl* control)
{
    // Null when the row's control is another kind of widget, such as a combo.
    return qobject_cast<OffThresholdDoubleSpinBox*>(control->control);
}

inline QList<int> comboData(const QComboBox* combo)
{
    QList<int> data;
    for (int i = 0; i < combo->count(); ++i)
        data << combo->itemData(i).toInt();
    return data;
}

inline QStringList comboTexts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

} // namespace zok::testing
