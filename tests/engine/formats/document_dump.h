// The canonical dump of a document that the format tests compare: blocks, paragraphs with
// their attributes, text runs with their character attributes, objects and styles, as text
// that names fonts, colours and styles instead of the indexes they have in one document.
#pragma once

#include <cstdint>
#include <string>

namespace ov {
class TParagraph;
class TWPRTFDataBlock;
class TWPRTFDataCollection;
class TWPRTFProps;
class TWPTextStyle;
}  // namespace ov

namespace ov::test {

// Every block of the document, then the paragraph and numbering styles.
std::string DumpDocument(TWPRTFDataCollection& document);
// One block: a header line, then each paragraph of its tree.
std::string DumpBlock(TWPRTFDataBlock& block);
// One paragraph: "P" with type, style, state and attributes, then one line per run.
std::string DumpParagraph(TParagraph& par);
// The paragraph's text as the reader sees it: character fields of a single character
// ("UNICODEC", as the dashes are read) become that character, other objects "\u{FFFC}".
std::u16string ParagraphText(const TParagraph& par);
// The attributes of a style or paragraph, "Name=value" separated by blanks, tabs last.
std::string DumpAttrs(const TWPTextStyle& style, TWPRTFProps& props);
// The character attributes of an attribute word, "Name=value" separated by blanks.
std::string DumpCharAttrs(TWPRTFProps& props, uint32_t word);
// The paragraph styles (name, base, next, default mark, attributes) and numbering styles.
std::string DumpStyles(TWPRTFProps& props);

}  // namespace ov::test
