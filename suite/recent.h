// TRecent: the most recently opened files of one program, shown in a menu.
#pragma once

#include "platform/core/string_list.h"

#include <QMenu>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>

namespace ov {

// Opens a file: (file name, show messages, is a recovery).
using TRecentOpenEvent = std::function<void(const std::string&, bool, bool)>;

// Newest first, at most MaxCount names, names compared without regard to case. The list
// lives in a UTF-8 text file, one full path per line ended by CR LF, written atomically.
class TRecent {
public:
    static constexpr int32_t MaxCount = 15;

    // The menu (borrowed) shows the entries; an empty fileName selects "<program>_recent.sto"
    // in the per-user folder. An existing list file is loaded; a file that cannot be read
    // leaves the list as far as it was read.
    TRecent(QMenu* menu, const std::string& fileName);
    // Saves the list; a failure is swallowed so that ending the program cannot fail here.
    // Takes its entries out of the menu when the menu is still there.
    ~TRecent();
    TRecent(const TRecent&) = delete;
    TRecent& operator=(const TRecent&) = delete;

    // Puts the name at the top, moving it when already listed; drops the oldest beyond
    // MaxCount; rebuilds the menu.
    void AddFile(const std::string& fileName);
    // Empties the list and rebuilds the menu (the menu's "Wyczyść listę").
    void ClearList();
    // What a click on the entry does: nothing without OnOpen or when the name is no longer
    // listed; a file that no longer exists is reported and removed; else OnOpen(name, true, false).
    void OpenEntry(const std::string& fileName);
    // Writes the list now (EFOpenError, EWriteError).
    void Save() const;

    const TStringList& Files() const;
    const std::string& FileName() const;

    TRecentOpenEvent OnOpen;
    // Shows a message to the user; a message box unless replaced.
    std::function<void(const std::string&)> OnMessage;

private:
    void Load();
    void BuildMenu();

    QPointer<QMenu> menu_;  // borrowed; may go before the list does
    std::string fileName_;
    TStringList list_;
};

}  // namespace ov
