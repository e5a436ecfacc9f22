// TWPCharAttrRuns: runs of equal character attribute words.
#include "engine/model/char_attr_runs.h"

#include <algorithm>

#include "platform/core/exception.h"

namespace ov {

// Keeps one 32-bit word per character position as a list of runs with exclusive ends; a run starts
// where the one before it ends. Find turns a position into a run index, and the edits then change
// ends and words only, so moving one end also moves the next run's start. Resize is the append
// path of Insert and AppendRange. Edits must leave rising ends and unequal neighbours: Set and
// Insert see to that case by case, while Erase leaves empty runs for MergeEqual to drop.
size_t TWPCharAttrRuns::Find(int32_t position) const
{
    // Building and typing touch the last run; look there before searching.
    const size_t n = runs_.size();
    // At least one run must exist, since n - 2 wraps around for none. With ends 3, 7, 10, position
    // 7 leaves here and position 3 is searched, giving index 1.
    if (n == 1 || position >= runs_[n - 2].End) return n - 1;
    auto it =
        std::upper_bound(runs_.begin(), runs_.end(), position, [](int32_t p, const Run& run) { return p < run.End; });
    return size_t(it - runs_.begin());
}

// Compacts in place, as kept never passes i. Ends 3, 3, 7 with words A, B, A: the second run is
// empty and skipped, the third extends the first, and one run to 7 remains.
void TWPCharAttrRuns::MergeEqual()
{
    size_t kept = 0;
    for (size_t i = 0; i < runs_.size(); ++i) {
        const Run run = runs_[i];
        if (run.End <= (kept ? runs_[kept - 1].End : 0)) continue;  // empty
        if (kept && runs_[kept - 1].Word == run.Word)
            runs_[kept - 1].End = run.End;
        else
            runs_[kept++] = run;
    }
    runs_.resize(kept);
}

void TWPCharAttrRuns::Assign(int32_t count, uint32_t word)
{
    runs_.clear();
    if (count > 0) PushRun(count, word);
}

void TWPCharAttrRuns::Resize(int32_t count, uint32_t word)
{
    const int32_t size = Size();
    if (count <= 0) {
        runs_.clear();
    } else if (count < size) {
        runs_.resize(Find(count - 1) + 1);
        runs_.back().End = count;
    } else if (count > size) {
        if (!runs_.empty() && runs_.back().Word == word)
            runs_.back().End = count;
        else
            PushRun(count, word);
    }
}

void TWPCharAttrRuns::Insert(int32_t at, int32_t count, uint32_t word)
{
    if (count <= 0) return;
    if (at >= Size()) {
        Resize(Size() + count, word);
        return;
    }
    size_t i = Find(at);
    const int32_t start = StartOf(i);
    if (runs_[i].Word != word) {
        if (at == start && i > 0 && runs_[i - 1].Word == word) {
            runs_[i - 1].End += count;
        } else if (at == start) {
            runs_.insert(runs_.begin() + ptrdiff_t(i), Run {at + count, word});
            ++i;
        } else {
            // Inside a run of another word: the run is cut in two around the new one.
            runs_.insert(runs_.begin() + ptrdiff_t(i), {Run {at, runs_[i].Word}, Run {at + count, word}});
            i += 2;
        }
    }
    // Two B put at 4 into a run of ten A give ends 4, 6, 10 at this point; the new runs are
    // already right, and the shift from i on makes the last end 12.
    for (size_t k = i; k < runs_.size(); ++k) runs_[k].End += count;
}

void TWPCharAttrRuns::Erase(int32_t at, int32_t count)
{
    const int32_t end = std::min(Size(), at + std::max(count, 0));
    if (at >= end) return;
    const int32_t removed = end - at;
    for (size_t k = Find(at); k < runs_.size(); ++k) {
        // A run that ends inside the erased range is cut back to at, which leaves it empty if it
        // did not begin earlier.
        if (runs_[k].End <= end)
            runs_[k].End = at;
        else
            runs_[k].End -= removed;
    }
    MergeEqual();
}

void TWPCharAttrRuns::Set(int32_t position, uint32_t word)
{
    const size_t i = Find(position);
    if (runs_[i].Word == word) return;
    const int32_t start = StartOf(i), end = runs_[i].End;
    const bool joinsPrev = i > 0 && runs_[i - 1].Word == word;
    const bool joinsNext = i + 1 < runs_.size() && runs_[i + 1].Word == word;
    if (end - start == 1) {
        // The run is this one character: it takes the word and joins equal neighbours.
        runs_[i].Word = word;
        // The next run is joined first: removing it leaves index i valid, and the previous run
        // then takes over the already extended end.
        if (joinsNext) {
            runs_[i].End = runs_[i + 1].End;
            runs_.erase(runs_.begin() + ptrdiff_t(i) + 1);
        }
        if (joinsPrev) {
            runs_[i - 1].End = runs_[i].End;
            runs_.erase(runs_.begin() + ptrdiff_t(i));
        }
    } else if (position == start) {
        if (joinsPrev)
            runs_[i - 1].End = position + 1;
        else
            runs_.insert(runs_.begin() + ptrdiff_t(i), Run {position + 1, word});
    } else if (position == end - 1) {
        runs_[i].End = position;
        // An equal next run needs no edit, because its start follows the lowered end.
        if (!joinsNext) runs_.insert(runs_.begin() + ptrdiff_t(i) + 1, Run {end, word});
    } else {
        runs_.insert(runs_.begin() + ptrdiff_t(i), {Run {position, runs_[i].Word}, Run {position + 1, word}});
    }
}

void TWPCharAttrRuns::AppendRange(const TWPCharAttrRuns& source, int32_t from, int32_t to)
{
    to = std::min(to, source.Size());
    if (from >= to) return;
    int32_t size = Size();
    for (size_t k = source.Find(from); k < source.runs_.size() && from < to; ++k) {
        const int32_t stop = std::min(to, source.runs_[k].End);
        size += stop - from;
        // Resize extends the last run when the words match, so the seam between old and appended
        // text keeps the invariant.
        Resize(size, source.runs_[k].Word);
        from = stop;
    }
}

std::vector<uint32_t> TWPCharAttrRuns::Words() const
{
    std::vector<uint32_t> words;
    words.reserve(size_t(Size()));
    for (const Run& run : runs_) words.resize(size_t(run.End), run.Word);
    return words;
}

void TWPCharAttrRuns::Check() const
{
    int32_t start = 0;
    for (size_t i = 0; i < runs_.size(); ++i) {
        if (runs_[i].End <= start) throw Exception("An attribute run is empty or out of order");
        if (i > 0 && runs_[i].Word == runs_[i - 1].Word)
            throw Exception("Two neighbouring attribute runs hold the same word");
        start = runs_[i].End;
    }
}

}  // namespace ov
