// Extraction of the visible text of an RTF text without building a document.
#pragma once

#include <string>
#include <string_view>

namespace ov {

// Writes the visible text (8-bit, at most as long as the input) into text: paragraphs become
// CR LF, line breaks LF; font tables, pictures, fields, headers, footers, footnotes and
// hidden text are left out.
void RTFToPlainText(std::string_view rtfText, std::string& text);

}  // namespace ov
