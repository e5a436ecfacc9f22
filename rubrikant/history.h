// THistory: the workbook's undo history, whole-workbook snapshots taken by the grid.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ov::grid {
struct TGridState;
}

namespace ov::rubrikant {

// A whole workbook; snapshots share the parts that did not change between them.
using TSnapshot = std::shared_ptr<const grid::TGridState>;

// Index counts the snapshots before the current position (0 <= Index <= Count). The list never
// holds more than MaxCount - 1 snapshots: a push beyond drops the oldest.
class THistory {
public:
    static constexpr int32_t MaxCount = 50;

    // Drops every snapshot from Index on (the undone states), then appends; Index := Count.
    void Push(TSnapshot snapshot);
    bool CanUndo() const { return index_ > 0; }
    bool CanRedo() const { return Count() - 1 > index_; }
    // The snapshot at Index - 1 (Index goes back one); nothing when there is none.
    std::optional<TSnapshot> PopUndo();
    // The snapshot at Index + 1 (Index goes on one); nothing when there is none.
    std::optional<TSnapshot> PopRedo();

    int32_t Count() const { return int32_t(list_.size()); }
    int32_t Index() const { return index_; }

private:
    std::vector<TSnapshot> list_;
    int32_t index_ = 0;
};

}  // namespace ov::rubrikant
