// TWPSectionBlocks: a document's blocks grouped by the section they serve, each group in
// document order. The layout picks a page's header and footer, and a writer a section's blocks,
// from one short group instead of walking every block of the document: a file of many sections
// has a header block for each.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace ov {

class TWPRTFDataBlock;
class TWPRTFDataCollection;

class TWPSectionBlocks {
public:
    // Made in one pass over the document's blocks (sorted only when sections come out of order).
    explicit TWPSectionBlocks(const TWPRTFDataCollection& doc);

    // The blocks whose UsedForSectionID is id, in document order (empty when none).
    std::span<TWPRTFDataBlock* const> OfSection(int32_t id) const;
    // Whether a header or footer of any section depends on knowing the last page.
    bool HasLastPageHeaderFooter() const { return lastPageHeaderFooter_; }
    // Whether block is one of the document's (a block a host hands in may be any pointer).
    bool Holds(const TWPRTFDataBlock* block) const;
    // The block shape stamp the groups were made at.
    uint64_t Stamp() const { return stamp_; }

private:
    uint64_t stamp_;
    std::vector<int32_t> sections_;  // ascending, one for each entry of blocks_
    std::vector<TWPRTFDataBlock*> blocks_;
    bool lastPageHeaderFooter_ = false;
    // All blocks by address, made on the first question.
    mutable std::vector<const TWPRTFDataBlock*> byAddress_;
};

// The groups of doc: those made last for it while no block anywhere changed its kind, range,
// section or name and none was made or freed, else new ones. Kept one at a time for each thread;
// the pointer keeps the groups alive for a caller while another document is asked about.
std::shared_ptr<const TWPSectionBlocks> SectionBlocksOf(const TWPRTFDataCollection& doc);

}  // namespace ov
