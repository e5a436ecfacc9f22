/*
 * Keeps the snapshots in one list with a position in it. Undo and redo only move the position, so
 * a snapshot handed out stays in the list until Push cuts or drops it.
 */
#include "rubrikant/history.h"

namespace ov::rubrikant {

void THistory::Push(TSnapshot snapshot)
{
    list_.resize(size_t(index_));
    // With 49 held, the oldest goes and the append makes 49 again.
    if (Count() >= MaxCount - 1) list_.erase(list_.begin());
    list_.push_back(std::move(snapshot));
    index_ = Count();
}

std::optional<TSnapshot> THistory::PopUndo()
{
    if (!CanUndo()) return std::nullopt;
    --index_;
    return list_[size_t(index_)];
}

std::optional<TSnapshot> THistory::PopRedo()
{
    if (!CanRedo()) return std::nullopt;
    ++index_;
    return list_[size_t(index_)];
}

}  // namespace ov::rubrikant
