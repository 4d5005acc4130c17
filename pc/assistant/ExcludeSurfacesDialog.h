#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>
#include <vector>

class QListWidgetItem;

namespace Ui {
class ExcludeSurfacesDialog;
}

namespace zok {

class LineArray;
class LineArrayGroup;
class Model;
class Surface;

// One row of the array tree: the array or column whose excluded surfaces it edits,
// or a group's own row, which edits its columns'.
struct SurfaceExclusionEntry
{
    // The group of a column; -1 for a single array and for a group's own row.
    int64_t groupId = -1;
    LineArray* array = nullptr;
    LineArrayGroup* group = nullptr;
    // The surfaces checked for the array, in the order they were checked.
    std::vector<int64_t> excludedIds;
};

// Edits the excluded surfaces of every steerable array of the document at once; the
// edits stay in the dialog until Apply writes them to the arrays.
class ExcludeSurfacesDialog : public QDialog
{
    Q_OBJECT

public:
    // The user-role data of the tree's and list's items: the node's id.
    static constexpr int idRole = Qt::UserRole;

    ExcludeSurfacesDialog(Model* model, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~ExcludeSurfacesDialog() override;

    const std::vector<SurfaceExclusionEntry>& entries() const { return entries_; }
    // Selects the top-level row of the array or group of the id; false when none.
    bool selectArray(int64_t id);

public slots:
    void arraySelectionChanged();
    void surfaceItemChanged(QListWidgetItem* item);
    void applyChanges();
    void surfacesSelectionChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillArrays();
    void fillSurfaces();
    SurfaceExclusionEntry* selectedEntry();
    QListWidgetItem* surfaceItem(int64_t id) const;
    // Of the surfaces as they were when the dialog was built; null when none has the id.
    Surface* surfaceWithId(int64_t id) const;
    void setItemState(QListWidgetItem* item, Qt::CheckState state);
    void applyState(SurfaceExclusionEntry& entry, const std::vector<QListWidgetItem*>& items, Qt::CheckState state);

    std::unique_ptr<Ui::ExcludeSurfacesDialog> ui_;
    Model* model_;
    std::vector<SurfaceExclusionEntry> entries_;
    std::vector<Surface*> surfaces_;
};

} // namespace zok
