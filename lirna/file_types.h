// The installer modes: the suite's document types registered with the desktop (a desktop entry
// per type, and the type made the default program of each chosen extension's MIME type), and
// removed again, giving each extension back the program it had before.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace ov::lirna {

inline constexpr const char* kTextTypeKey = "orvella_lirna";
inline constexpr const char* kWorkbookTypeKey = "orvella_rubrikant";
// The settings entry (in a section named after the extension) keeping the extension's earlier
// default program.
inline constexpr const char* kBackTypeIdent = "orvella_backtype";
// The spreadsheet's own format: not in the list, always registered.
inline constexpr const char* kOwnWorkbookExt = ".vts";
inline constexpr const char* kOwnWorkbookMime = "application/x-orvella-vts";

enum class TDocumentKind { Text = 0, Workbook = 1 };

struct TFileTypeItem {
    const char* Extension;  // upper case, without the dot
    const char* Description;
    TDocumentKind Kind;
    const char* Mime;  // the MIME type the desktop knows files of this extension by
};

// The extensions the installer offers, in the order the list shows them.
const std::vector<TFileTypeItem>& FileTypeItems();
// The type key of a kind of document.
const char* TypeKeyOf(TDocumentKind kind);
// The MIME type of "." + lower-case extension, empty when the list does not know it.
std::string MimeOfExtension(const std::string& ext);

// The desktop entry file of a type key in the user's applications folder.
std::string DesktopEntryPath(const std::string& typeKey);
// The program the desktop opens files of Mime with ("name.desktop"), empty when none.
std::string QueryDefault(const std::string& mime);

// Writes the type's desktop entry: Description as its name, Command with the file as its
// argument. EOSError when it cannot be written.
void RegisterFileType(const std::string& typeKey, const std::string& command, const std::string& description);
// Install: makes the type the default for Ext's MIME type, keeping the earlier default once.
// Remove: while the type is still the default, gives the earlier default back.
void SetExtensionType(bool install, const std::string& ext, const std::string& typeKey);

// ASSOCIATE: registers both types, asks which extensions to take (parent may be null) and takes
// the ticked ones and ".vts". UNASSOCIATE: gives every listed extension back.
void AssociateFileTypes(const std::string& textCommand, const std::string& workbookCommand);
void UnassociateFileTypes();

}  // namespace ov::lirna
