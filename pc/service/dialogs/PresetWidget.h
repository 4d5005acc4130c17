#pragma once

#include "core/AsynchronousUpdater.h"

#include <QPalette>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;

namespace zok {

class Model;
class PresetInfo;
class PresetManagerDialog;

// The tile of one preset slot in the preset manager: the preset's name and, while
// every module of the preset still holds the state that was stored, a small sync
// icon. It owns the slot's record and runs the store, recall and rename of it.
class PresetWidget : public QWidget, public AsynchronousUpdater
{
    Q_OBJECT

public:
    static constexpr int iconSize = 15;

    PresetWidget(QWidget* parent, int index);
    ~PresetWidget() override;

    void refresh();
    void handleAsyncUpdate() override;
    // Each true when workers were started.
    bool store(Model* model, const QString& projectFileName);
    bool recall();
    // True when the name was changed.
    bool rename();
    void updateStyle();

    PresetInfo& info() const { return *record; }
    // An empty record of the slot in place of the tile's, its folder emptied.
    void clear();
    int index() const { return slot; }
    bool isSelected() const { return selected; }
    void setSelected(bool on);
    bool isSynchronized() const { return synchronized; }
    QWidget* frame() const { return frameWidget; }
    QLabel* nameLabel() const { return name; }
    QLabel* syncIcon() const { return icon; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString shownName() const;
    // Tells the manager when the record's files could not be written.
    void saveRecord(bool keepFolder);

    std::unique_ptr<PresetInfo> record;
    int slot;
    bool selected = false;
    bool synchronized = false;
    bool hovered = false;
    QWidget* frameWidget = nullptr;
    QLabel* name = nullptr;
    QLabel* icon = nullptr;
    QPalette colours;
    PresetManagerDialog* manager = nullptr;
};

} // namespace zok
