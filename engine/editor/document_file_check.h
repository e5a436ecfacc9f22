// Refusing a file that is no document before a dialog's file is read as text into the editor.
#pragma once

#include <string>

namespace ov {

// Whether the file is one the editor reads as a document: a registered reader recognises its
// first bytes (RTF, HTML, the native format, Unicode text with its mark), or it is text, which
// holds no zero byte. A picture, an archive or a program is none: read as text, it would be
// pages of stray characters. A file that cannot be opened counts as one: its load says why.
bool IsDocumentFile(const std::string& fileName);

// Raises EReadError with the reason in Polish when the file is no document (IsDocumentFile).
void RequireDocumentFile(const std::string& fileName);

}  // namespace ov
