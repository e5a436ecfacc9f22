// TWPRTFEngineBasis: the non-visual heart of every text engine - its document (own or
// borrowed), the active text block, notifications, protection, the reformat of the whole
// document and loading and saving in the engine's default formats; with the control
// contract through which it reaches its host.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/model/data_collection.h"

namespace ov {

class TParagraph;
class TWPRTFDataBlock;
class TWPRTFDataCursor;  // engine/editor's caret and selection; nil until it exists
class TWPRTFEngineBasis;
class TWPTextObj;
class TWPInheritedAttrs;
class TWPReaderClass;
class TWPCustomTextReader;
class TStream;

// The window that hosts an engine or lends it a document.
class TWPCustomRTFControl {
public:
    virtual ~TWPCustomRTFControl() = default;
    // The document the control shows; never nil once the control exists.
    virtual TWPRTFDataCollection* GetRTFData() = 0;
    virtual TWPRTFEngineBasis* GetMemo() = 0;
    // 2 before and 3 after a load, 4 before and 5 after a save through the engine.
    virtual void NotifyLinked(int32_t code) = 0;
};

// The print settings an editor carries.
enum TWPPageRange : uint8_t { wprAllPages = 0, wprPageList };
enum TWPPageSides : uint8_t { wpsAll = 0, wpsEven, wpsOdd };
enum TWPDuplexMode : uint8_t { wpdDontChangeDuplex = 0, wpdNone, wpdHorizontal, wpdVertical };
namespace wpprint {
inline constexpr uint8_t wprHeader = 1, wprFooter = 2;
}
struct TWPPrintParameter {
    TWPPageRange PageRange = wprAllPages;
    std::string PageList;
    TWPPageSides PageSides = wpsAll;
    bool RespectPhysicalMargins = true;
    std::string PrintTitle;
    TWPPrintHeaderFooter PrintHeaderFooter = wprOnAllPages;
    uint8_t PrintHeaderLastPage = 3, PrintHeaderFirstPage = 3, PrintHeaderAllPages = 3;
    uint8_t PrintFooterLastPage = 3, PrintFooterFirstPage = 3, PrintFooterAllPages = 3;
    int32_t FirstPagePaperSource = 0;
    int32_t AllPagePaperSource = 0;
    uint16_t PrintOptions = 0;
    TWPDuplexMode DuplexMode = wpdDontChangeDuplex;
};

// TWPProtectedMode bits.
namespace wpprot {
inline constexpr uint8_t wpNoOverwrite = 1, wpNoInsertPar = 2, wpNoInsertChar = 4, wpNoDeletePar = 8,
                         wpNoDeleteChar = 16, All = 31;
}
using TWPProtectedMode = uint8_t;

// What counts as protected (TProtectProps, one bit each). In a namespace of their own: the
// document cursor's protection settings use some of the same names with other bit numbers.
namespace wpprotect {
enum TProtectProps : uint8_t {
    ppParProtected = 0,
    ppProtected,
    ppHidden,
    ppAllExceptForEditFields,
    ppNoNewParagraphsInEditFields,
    ppIsMergedText,
    ppProtectionTextObjects,
    ppIsInsertpoint,
    ppIsBookmark,
    ppIsTextObjectCustom,
    ppIsTextObject,
    ppIsImageObject,
    ppIsInvisible,
    ppAllowEditAtTextEnd,
    ppCheckAllText,
    ppDontAllowDeleteOfInsertpoints,
    ppDontUseAttrOfProtected,
    ppProtectSelectedTextToo,
    ppHideSelection,
    ppDontAllowSelection,
    ppDontAllowEdit,
    ppInsertpointKeepStructure,
    // Text typed at the end of a paragraph takes the protection of its last character.
    ppNoEditAfterProtection,
    // Return at the end of a paragraph is always allowed (a new paragraph between protected ones).
    ppInsertBetweenProtectedPar,
};
}  // namespace wpprotect
using wpprotect::TProtectProps;
using TProtectProp = uint32_t;
constexpr TProtectProp ProtectBit(TProtectProps p)
{
    return 1u << p;
}

enum TWPSpellCheckStrategie : uint8_t { wpspCheckInInit = 0, wpspCheckInPaint, wpspCheckInInitAndPaint };

// Edit, view and edit-box option bits used by this library.
namespace wpedit {
inline constexpr uint32_t wpTableResizing = 1u << 0, wpTableColumnResizing = 1u << 2, wpObjectMoving = 1u << 6,
                          wpObjectResizingWidth = 1u << 7, wpObjectResizingHeight = 1u << 8,
                          wpObjectResizingKeepRatio = 1u << 9, wpObjectSelecting = 1u << 10,
                          wpObjectDeletion = 1u << 11, wpSpreadsheetCursorMovement = 1u << 13,
                          wpActivateUndo = 1u << 17, wpActivateUndoHotkey = 1u << 18, wpMoveCPOnPageUpDown = 1u << 22,
                          wpNoHorzScrolling = 1u << 24, wpNoVertScrolling = 1u << 25;
}
namespace wpembox {
inline constexpr uint8_t wpemLimitTextWidth = 1, wpemLimitTextHeight = 2, wpemAutoSizeWidth = 4, wpemAutoSizeHeight = 8;
}

// Paragraph state bit of a paragraph marked for a word check at paint time.
inline constexpr int kStateCheckAtPaint = 34;

class TWPRTFEngineBasis : public IWPDocumentEngine {
public:
    TWPRTFEngineBasis();
    ~TWPRTFEngineBasis() override;
    TWPRTFEngineBasis(const TWPRTFEngineBasis&) = delete;
    TWPRTFEngineBasis& operator=(const TWPRTFEngineBasis&) = delete;

    // --- document ---
    TWPRTFDataCollection* RTFData();
    bool HasData() const { return DataProviderControl || AssignedRTFData || OwnRTFData; }
    bool IsEmpty();
    void AssignRTFData(TWPRTFDataCollection* collection, TWPRTFProps* props);
    // The document the engine made for itself (nil when it borrows one or has none yet).
    TWPRTFDataCollection* OwnDocument() const { return OwnRTFData.get(); }
    virtual void ReleaseRTFData();
    uint32_t PaletteColor(int32_t index, uint32_t value);

    // --- blocks ---
    TWPRTFDataBlock* BodyText();
    TWPRTFDataBlock* ActiveText() const { return activeText_; }
    void SetActiveText(TWPRTFDataBlock* block);
    TParagraph* ActiveTextFirstPar() const;
    // The block the document's cursor is in; nil without a document.
    TWPRTFDataBlock* CursorBlock();
    // Moves the cursor into the block (nothing without a document when block is nil).
    void SetCursorBlock(TWPRTFDataBlock* block);
    // The cursor leaves a header or footer that is not being edited for the body; True when
    // it moved.
    bool ReturnCursorToBody();

    // --- positions ---
    int32_t ComparePositions(TParagraph* parA, TParagraph* parB, int32_t posB, int32_t posA) const;
    TWPTextObj* FindEnclosingObject(TParagraph* par, int32_t pos, uint16_t types) const;

    // --- protection ---
    void DisableProtection() { ++ProtectionDisableCount; }
    // Throws on an unbalanced call; the counter then starts again from 0.
    void EnableProtection();
    virtual TWPProtectedMode GetProtection(TParagraph* par, int32_t pos, bool checkClearSelection);
    bool ContainsProtectedText(TParagraph* par, bool onlyMarked);

    // --- notifications and layout hooks ---
    void RTFDataNotify(TWPNotifyCode code, const TWPNotifyParam& param) override;
    virtual void Repaint() { }
    virtual bool IsBlockDisplayed(TWPRTFDataBlock* /*block*/) { return false; }
    virtual void InitializePar(TWPRTFDataBlock& block, TParagraph& par, int32_t fromPos, int32_t toPos);
    virtual bool CheckWords(TParagraph& /*par*/, bool /*flag*/, bool /*noReplace*/) { return false; }
    virtual void ReformatAll(bool initAll, bool recheckWords);

    // --- formats ---
    bool LoadFromStream(TStream& stream, bool insert, const std::string& format);
    // With a reader class chosen by the caller (nil: by format) and a callback that sees the
    // block that was read. An empty format is TextLoadFormat; ExtraLoadOptions are appended
    // unless a clipboard operation runs. The linked control hears 2 before and 3 after, on
    // every path.
    using TWPLoadCallback =
        std::function<void(TStream& stream, TWPCustomTextReader& reader, bool onlyBody, TWPRTFDataBlock*& block)>;
    bool LoadFromStream(TStream& stream, bool insert, const std::string& format, bool asParagraph,
                        const TWPReaderClass* reader, const TWPLoadCallback& callback);
    std::string ExtraLoadOptions;
    bool InClipboardOperation = false;
    bool SaveToStream(TStream& stream, const std::string& format);
    void SetLoadPath(const std::string& path);

    // --- state ---
    bool StateFlag = false;
    void SetStateFlag() { StateFlag = true; }
    void ResetStateFlag() { StateFlag = false; }
    uint32_t ViewOptions() const { return viewOptions_; }
    void SetViewOptions(uint32_t options);
    TProtectProp ProtectedProp = 0;
    TWPSpellCheckStrategie SpellCheckStrategie = wpspCheckInInit;
    std::function<void(TWPRTFEngineBasis& sender, TParagraph* par, int32_t pos, TWPProtectedMode& protection,
                       bool checkClearSelection)>
        OnCheckProtection;
    using TWPInitializeParEvent =
        std::function<void(TWPRTFEngineBasis& engine, TWPRTFDataBlock& block, TParagraph& par)>;
    // Asked when the caret leaves (enter false) or enters (enter true) an edit field: setting
    // abort keeps the caret where it is. Name is the field's name.
    std::function<void(TWPRTFEngineBasis& sender, const std::string& name, bool enter, TWPTextObj* field, bool& abort)>
        OnEditFieldFocus;
    void DoEditFieldFocus(const std::string& name, bool enter, TWPTextObj* field, bool& abort);
    TWPInitializeParEvent OnInitializePar;
    TWPInitializeParEvent BeforeInitializePar;
    // Set by a layout run for its length: the paragraph's five padding attributes (all, left,
    // right, top, bottom, in that order) read through it cost the same at any depth.
    TWPInheritedAttrs* PaddingReader = nullptr;
    TWPInitializeParEvent OnPrepareParForPaint;
    TWPPagePropertyKind ActiveTextKind = wpIsBody;
    TWPPagePropertyRange ActiveTextRange = wpraOnAllPages;
    std::string DefaultExtension;
    std::string LoadPath;
    // The file a load reads, set by a load from a file for its length only: the readers find
    // the files the document names beside it (only where the load's options allow it).
    std::string LoadFileName;
    uint16_t LoadOptions = 0;
    uint32_t SaveOptions = 48;
    uint8_t EditBoxModes = 0;
    // The text wraps at the window's width (EditBoxModes' limit-width bit).
    bool WordWrap() const { return EditBoxModes & wpembox::wpemLimitTextWidth; }
    void SetWordWrap(bool value)
    {
        EditBoxModes = value ? uint8_t(EditBoxModes | wpembox::wpemLimitTextWidth)
                             : uint8_t(EditBoxModes & ~wpembox::wpemLimitTextWidth);
    }
    int32_t Resizing = 100;
    uint32_t EditOptions = 0;
    uint32_t EditOptionsEx = 0;
    std::string TextSaveFormat = "AUTO";
    std::string TextLoadFormat = "AUTO";
    TWPRTFDataCollection* AssignedRTFData = nullptr;
    TWPRTFProps* AssignedRTFProps = nullptr;
    bool Attached = false;
    std::function<void(TWPRTFEngineBasis&)> OnBeforeCreateRTFData, OnRTFPropsCreated, OnRTFDataCreated;
    bool RequireAssignedRTFData = false;
    bool PaintCacheValid = false;
    int32_t ProtectionDisableCount = 0;
    TWPCustomRTFControl* DataProviderControl = nullptr;
    TWPCustomRTFControl* LinkedControl = nullptr;
    // The document's cursor as the engine sees it (another library); nil until it exists.
    TWPRTFDataCursor* Cursor = nullptr;
    TWPPrintParameter PrintParameter;

protected:
    // Paddings and events, the part of the preparation that every engine shares.
    void InitializeParBasis(TWPRTFDataBlock& block, TParagraph& par);
    // The engine was registered with a document or leaves it.
    virtual void Attaching(TWPRTFDataCollection& /*doc*/, bool /*attach*/) { }
    bool RunLoad(TStream& stream, bool insert, TWPLoadRequest& request);
    // The active text's block is being freed: forget it without telling anyone.
    void ForgetActiveText() { activeText_ = nullptr; }
    std::unique_ptr<TWPRTFDataCollection> OwnRTFData;
    std::unique_ptr<TWPRTFProps> OwnRTFProps;

private:
    uint32_t viewOptions_ = 0;
    TWPRTFDataBlock* activeText_ = nullptr;
};

}  // namespace ov
