// TWPActions: the document commands, each working on the current editor, which the main window
// sets whenever a document window becomes active.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>

#include "lirna/document_saving.h"

class QAction;

namespace ov {
class TWPCustomRichText;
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
    // runs the update rule at once.
    TWPCustomRichText* ActiveEditor() const;
    void SetActiveEditor(TWPCustomRichText* editor);
    // Every command is enabled exactly while there is a current editor.
    void UpdateActions();

    // Save: in place when the document has a folder and a directly saved format, else Save as.
    bool SaveFile(TWPCustomRichText& editor);
    // Save as: the save dialog, then the common save path.
    bool SaveAsFile(TWPCustomRichText& editor);

    QAction* ASaveFile;
    QAction* ASaveAsFile;
    // Ticked: every save puts the layout-program tags in the file (the setting is written at once).
    QAction* AInsertPMTag;

    // A saved file goes to the top of the recent-files list.
    std::function<void(const std::string& fileName)> AddRecent;
    // Told after an editor's document was written.
    std::function<void(TWPCustomRichText& editor)> OnSaved;

private:
    TSaveSettings Settings() const;
    TSaveServices Services() const;

    QPointer<TWPCustomRichText> activeEditor_;
};

}  // namespace ov::lirna
