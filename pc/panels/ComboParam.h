#pragma once

#include "panels/AbsParamWidget.h"
#include "panels/ParamControlTraits.h"

#include <QComboBox>
#include <QPointer>

namespace zok::processor_ui {

// A combo box on an enumerated or numbered parameter. In item-data mode (set by
// attach) the parameter's value is matched against the items' data, and a value in
// no item selects the first item, whose data is then written; in index mode the
// value is the index and nothing is written.
template <class P>
class ComboParam : public AbsParamWidget
{
public:
    ComboParam() = default;
    ~ComboParam() override { ComboParam::detach(); }

    bool itemDataMode = false;

    void attach(P* parameter, QComboBox* comboBox)
    {
        itemDataMode = true;
        detach();
        bound = parameter;
        if (bound)
            bound->addListener(this);
        combo = comboBox;
        if (combo)
            QObject::connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                qOverload<int>(&AbsParamWidget::onValueChanged));
        refresh();
    }

    void refresh()
    {
        if (!bound || !combo)
            return;
        const QVariant value = bound->value();
        int index = itemDataMode ? combo->findData(value, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive)
                                 : value.toInt();
        if (index < 0)
            index = 0;
        combo->setCurrentIndex(index);
    }

    // Invalid without a combo box.
    QVariant currentValue() const { return combo ? combo->currentData(Qt::UserRole) : QVariant(); }
    P* parameter() const { return bound; }
    QComboBox* comboBox() const { return combo; }

    void detach() override
    {
        if (combo)
            QObject::disconnect(combo, nullptr, this, nullptr);
        combo = nullptr;
        if (bound)
            bound->removeListener(this);
        bound = nullptr;
    }

    void pushValue() override
    {
        if (itemDataMode && bound && combo)
            bound->setValue(QVariant(combo->currentData(Qt::UserRole).toInt()));
    }

    void valueChanged(int parameterId, const QVariant&) override
    {
        if (bound && bound->id() == parameterId)
            refresh();
    }

private:
    typename BoundParameter<P>::Type bound = nullptr;
    QPointer<QComboBox> combo;
};

} // namespace zok::processor_ui
