#pragma once

#include "core/BaseNode.h"
#include "core/SelectionListener.h"

#include <QWidget>

class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace zok {
class SpectrumSnapshot;
class Venue;
} // namespace zok

// The snapshot pane of the frequency-response window: the venue's spectrum
// snapshots, each renamed in place and shown or hidden by its check box, the list's
// selection and the program's following each other, and the buttons that capture
// the selected microphones or all of them and delete the selected snapshots.
class FreqRespSnaps : public QWidget, public zok::SelectionListener, public zok::node::BaseNode::Listener
{
    Q_OBJECT

public:
    explicit FreqRespSnaps(QWidget* parent = nullptr);
    ~FreqRespSnaps() override;

    void setVenue(zok::Venue* venue);
    zok::Venue* venue() const { return venue_; }

    void selectionChanged(int kind, zok::node::BaseNode* node) override;
    void nodeChanged(const zok::node::BaseNode::Notice& notice) override;

signals:
    void capture();
    void captureAll();

public slots:
    void deleteSnapshot();
    void itemSelectionChanged();
    void itemChanged(QListWidgetItem* item);
    void toggleAll(bool checked);

private:
    void buildWidgets();
    void addItem(zok::SpectrumSnapshot* snapshot);
    QListWidgetItem* itemOf(const zok::SpectrumSnapshot* snapshot) const;
    void updateButtons();

    zok::Venue* venue_ = nullptr;
    QCheckBox* toggle_ = nullptr;
    QListWidget* snapshots_ = nullptr;
    QPushButton* capture_ = nullptr;
    QPushButton* captureAll_ = nullptr;
    QPushButton* delete_ = nullptr;
    // Set while the pane itself changes the list, so that its own changes are not
    // taken for the user's.
    bool filling_ = false;
};
