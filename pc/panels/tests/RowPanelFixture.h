#pragma once

#include "devices/processor/services/PParam.h"
#include "panels/ProcWidget.h"
#include "panels/ProcWidgetData.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace zok::testing {

// A Tovra float parameter with its value, default and limits.
inline PParam floatParam(const QString& name, int id, float value, float minimum, float maximum)
{
    PParam param(name, id, 0u, 0u, 0u);
    const auto real = [](float number) { return PParam::ParamValue::real(number); };
    param.setRecord(PParam::ValueRecord, real(value));
    param.setRecord(PParam::DefaultRecord, real(value));
    param.setRecord(PParam::StoredRecord, real(value));
    param.setRecord(PParam::MinimumRecord, real(minimum));
    param.setRecord(PParam::MaximumRecord, real(maximum));
    return param;
}

inline PParam boolParam(const QString& name, int id, bool value)
{
    PParam param;
    param.setName(name);
    param.setId(id);
    param.setRecord(PParam::ValueRecord, PParam::ParamValue::boolean(value));
    return param;
}

// One channel's parameters as the device holds them: what the rows read, and every
// write the rows make, in order.
class TableData : public processor_ui::ProcWidgetData
{
public:
    PParam* add(const PParam& param)
    {
        auto& kept = params[param.id()];
        kept = std::make_unique<PParam>(param);
        values[param.id()] = param.value();
        return kept.get();
    }

    void setParamValue(int id, const QVariant& value) override
    {
        writes.emplace_back(id, value);
        values[id] = value;
    }
    bool paramValue(int id, QVariant& value) override
    {
        if (unreadable.count(id) || !values.count(id))
            return false;
        value = values[id];
        return true;
    }
    ProcParamI* param(int id) override
    {
        const auto found = params.find(id);
        return found == params.end() ? nullptr : found->second.get();
    }

    std::map<int, std::unique_ptr<PParam>> params;
    std::map<int, QVariant> values;
    std::set<int> unreadable;
    std::vector<std::pair<int, QVariant>> writes;
};

// A panel of rows in one column, with one TableData per channel.
class TestPanel : public processor_ui::ProcWidget
{
public:
    TestPanel()
    {
        auto* layout = new QVBoxLayout(this);
        rowsBox = new QWidget;
        new QVBoxLayout(rowsBox);
        layout->addWidget(rowsBox);
        layout->addStretch();
    }

    TableData* addChannel()
    {
        auto* data = new TableData;
        appendData(data);
        return data;
    }
    void numeric(TableData* data, PParam* param, int unit, int decimals)
    {
        addNumericRow(data, param->name(), param, unit, decimals, rowsBox, rowList);
    }
    void combo(TableData* data, PParam* param, ProcEnumI* items)
    {
        addComboRow(data, param->name(), param, items, rowsBox, rowList);
    }
    void check(TableData* data, PParam* param, int confirmationMode)
    {
        addCheckRow(rowsBox, data, param->name(), param, confirmationMode);
    }

    QWidget* rowsBox = nullptr;
};

// Answers the next modal message box with a button once it is up, and keeps what it
// showed; a box that nobody expected is closed with No and still recorded.
class BoxAnswerer
{
public:
    explicit BoxAnswerer(QMessageBox::StandardButton answer = QMessageBox::No)
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            title = box->windowTitle();
            text = box->text();
            ++shown;
            box->button(answer)->click();
        });
        timer.start();
    }

    QTimer timer;
    QString title;
    QString text;
    int shown = 0;
};

} // namespace zok::testing
