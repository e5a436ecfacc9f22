/*
 * Sorts a document's blocks into groups by section number and keeps the result for reuse. The
 * constructor fills two parallel arrays, section numbers and block pointers, so that a group is
 * one unbroken stretch found by bisection. SectionBlocksOf hands out the last groups made on the
 * thread while document and stamp still match. The blocks are not owned, so the groups hold good
 * only as long as their stamp is current.
 */
#include "engine/model/section_blocks.h"

#include <algorithm>
#include <numeric>

#include "engine/model/data_collection.h"
#include "engine/model/text_block.h"

namespace ov {

TWPSectionBlocks::TWPSectionBlocks(const TWPRTFDataCollection& doc) : stamp_(BlockShapeStamp())
{
    const size_t count = size_t(doc.Count());
    sections_.reserve(count);
    blocks_.reserve(count);
    bool ordered = true;
    for (int32_t i = 0; i < doc.Count(); ++i) {
        TWPRTFDataBlock* b = doc.GetItem(i);
        const int32_t section = b->UsedForSectionID;
        ordered = ordered && (sections_.empty() || sections_.back() <= section);
        sections_.push_back(section);
        blocks_.push_back(b);
        if ((b->Kind() == wpIsHeader || b->Kind() == wpIsFooter) &&
            (b->Range == wpraOnLastPage || b->Range == wpraNotOnLastPage || b->Range == wpraNotOnFirstAndLastPages))
            lastPageHeaderFooter_ = true;
    }
    if (ordered) return;
    // A stable order by section keeps each group in document order.
    std::vector<uint32_t> order(count);
    // Sorting positions lets both arrays be rearranged alike: sections 0, 2, 1, 2 give the order
    // 0, 2, 1, 3.
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return sections_[a] < sections_[b]; });
    std::vector<int32_t> sections(count);
    std::vector<TWPRTFDataBlock*> blocks(count);
    for (size_t k = 0; k < count; ++k) {
        sections[k] = sections_[order[k]];
        blocks[k] = blocks_[order[k]];
    }
    sections_ = std::move(sections);
    blocks_ = std::move(blocks);
}

// The span points into blocks_, so the caller must keep this object alive while using it.
std::span<TWPRTFDataBlock* const> TWPSectionBlocks::OfSection(int32_t id) const
{
    const auto [from, to] = std::equal_range(sections_.begin(), sections_.end(), id);
    return {blocks_.data() + (from - sections_.begin()), size_t(to - from)};
}

bool TWPSectionBlocks::Holds(const TWPRTFDataBlock* block) const
{
    // Differing sizes mean the address list has not been made yet, as blocks_ is fixed after
    // construction.
    if (byAddress_.size() != blocks_.size()) {
        byAddress_.assign(blocks_.begin(), blocks_.end());
        std::sort(byAddress_.begin(), byAddress_.end(), std::less<const TWPRTFDataBlock*>());
    }
    return std::binary_search(byAddress_.begin(), byAddress_.end(), block, std::less<const TWPRTFDataBlock*>());
}

std::shared_ptr<const TWPSectionBlocks> SectionBlocksOf(const TWPRTFDataCollection& doc)
{
    // A document made at the address of a freed one cannot meet the old groups: freeing a
    // block moves the stamp, and a document without blocks has groups like any other.
    thread_local const TWPRTFDataCollection* cachedDoc = nullptr;
    thread_local std::shared_ptr<const TWPSectionBlocks> cached;
    if (cached && cachedDoc == &doc && cached->Stamp() == BlockShapeStamp()) return cached;
    // Dropped before the new groups are made, so an exception in the constructor leaves no cached
    // entry behind.
    cached.reset();
    cached = std::make_shared<const TWPSectionBlocks>(doc);
    cachedDoc = &doc;
    return cached;
}

}  // namespace ov
