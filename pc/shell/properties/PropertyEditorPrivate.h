#pragma once

#include "core/AsynchronousUpdater.h"
#include "shell/properties/ModelViewModelObjectFactory.h"
#include "shell/properties/PropertyEditor.h"

#include <juce_events/juce_events.h>

#include <QGraphicsScene>
#include <QObject>

#include <vector>

class AbstractViewModelObject;
class QMetaProperty;
class QtCustomTreePropertyBrowser;
class QtVariantEditorFactory;
class QtVariantPropertyManager;

namespace zok {
class EqualizerView;
}

// What the property editor holds: the curve view and the browser with its two
// managers (read-only rows and edited ones), the view-model object shown and the
// nodes it shows. Rebuilds the rows (request 0) and refreshes their values
// (request 1) on the GUI thread.
class PropertyEditor::PrivateImpl : public QObject, public juce::ChangeListener, public zok::AsynchronousUpdater
{
public:
    enum Request
    {
        RebuildRequest = 0,
        RefreshRequest = 1
    };
    // A burst of notices or edits gives one refresh this long after the last.
    static constexpr int refreshDelayMs = 200;
    static constexpr int curveViewHeight = 80;

    explicit PrivateImpl(PropertyEditor& owner);
    ~PrivateImpl() override;

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void handleAsyncUpdate() override;
    void handleAsyncUpdate(int requestId) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void requestRefresh() { triggerAsyncUpdate(RefreshRequest, refreshDelayMs, true); }
    void rebuild();
    void refreshValues();
    void updateCurveView();
    // The shown nodes that are the removed node or lie below it leave the stored
    // selection, and the view model that showed them goes at once, so that no
    // edit or refresh reaches them before the rebuild; true when any was shown.
    bool dropShownNodes(zok::node::BaseNode* removed);
    // The node is shown, or lies below a shown one.
    bool shows(const zok::node::BaseNode* node) const;

    PropertyEditor& owner;
    QGraphicsScene scene;
    ModelViewModelObjectFactory factory;
    zok::EqualizerView* curveView = nullptr;
    QtCustomTreePropertyBrowser* browser = nullptr;
    QtVariantPropertyManager* readOnlyManager = nullptr;
    QtVariantPropertyManager* editableManager = nullptr;
    QtVariantEditorFactory* editorFactory = nullptr;
    AbstractViewModelObject* viewModel = nullptr;
    std::vector<zok::node::BaseNode*> selection;

private:
    void chooseSelection();
    void connectEdits();
    void disconnectEdits();
    void dropViewModel();
    // A row of the property's type and label from the manager for its kind (edited
    // when writable); null when the type has no row.
    QtProperty* makeRow(const QMetaProperty& property, const QString& label);
    // Applies the attribute property to the row.
    void applyAttribute(QtProperty* row, const QMetaProperty& property);
    // Makes rows of the next count row properties from index on, with their
    // attributes and nested rows: sub-rows of parent, or top-level rows without
    // one. Answers the index of the last property it used.
    int buildRows(QtProperty* parent, int count, int index);
};
