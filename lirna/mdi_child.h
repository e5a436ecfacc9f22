// TWPMDIChild: one document's window inside the main window, holding its editor.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

namespace ov {
class TWPRichText;
}

namespace ov::lirna {

class TWPMDIChild : public QWidget {
public:
    // Caption: the file name without folder, or "Bez nazwy N" for a new document.
    TWPMDIChild(const std::string& caption, QWidget* parent = nullptr);

    TWPRichText& WPRichText1() const { return *editor_; }
    // The editor's file name with its folder; empty for a new document.
    std::string FileName() const;

    // Asks whether to save a modified document: Yes saves (Save), No drops the changes. True
    // when the window may close, i.e. the document is no longer modified.
    bool QuerySave();
    // The save command; a window without one cannot save, and Yes keeps it open.
    std::function<bool(TWPMDIChild&)> Save;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TWPRichText* editor_;
};

}  // namespace ov::lirna
