// TWPRtfStrings: the top-level paragraphs of a text block seen as a list of strings, one
// line per paragraph, so that code written for plain string lists can read and fill a block.
#pragma once

#include <cstdint>
#include <string>

namespace ov {

class TParagraph;
class TWPRTFDataBlock;
class TStringList;

// Lines are UTF-8, like every string list of the platform; a paragraph's text converts
// without loss. New paragraphs carry the document's writing attribute word.
class TWPRtfStrings {
public:
    explicit TWPRtfStrings(TWPRTFDataBlock& block) : block_(block) { }
    TWPRtfStrings(const TWPRtfStrings&) = delete;
    TWPRtfStrings& operator=(const TWPRtfStrings&) = delete;

    // The paragraph of a line; throws "Wrong Index" outside the lines.
    TParagraph* GetParagraph(int32_t index) const;
    std::string Get(int32_t index) const;
    int32_t Count() const;
    // Replaces the text of a line (not of a table or row).
    void Put(int32_t index, const std::string& text);
    // A new line before the one at index, or after the last one when index is at or past
    // the count.
    void Insert(int32_t index, const std::string& text);
    int32_t Add(const std::string& text);
    void AddStrings(const TStringList& lines);
    void Delete(int32_t index);
    void Clear();
    // While updating no reformat is requested; leaving the update state requests one.
    void BeginUpdate() { SetUpdateState(true); }
    void EndUpdate() { SetUpdateState(false); }
    void SetUpdateState(bool updating);
    bool Updating() const { return updating_; }

private:
    TParagraph* NewParagraph(const std::string& text);
    void Changed();

    TWPRTFDataBlock& block_;
    bool updating_ = false;
};

}  // namespace ov
