// The editor actions: one QAction class per command of the command table. A form puts them in
// the action list of its editor; a menu item or tool button bound to one runs the command in
// that editor and shows whether the command is enabled and pressed there.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/editor/editor_action.h"
#include "engine/ui/command_table.h"

namespace ov {

class TWPCustomRichText;

// Action: the action that is about to run; Ignore: set to true to keep it from running.
using TVOZadezCustomActionEvent = std::function<void(QObject* action, bool& ignore)>;

class TVOZadezCustomAction : public TVOZadezBasicCustomAction {
public:
    // The common constructor: registers the action among the live ones and takes the command,
    // picture number, caption and hint of the row.
    TVOZadezCustomAction(QObject* owner, TVOZadezActionStyle row);
    ~TVOZadezCustomAction() override;
    TVOZadezCustomAction(const TVOZadezCustomAction&) = delete;
    TVOZadezCustomAction& operator=(const TVOZadezCustomAction&) = delete;

    // The action of a row, of the row's own class (a plain TVOZadezCustomAction for the rows
    // that have none, such as the selection boxes').
    static TVOZadezCustomAction* CreateCmd(QObject* owner, TVOZadezActionStyle row);

    TVOZadezActionStyle Row() const { return row_; }

    // Whether the action applies to a control: bound, only to its own editor and only while that
    // editor has the focus; unbound, to any full editor that has the focus.
    virtual bool HandlesTarget(QObject* target) const;
    // What an action does for a target it handles when it has no editor of its own: nothing.
    virtual void UpdateTarget(QObject* target);
    void SetEditor(TWPCustomRichText* editor) override;
    void UpdateCaption() override;
    // The target as a full editor; any other object is an error.
    static TWPCustomRichText* GetRichText(QObject* target);
    // The text sent with the command (a field name); empty for most commands.
    virtual std::string GetCommandText() const;
    // Runs the command in the bound editor: switched off when the action shows as checked, else
    // applied. False when BeforeExecute ignored it or no editor is bound.
    virtual bool Execute();

    // Every action that exists, in the order made.
    static const std::vector<TVOZadezCustomAction*>& LiveActions();
    // Every live action takes the (possibly localized) texts of its row again.
    static void UpdateAllCaptions();

    // The picture of the action in an image list laid out in table order.
    int32_t ImageIndex = 0;
    bool UseOwnImageIndex = false;
    // The form gave the action its own texts: the table's never replace them.
    bool UseOwnCaption = false;
    TVOZadezCustomActionEvent BeforeExecute;
    std::function<void(QObject* action)> AfterExecute;

private:
    void Triggered();
    TVOZadezActionStyle row_;
};

#define OV_EDITOR_ACTION(ClassName, row)                                                        \
    class ClassName : public TVOZadezCustomAction {                                             \
    public:                                                                                     \
        explicit ClassName(QObject* owner = nullptr) : TVOZadezCustomAction(owner, row) { } \
    };
OV_EDITOR_ACTION(TWPAZoomOut, wpaZoomOut)
OV_EDITOR_ACTION(TWPAZoomIn, wpaZoomIn)
OV_EDITOR_ACTION(TWPABBottom, wpaBBottom)
OV_EDITOR_ACTION(TWPABInner, wpaBInner)
OV_EDITOR_ACTION(TWPABLeft, wpaBLeft)
OV_EDITOR_ACTION(TWPABAllOff, wpaBAllOff)
OV_EDITOR_ACTION(TWPABAllOn, wpaBAllOn)
OV_EDITOR_ACTION(TWPABOuter, wpaBOuter)
OV_EDITOR_ACTION(TWPABRight, wpaBRight)
OV_EDITOR_ACTION(TWPABTop, wpaBTop)
OV_EDITOR_ACTION(TWPABullets, wpaBullets)
OV_EDITOR_ACTION(TWPACancel, wpaCancel)
OV_EDITOR_ACTION(TWPACenter, wpaCenter)
OV_EDITOR_ACTION(TWPAClose, wpaClose)
OV_EDITOR_ACTION(TWPACopy, wpaCopy)
OV_EDITOR_ACTION(TWPACreateTable, wpaCreateTable)
OV_EDITOR_ACTION(TWPACut, wpaCut)
OV_EDITOR_ACTION(TWPADecIndent, wpaDecIndent)
OV_EDITOR_ACTION(TWPADelete, wpaDelete)
OV_EDITOR_ACTION(TWPACombineCell, wpaCombineCell)
OV_EDITOR_ACTION(TWPAAdd, wpaAdd)
OV_EDITOR_ACTION(TWPADelRow, wpaDelRow)
OV_EDITOR_ACTION(TWPAEdit, wpaEdit)
OV_EDITOR_ACTION(TWPAExit, wpaExit)
OV_EDITOR_ACTION(TWPASearch, wpaSearch)
OV_EDITOR_ACTION(TWPAFitHeight, wpaFitHeight)
OV_EDITOR_ACTION(TWPAFitWidth, wpaFitWidth)
OV_EDITOR_ACTION(TWPASellAll, wpaSellAll)
OV_EDITOR_ACTION(TWPAHidden, wpaHidden)
OV_EDITOR_ACTION(TWPAIncIndent, wpaIncIndent)
OV_EDITOR_ACTION(TWPASplitCells, wpaSplitCells)
OV_EDITOR_ACTION(TWPAInsRow, wpaInsRow)
OV_EDITOR_ACTION(TWPAItalic, wpaItalic)
OV_EDITOR_ACTION(TWPABold, wpaBold)
OV_EDITOR_ACTION(TWPAJustified, wpaJustified)
OV_EDITOR_ACTION(TWPALeft, wpaLeft)
OV_EDITOR_ACTION(TWPAProtected, wpaProtected)
OV_EDITOR_ACTION(TWPANew, wpaNew)
OV_EDITOR_ACTION(TWPANext, wpaNext)
OV_EDITOR_ACTION(TWPANorm, wpaNorm)
OV_EDITOR_ACTION(TWPANumbers, wpaNumbers)
OV_EDITOR_ACTION(TWPAOpen, wpaOpen)
OV_EDITOR_ACTION(TWPAPaste, wpaPaste)
OV_EDITOR_ACTION(TWPAOK, wpaOK)
OV_EDITOR_ACTION(TWPAUndo, wpaUndo)
OV_EDITOR_ACTION(TWPAToEnd, wpaToEnd)
OV_EDITOR_ACTION(TWPAToStart, wpaToStart)
OV_EDITOR_ACTION(TWPABack, wpaBack)
OV_EDITOR_ACTION(TWPAPrint, wpaPrint)
OV_EDITOR_ACTION(TWPAPriorPage, wpaPriorPage)
OV_EDITOR_ACTION(TWPAPrinterSetup, wpaPrinterSetup)
OV_EDITOR_ACTION(TWPANextPage, wpaNextPage)
OV_EDITOR_ACTION(TWPAReplace, wpaReplace)
OV_EDITOR_ACTION(TWPARight, wpaRight)
OV_EDITOR_ACTION(TWPARTFCode, wpaRTFCode)
OV_EDITOR_ACTION(TWPASave, wpaSave)
OV_EDITOR_ACTION(TWPAHideSelection, wpaHideSelection)
OV_EDITOR_ACTION(TWPASelectColumn, wpaSelectColumn)
OV_EDITOR_ACTION(TWPASelectRow, wpaSelectRow)
OV_EDITOR_ACTION(TWPASpellcheck, wpaSpellcheck)
OV_EDITOR_ACTION(TWPAUnderline, wpaUnderline)
OV_EDITOR_ACTION(TWPAStrikeout, wpaStrikeout)
OV_EDITOR_ACTION(TWPASubscript, wpaSubscript)
OV_EDITOR_ACTION(TWPASuperscript, wpaSuperscript)
OV_EDITOR_ACTION(TWPAInsCol, wpaInsCol)
OV_EDITOR_ACTION(TWPADelCol, wpaDelCol)
OV_EDITOR_ACTION(TWPADeleteText, wpaDeleteText)
OV_EDITOR_ACTION(TWPARedo, wpaRedo)
OV_EDITOR_ACTION(TWPAIsOutlineMode, wpaIsOutline)
OV_EDITOR_ACTION(TWPAInOutlineUp, wpaOutlineUp)
OV_EDITOR_ACTION(TWPAInOutlineDown, wpaOutlineDown)
OV_EDITOR_ACTION(TWPAEditHyperlink, wpaEditHyperlink)
OV_EDITOR_ACTION(TWPASpellAsYouGo, wpaSpellAsYouGo)
OV_EDITOR_ACTION(TWPAStartThesaurus, wpaStartThesaurus)
#undef OV_EDITOR_ACTION

// The page and date fields the number action can insert.
enum TWPTextFieldType : uint8_t {
    wpoPageNumber,
    wpoNextPage,
    wpoPriorPage,
    wpoNumPages,
    wpoDate,
    wpoTime,
    wpoSectionNumPages,
};

class TWPAInsertNumber : public TVOZadezCustomAction {
public:
    explicit TWPAInsertNumber(QObject* owner = nullptr);
    std::string GetCommandText() const override;
    TWPTextFieldType FieldType = wpoPageNumber;
};

class TWPAInsertField : public TVOZadezCustomAction {
public:
    explicit TWPAInsertField(QObject* owner = nullptr);
    std::string GetCommandText() const override;
    std::string FieldName;
};

}  // namespace ov
