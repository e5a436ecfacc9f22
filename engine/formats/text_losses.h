// What a plain text file of a document leaves out, asked before a document is saved as text.
#pragma once

#include <cstdint>
#include <string>

namespace ov {

class TWPRTFDataCollection;

// Whether a plain text file of the document loses what the document shows: a character look
// other than the document's own (bold, a font, a size, a colour...), a paragraph's own format,
// style or list, a table, a picture or any other object, or text outside the body (a header,
// a footer, a footnote). A document read from a text file and typed into holds none of them.
bool TextFileLoses(const TWPRTFDataCollection& document);

// The characters that a text file of the document's body in the code page cannot hold, as the
// text writer writes them (each once, the first few dozen): each would be written as another
// ("ñ" as "n" in 1250, "Д" as "?"). Empty when every character is kept, as always in UTF-8 and
// UTF-16.
std::u16string TextFileLostCharacters(TWPRTFDataCollection& document, int32_t codePage);

}  // namespace ov
