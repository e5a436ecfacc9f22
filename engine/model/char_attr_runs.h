// TWPCharAttrRuns: the character attribute words of a paragraph held as runs of equal words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/model/packed_vector.h"

namespace ov {

// A sequence of 32-bit words, one per character position, stored as runs: most characters
// share their word with their neighbours, so a paragraph needs a few runs instead of a word
// per character. Invariant (see Check): run ends rise strictly, the last end is Size(), and
// two neighbouring runs never hold the same word. Positions given to the mutators must lie
// in range; the paragraph checks them.
class TWPCharAttrRuns {
public:
    int32_t Size() const { return runs_.empty() ? 0 : runs_.back().End; }
    bool Empty() const { return runs_.empty(); }
    int32_t RunCount() const { return int32_t(runs_.size()); }

    // The word at position (0 <= position < Size()).
    uint32_t At(int32_t position) const { return runs_[Find(position)].Word; }
    // The first position after position whose word may differ: the end of its run.
    int32_t RunEnd(int32_t position) const { return runs_[Find(position)].End; }

    void Clear() { runs_.clear(); }
    void Assign(int32_t count, uint32_t word);
    // Cuts to count, or appends positions holding word up to count.
    void Resize(int32_t count, uint32_t word);
    void Insert(int32_t at, int32_t count, uint32_t word);
    void Erase(int32_t at, int32_t count);
    void Set(int32_t position, uint32_t word);
    // Appends the words of source from position from up to (not including) to.
    void AppendRange(const TWPCharAttrRuns& source, int32_t from, int32_t to);
    // Replaces every word by map(word).
    template <class Map> void Transform(Map&& map)
    {
        for (Run& run : runs_) run.Word = map(run.Word);
        MergeEqual();
    }
    // Gives back room beyond the runs held; two runs take no more memory than one, so that
    // room stays.
    void ShrinkToFit()
    {
        if (runs_.capacity() > kFirstRoom && runs_.capacity() > runs_.size()) runs_.shrink_to_fit();
    }
    // One word per position (tests and dumps).
    std::vector<uint32_t> Words() const;
    // Throws when the runs break the invariant.
    void Check() const;

    bool operator==(const TWPCharAttrRuns& other) const = default;

private:
    // The room a paragraph's first run comes with: most paragraphs have one or two runs, and
    // the allocator's smallest block holds two, so the second run then needs no new block.
    static constexpr size_t kFirstRoom = 2;
    // Appends a run.
    void PushRun(int32_t end, uint32_t word)
    {
        if (runs_.capacity() == 0) runs_.reserve(kFirstRoom);
        runs_.push_back({end, word});
    }

    struct Run {
        int32_t End;  // the position after the run's last character
        uint32_t Word;
        bool operator==(const Run& other) const = default;
    };
    // The index of the run that holds position.
    size_t Find(int32_t position) const;
    int32_t StartOf(size_t index) const { return index == 0 ? 0 : runs_[index - 1].End; }
    // Joins neighbouring runs of equal words and drops empty ones.
    void MergeEqual();

    TPackedVector<Run> runs_;
};

}  // namespace ov
