// What a plain text file of a document leaves out, asked before a document is saved as text.
#pragma once

namespace ov {

class TWPRTFDataCollection;

// Whether a plain text file of the document loses what the document shows: a character look
// other than the document's own (bold, a font, a size, a colour...), a paragraph's own format,
// style or list, a table, a picture or any other object, or text outside the body (a header,
// a footer, a footnote). A document read from a text file and typed into holds none of them.
bool TextFileLoses(const TWPRTFDataCollection& document);

}  // namespace ov
