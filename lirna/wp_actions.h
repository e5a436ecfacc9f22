// TWPActions: the document commands, each working on the current editor, which the main window
// sets whenever a document window becomes active, and the formatting dialog components they
// run. The commands themselves, with their captions and keys, are listed in wp_actions_table.cpp.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lirna/document_saving.h"

class QAction;

namespace ov {
class TWPBulletDlg;
class TWPCustomAttrDlg;
class TWPCustomRichText;
class TWPOneStyleDlg;
class TWPPagePropDlg;
class TWPParagraphBorderDlg;
class TWPParagraphPropDlg;
class TWPPreviewDlg;
class TWPStyleDlg;
class TWPStringDlg;
class TWPSymbolDlg;
class TWPTabDlg;
class TWPTableDlg;
}

namespace ov::lirna {

class TWPPopupMenu;

class TWPActions : public QObject {
public:
    TWPActions();
    ~TWPActions() override;
    // The document editors' context menu.
    std::unique_ptr<TWPPopupMenu> PM;

    // The editor the commands work on; null while no document window is active. Setting it
    // runs the update rule at once, as does the editor's end.
    TWPCustomRichText* ActiveEditor() const;
    void SetActiveEditor(TWPCustomRichText* editor);
    // Every command is enabled exactly while there is a current editor; the grid-line tick
    // shows the current editor's view.
    void UpdateActions();
    // Every command of the table, in its order.
    const std::vector<QAction*>& Actions() const { return actions_; }

    // Save: in place when the document has a folder and a directly saved format, else Save as.
    bool SaveFile(TWPCustomRichText& editor);
    // Save as: the save dialog, then the common save path.
    bool SaveAsFile(TWPCustomRichText& editor);

    // The commands (wp_actions_table.cpp names, captions and keys).
    QAction *ASaveFile = nullptr, *ASaveAsFile = nullptr, *APrint = nullptr, *AShowPreview = nullptr;
    QAction *APageSize = nullptr, *AInsertSymbol = nullptr, *AInsertTable = nullptr, *ATabstopDialog = nullptr;
    QAction *AIndentAndSpacingDialog = nullptr, *ABorderDialog = nullptr, *ABulletDialog = nullptr;
    QAction *AStyleSheet = nullptr, *ACurrentStyle = nullptr, *ADocProperties = nullptr;
    QAction *AInsertEmbeddedGraphic = nullptr, *AInsertLinkedGraphic = nullptr;
    QAction *AInsertPageNumber = nullptr, *AInsertPageCount = nullptr, *AInsertDate = nullptr, *AInsertTime = nullptr;
    QAction *AInsertFilename = nullptr, *AInsertFilenameFull = nullptr, *AInsertCharsCount = nullptr;
    QAction* AStats = nullptr;
    QAction *AInsertSymbolPause = nullptr, *AInsertSymbolHalfPause = nullptr, *AInsertSymbolParagraph = nullptr;
    // Ticked: every save puts the layout-program tags in the file (the setting is written at once).
    QAction* AInsertPMTag = nullptr;
    QAction *AInsertFile = nullptr, *AInsertBookmark = nullptr, *AInsertHyperlink = nullptr;
    QAction *AZoom100 = nullptr, *AZoomWidth = nullptr, *AZoomFull = nullptr;
    QAction *AEditBody = nullptr, *AEditHeader = nullptr, *AEditFooter = nullptr;
    QAction* AShowGutter = nullptr;
    QAction *ACellTop = nullptr, *ACellCenter = nullptr, *ACellBottom = nullptr;
    QAction* aShowGridlines = nullptr;
    QAction *aCreateLegalOutline = nullptr, *aCreateStandardOutline = nullptr;

    // The formatting dialogs the commands run, owned here.
    TWPPreviewDlg* WPPreviewDlg1;
    TWPPagePropDlg* WPPagePropDlg1;
    TWPSymbolDlg* WPSymbolDlg1;
    TWPTableDlg* WPTableDlg1;
    TWPTabDlg* WPTabDlg1;
    TWPParagraphPropDlg* WPParagraphPropDlg1;
    TWPParagraphBorderDlg* WPParagraphBorderDlg1;
    TWPBulletDlg* WPBulletDlg1;
    TWPStyleDlg* WPStyleDlg1;
    TWPOneStyleDlg* WPOneStyleDlg1;
    // The link's text and address ("Hiperłącze...").
    TWPStringDlg* WPStringDlg1;

    // A saved file goes to the top of the recent-files list.
    std::function<void(const std::string& fileName)> AddRecent;
    // Told after an editor's document was written.
    std::function<void(TWPCustomRichText& editor)> OnSaved;
    // Shows the statistics of the editor's document; without it the command does nothing.
    std::function<void(TWPCustomRichText& editor)> ShowStatistics;

    // --- what the commands do (wp_actions_commands.cpp) ---
    // Runs a formatting dialog component on the editor; True when the user confirmed it.
    bool RunDialog(TWPCustomAttrDlg& component, TWPCustomRichText& editor);
    // The style manager: the engine's style-sheet filter, and the value list for "DEBUG" starts.
    bool RunStyleSheet(TWPCustomRichText& editor);
    // The one-style dialog on the style of the editor's paragraph, or on a new style; a
    // failure is shown, never raised. True when a style was saved.
    bool RunStyleDialog(TWPCustomRichText& editor, bool newStyle);
    // The document properties form, modal.
    void RunDocProperties(TWPCustomRichText& editor);
    // Asks for a name; a point bookmark of that name at the cursor, around a selection. False
    // when cancelled or the name is blank.
    bool InsertBookmark(TWPCustomRichText& editor);
    // Asks for a link's text and address: a selection becomes a link to the address, else the
    // text (the address when none is given) goes in as a link. False when cancelled or without
    // an address.
    bool InsertHyperlink(TWPCustomRichText& editor);
    // The insertion point's cell (or the selected cells) gets the vertical alignment: 0 top,
    // 1 centre, 2 bottom.
    static void SetCellAlignment(TWPCustomRichText& editor, int32_t alignment);
    static void ToggleGridLines(TWPCustomRichText& editor);
    static void ToggleGutter(TWPCustomRichText& editor);

private:
    void CreateActions();
    // Runs a command; a failure is shown in a message box, the program goes on.
    void RunGuarded(const std::function<void()>& command);
    TSaveSettings Settings() const;
    TSaveServices Services() const;

    QPointer<TWPCustomRichText> activeEditor_;
    QMetaObject::Connection editorGone_;
    std::vector<QAction*> actions_;
};

}  // namespace ov::lirna
