// Web and mail addresses in a document window: turning typed addresses into links, and what a
// click on a link may open.
#pragma once

#include <string>

class QWidget;

namespace ov {
class TWPCustomRtfEdit;
}

namespace ov::lirna {

// A link's target as it will be opened: one without ":" gets a scheme ("mailto:" when it holds
// an "@", else "http://" for "www.", "ftp://" for "ftp.", "https://" for "ssl."); others stay.
std::string HyperlinkTarget(const std::string& text);

// What a click on a link with this target (scheme already added) may do: open it at once (web,
// file-transfer and mail addresses), only after the person said yes (anything else), or never
// (a local file the system would run as a program).
enum class TLinkDecision { Open, Ask, Refuse };
TLinkDecision DecideHyperlink(const std::string& target);

// The click: the target (or the link's text when it has none) gets its scheme and goes to the
// desktop opener as the decision allows; a relative file name is taken in the document's
// folder (none for a new document). Owner parents the question. True when it was handed on.
bool OpenHyperlink(QWidget* owner, const std::string& text, const std::string& target,
                   const std::string& documentFolder);

// Wraps every address FindURL finds in the body (or only in the caret's paragraph) in a link
// whose text is its target. An address already inside a link stays as it is. The caret stays at
// the character it was at. Returns how many links were made.
int DetectHyperlinks(TWPCustomRtfEdit& editor, bool wholeDocument);

// The pass over a text just loaded. It records no undo steps: the links belong to the text as
// it was opened, and there is no earlier edit whose undo they could shift.
int DetectLoadedHyperlinks(TWPCustomRtfEdit& editor);

}  // namespace ov::lirna
