// TWPSetModeControl: reads and sets attributes where the user works - on the selection when
// there is one, else on the writing attributes at the insertion point and the current
// paragraph. A full editor's commands, state refresh and tool bars go through it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/model/char_attr_record.h"

namespace ov {

class TOperationUndoScope;
class TParagraph;
class TWPCustomRichText;
class TWPRTFDataCursor;
class TWPRTFNumberingStyle;
class TWPSelectedTextAttrInterface;

class TWPSetModeControl {
public:
    explicit TWPSetModeControl(TWPCustomRichText& editor);
    ~TWPSetModeControl();
    TWPSetModeControl(const TWPSetModeControl&) = delete;
    TWPSetModeControl& operator=(const TWPSetModeControl&) = delete;

    // The document cursor of the editor's engine (nil without a document). The editor drops
    // it when it lets its document go and sets it when it is given another one.
    TWPRTFDataCursor* Cursor();
    void SetCursor(TWPRTFDataCursor* cursor) { cursor_ = cursor; }
    void DropCursor() { cursor_ = nullptr; }

    // --- basic access ---
    bool GetAttrRaw(int32_t id, int32_t& value);
    int32_t GetParAttr(int32_t id, int32_t def);
    void SetParAttr(int32_t id, int32_t value);
    void DeleteParAttr(int32_t id);
    // Nested. The outermost pair is one undo step (when the editor records undo) and applies
    // what was queued; the editor reformats after it. EndUpdate runs on every path.
    void BeginUpdate();
    void EndUpdate();

    // --- paragraph attributes (0 when absent) ---
    int32_t GetIndentLeft() { return GetParAttr(17, 0); }
    int32_t GetIndentRight() { return GetParAttr(18, 0); }
    int32_t GetIndentFirst() { return GetParAttr(19, 0); }
    void SetIndentLeft(int32_t v) { SetParAttr(17, v); }
    void SetIndentRight(int32_t v) { SetParAttr(18, v); }
    void SetIndentFirst(int32_t v) { SetParAttr(19, v); }
    int32_t GetSpaceBefore() { return GetParAttr(20, 0); }
    int32_t GetSpaceAfter() { return GetParAttr(21, 0); }
    void SetSpaceBefore(int32_t v) { SetParAttr(20, v); }
    void SetSpaceAfter(int32_t v) { SetParAttr(21, v); }
    // A paragraph has either a line height or a space between lines, never both.
    int32_t GetLineHeight() { return GetParAttr(22, 0); }
    void SetLineHeight(int32_t v);
    int32_t GetSpaceBetween() { return GetParAttr(23, 0); }
    void SetSpaceBetween(int32_t v);
    // 0 left, 1 center, 2 right, 3 justified.
    int32_t GetAlignment() { return GetParAttr(29, 0); }
    void SetAlignment(uint8_t v) { SetParAttr(29, v); }
    void SetVertAlignment(uint8_t v) { SetParAttr(30, v); }
    int32_t GetParID() { return GetParAttr(126, 0); }
    void SetParID(int32_t v) { SetParAttr(126, v); }
    int32_t GetShadingValue() { return GetParAttr(52, 0); }
    void SetParProtected(bool v) { SetParAttr(92, v ? 1 : 0); }
    void SetParKeep(bool v) { SetParAttr(93, v ? 1 : 0); }
    bool GetIsOutline() { return GetParAttr(160, 0) != 0; }
    void SetIsOutline(bool v);
    void GetStyleName(std::string& name);
    void ApplyParStyle(const std::string& name);

    // --- paragraph colour ---
    int32_t GetShading();
    void SetShading(int32_t colour);

    // --- numbering ---
    int32_t GetNumberStyle() { return GetParAttr(31, 0); }
    void SetNumberStyle(int32_t id);
    int32_t GetNumberLevel() { return GetParAttr(32, 0); }
    void SetNumberLevel(int32_t level);
    TWPRTFNumberingStyle* GetNumberingStyle();
    void SetNumberingStyleObject(TWPRTFNumberingStyle* style);
    int32_t GetNumberingKind();
    void SetNumberingKind(int32_t kind);
    void IncNumberLevel();
    void DecNumberLevel();
    void QueueNumberIndent(int32_t indent);
    void QueueLevelUp();
    void QueueLevelDown();
    int32_t AddNumberStyle(int32_t kind, const std::u16string& text, int32_t indent, const std::string& fontName);

    // --- character attributes ---
    uint32_t GetCharStyles();
    void IncludeStyles(uint32_t styles);
    void ExcludeStyles(uint32_t styles);
    void SetStyles(uint32_t styles, bool on) { on ? IncludeStyles(styles) : ExcludeStyles(styles); }
    int32_t GetUnderlineMode();
    void GetFontName(std::string& name);
    float GetFontSize();
    int32_t GetTextColor();
    int32_t GetBackgroundColor();
    void SetFontName(const std::string& name);
    void SetFontSize(float points);
    void SetTextColor(int32_t index);
    void SetBackgroundColor(int32_t index);
    // The palette index of an RGB colour (0 for the unset colour 0x1FFFFFFF), added when asked.
    // Exception "All colors in palette in use" when it must be added and there is no room.
    int32_t ColorToIndex(uint32_t rgb, bool add);
    // The highest palette index a character colour can name.
    int32_t PaletteLimit = 0xFFFF;

    // --- borders: each side 0 leave, 1 on, 2 off ---
    void SetBorders(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t inner);

    void Assign(TWPSetModeControl& source);

    TWPCustomRichText& Editor() const { return editor_; }

private:
    // The selection's interface when the cursor has a selection, else the writing attributes'.
    TWPSelectedTextAttrInterface* Active();
    bool HasSelection();
    TParagraph* CursorPar();
    bool CanWrite();
    void Written() { written_ = true; }
    void SetBordersOfParagraphs(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void SetBordersOfCells(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t inner);

    TWPCustomRichText& editor_;
    TWPRTFDataCursor* cursor_ = nullptr;
    int32_t updateCount_ = 0;
    bool written_ = false;
    std::unique_ptr<TOperationUndoScope> undo_;
    TWPSelectedTextAttrInterface* bracketed_ = nullptr;
};

}  // namespace ov
