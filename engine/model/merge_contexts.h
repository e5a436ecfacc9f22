// TWPMergeContexts: what the mail merges of a document gave its merge fields, one context after
// another. A merge records no undo step: a change of record is no step of the user's. Each step
// remembers the context it was made in and is applied in it, the fields showing what they showed
// then; afterwards they show the latest values again. So every step stays valid whatever records
// were chosen since, and an undo takes back the user's step alone.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ov {

class TParagraph;
class TWPRTFDataBlock;
class TWPRTFDataCollection;

// A field whose characters a merge changed: its block and pair number, and its characters
// before and after, each held in a paragraph of their own.
struct TWPMergedField {
    TWPMergedField();
    ~TWPMergedField();
    TWPMergedField(TWPMergedField&&) noexcept;
    TWPMergedField& operator=(TWPMergedField&&) noexcept;

    TWPRTFDataBlock* Block = nullptr;
    int32_t Number = 0;
    std::unique_ptr<TParagraph> Before;
    std::unique_ptr<TParagraph> After;
};

class TWPMergeContexts {
public:
    explicit TWPMergeContexts(TWPRTFDataCollection& document);
    ~TWPMergeContexts();
    TWPMergeContexts(const TWPMergeContexts&) = delete;
    TWPMergeContexts& operator=(const TWPMergeContexts&) = delete;

    // The context the fields are in now, and the latest one.
    int32_t Current() const { return current_; }
    int32_t Latest() const { return first_ + int32_t(changes_.size()); }
    // A merge changed these fields: a new latest context (none for no fields).
    void Add(std::vector<TWPMergedField> fields);
    // Gives every field of these merges the characters it had in that context (the oldest
    // kept at most). A field no longer in its block, or whose markers stand in two paragraphs,
    // is left as it is. Records no undo step; the caret and the selection stay at their text.
    void SwitchTo(int32_t context);
    // Contexts older than oldest are needed by no step any more.
    void ForgetBefore(int32_t oldest);
    void ForgetBlock(const TWPRTFDataBlock& block);
    void Clear();

    // The characters between the opening merge-field marker at pos of par and its closing
    // marker, in a paragraph of their own; nil when the closing marker is not in par.
    static std::unique_ptr<TParagraph> FieldContents(const TParagraph& par, int32_t pos);
    // Whether two such paragraphs hold the same characters with the same attributes.
    static bool SameContents(const TParagraph& a, const TParagraph& b);

private:
    void Give(const TWPMergedField& field, const TParagraph& contents);

    TWPRTFDataCollection& document_;
    // changes_[i] leads from context first_ + i to the next.
    std::vector<std::vector<TWPMergedField>> changes_;
    // How many fields of each block the contexts hold: a block that goes (a load's block of its
    // own, every time a value is read as RTF) is looked for only when it is among them.
    std::unordered_map<const TWPRTFDataBlock*, int32_t> blocks_;
    int32_t first_ = 0;
    int32_t current_ = 0;
};

}  // namespace ov
