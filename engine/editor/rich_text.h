// TWPCustomRichText: the full editor. It can be linked to a tool bar, two rulers, a gutter and
// an action list, keeps the enabled and pressed state of every command (Group, Index) in two
// masks per command group, and mirrors the attributes at the insertion point into the linked
// tool bar and actions. TWPRichText is the one the document windows and dialogs use.
#pragma once

#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/editor/rtf_edit.h"

class QFont;

namespace ov {

class TCustomActionList;
class TWPCustomGutter;
class TWPCustomRuler;
class TWPCustomToolCtrl;
class TWPSetModeControl;
class TWPTextObj;

class TWPCustomRichText : public TWPCustomRtfEdit {
public:
    // The state masks, one per group number (Group shr 8).
    static constexpr int32_t kMaskCount = 16;

    explicit TWPCustomRichText(QWidget* parent = nullptr);
    ~TWPCustomRichText() override;

    TWPSetModeControl& SetModeControl() { return *setModeControl_; }

    // --- links (not owned; cleared when the linked object goes) ---
    void SetWPToolBar(TWPCustomToolCtrl* toolBar);
    TWPCustomToolCtrl* WPToolBar() const;
    void SetWPRuler(TWPCustomRuler* ruler);
    TWPCustomRuler* WPRuler() const;
    void SetVRuler(TWPCustomRuler* ruler);
    TWPCustomRuler* VRuler() const;
    void SetWPGutter(TWPCustomGutter* gutter);
    TWPCustomGutter* WPGutter() const;
    void SetActionList(TCustomActionList* list);
    TCustomActionList* ActionList() const;

    // The kind of text block the cursor works in (0 body, 1 header, 2 footer, ...); 5 without
    // a document or an active block. Setting a kind other than 0 makes its block when missing.
    int32_t WorkOnText();
    void SetWorkOnText(int32_t kind);

    // --- command state ---
    // Index 0 or below: the whole group (disabled: the low 28 commands). A group number
    // outside 0-15 or an index above 32 changes no mask; the tool bar is told in every case.
    void EnableCommand(int32_t group, int32_t index, bool enabled);
    bool SetCommandDown(int32_t group, int32_t index, bool down);
    uint32_t DisabledMask(int32_t number) const;
    uint32_t DownMask(int32_t number) const;
    bool IsCommandEnabled(int32_t group, int32_t index) const;
    bool IsCommandDown(int32_t group, int32_t index) const;

    // --- state refresh ---
    void UpdateParagraphState() override;
    void UpdateCharacterState() override;
    void UpdateClipboardState() override;
    void UpdateUndoState() override;
    void UpdateRulers();

    // --- commands of tool buttons, actions and combo boxes ---
    // Kind 6 carries the command (Group, Index) out (a button went down, an unchecked action
    // ran), 7 withdraws it, 0 only refreshes; most handled commands set Kind to 0. Text is the
    // sender's command text (a field name); Value is a button's tag.
    virtual void ExecuteToolCommand(QObject* sender, uint8_t& kind, const std::string& text,
                                    int32_t group, int32_t index, int32_t value);
    void ExecuteComboCommand(QObject* sender, uint8_t& kind, const std::string& text,
                             int32_t value) override;

    // --- overrides ---
    void HandleNotification(int32_t kind, int32_t param) override;
    void ReleaseRTFData() override;
    void AssignRTFData(TWPRTFDataCollection* collection) override;
    void ActivateEditor(bool active) override;

    // The editor given, else the one that last had the focus (nil when none).
    static TWPCustomRichText* EditorOrCurrent(TWPCustomRichText* editor);
    static bool HasEditorOrCurrent(TWPCustomRichText* editor);

    // --- shortcuts ---
    // Name, the four styles bold, italic, underline, strike-out, colour and size in one step.
    void ApplyFont(const QFont& font, uint32_t color = 0x1FFFFFFF);
    // Positions from 262144 twips on are cut to 262143.
    void ChangeTabStop(int32_t position, TTabKind kind, bool remove, int32_t fill, int32_t fillColor);

    // --- standard commands with their dialogs (rich_text_dialogs.cpp) ---
    bool OpenDialog(int32_t dialog) override;
    bool AskToSave();
    bool NewDocument();
    bool Save(const std::string& initialDir = "", const std::string& filter = "");
    // The dialog offers suggestedName, or the document's own name without one; the document
    // takes the name only once it is written there.
    bool SaveAsDialog(const std::string& initialDir = "", const std::string& suggestedName = "");
    bool OpenFileDialog(const std::string& initialDir = "", const std::string& filter = "", bool useHook = true);
    bool InsertFileDialog(const std::string& initialDir = "", const std::string& filter = "");
    // The 1-based pair of the filter whose pattern holds "*" and the name's extension; 0 none.
    int32_t FilterIndexFor(const std::string& filter, const std::string& fileName) const;
    // Starts in DefaultDirectory, the folder of the last picture inserted; before the first one
    // in the document's folder.
    TWPTextObj* InsertGraphicDialog(const std::string& filter = "", bool linked = false, uint32_t objectFlags = 0);
    bool EditHyperlinkDialog(const std::u16string& name = u"");
    // --- printing dialogs (rich_text_print_dialogs.cpp); False without a printer ---
    // All pages, a range or the selection, with copies collated or not; True when anything
    // was printed.
    bool PrintDialog();
    // Chooses printer, paper and orientation; when confirmed, the document takes the paper.
    bool PrinterSetupDialog();
    // The document's page becomes the printer's sheet, in the printer's orientation.
    void ApplyPrinterPageSize();
    // --- find and replace (rich_text_find.cpp) ---
    bool ShowFindDialog();
    bool ShowReplaceDialog();
    // Find Next: the last search of the find (else the replace) dialog again, from the match it
    // selected on; without a search yet, the find dialog. True when a match was found.
    bool FindNext();
    // The handlers of the two dialogs (sender: the dialog).
    void FindHandler(QObject* sender);
    void ReplaceHandler(QObject* sender);
    void CloseHandler();
    // The existing dialogs follow this editor; ReleaseSearchDialogs drops what points at it.
    void FollowSearchDialogs();
    void ReleaseSearchDialogs();

    // --- state of the dialogs, find and replace ---
    bool TextFound = false;
    int32_t LastFoundOffset = -1;
    int32_t LastFoundLength = 0;
    bool InFileDialog = false;
    std::function<void(TWPCustomRichText& sender, const std::u16string& text, bool& again)> OnTextNotFound;
    std::string DefaultDirectory;
    std::string DefaultIOFormat;
    bool HiddenStyleOn() const { return hiddenStyle_; }
    bool UpdateActions = false;
    std::function<void(TWPCustomRichText& sender, TWPSetModeControl& control)> OnCharacterAttrChange;
    TWPTextObj* LastInsertedPicture = nullptr;

private:
    // One dispatched command as a group's handler sees it. A handler sets springBack when a
    // momentary command's action ran, so that its button is released again.
    struct TToolCommand {
        QObject* sender;
        uint8_t& kind;
        const std::string& text;
        int32_t index;
        // Table commands: 1 when the button went down (switch on), 2 when it went up.
        int32_t switchMode = 0;
        bool springBack = false;
    };
    // rich_text_commands.cpp
    void ExecuteCharStyleCommand(TToolCommand& command);
    void ExecuteAlignmentCommand(TToolCommand& command);
    void ExecuteEditCommand(TToolCommand& command);
    void ExecuteFileCommand(TToolCommand& command);
    void ExecuteViewCommand(TToolCommand& command);
    void ExecuteParagraphCommand(TToolCommand& command);
    void RemoveSelection();
    // Whether the name applied a style; the two dialog entries open their dialog instead.
    bool ApplyComboStyle(const std::string& name);
    void ApplyParagraphColor(int32_t color);
    // rich_text_table_commands.cpp
    void ExecuteTableCommand(TToolCommand& command);
    void ExecuteNumberingCommand(TToolCommand& command);
    void ExecuteFieldCommand(TToolCommand& command);

    std::unique_ptr<TWPSetModeControl> setModeControl_;
    bool hiddenStyle_ = false;
    std::array<uint32_t, kMaskCount> disabled_ {};
    std::array<uint32_t, kMaskCount> down_ {};
    // A window announces its end while its own class is already gone: the links hold plain
    // objects and are read through a checked cast.
    QPointer<QObject> toolBarLink_, rulerLink_, vRulerLink_, gutterLink_, actionListLink_;
    QMetaObject::Connection toolBarGone_, rulerGone_, vRulerGone_, gutterGone_, actionListGone_;
};

class TWPRichText : public TWPCustomRichText {
public:
    using TWPCustomRichText::TWPCustomRichText;
};

}  // namespace ov
