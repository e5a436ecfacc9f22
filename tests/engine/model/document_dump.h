// The canonical dump of documents that format tests compare: one line per paragraph with its
// depth, kind, own attributes and text, character looks and objects; and, for tests that
// compare attributes with another program's reading, the same content with attributes by their
// long names, the styles and a paragraph's text as a reader sees it.
#pragma once

#include <cstdint>
#include <string>

namespace ov {

class TParagraph;
class TWPRTFDataBlock;
class TWPRTFDataCollection;
class TWPRTFProps;
class TWPTextStyle;

namespace test {

// Per paragraph: two spaces per nesting depth, the HTML tag name (else the paragraph type),
// " style=" and the name of its paragraph style,
// the own attributes by id as " id=value" (colours "#RRGGBB", fonts by name), numbering and
// "pagebreak" state, the merge states of cells ("merged-left", "merged-above"), then ": " and
// the text. A change of character look is written as
// "{B I U S sup sub font=.. size=..pt color=# bg=#}" before the characters ("{}" for none);
// objects as "<kind name|source>", the closing object of a pair as "</kind>"; line break "\n"
// and tab "\t" as those two characters.
std::string DumpParagraph(const TParagraph& par, TWPRTFProps& props, int32_t depth = 0);
std::string DumpBlock(const TWPRTFDataBlock& block, TWPRTFProps& props);
// Only the texts of the paragraphs, one line each (UTF-8).
std::string DumpText(const TWPRTFDataBlock& block);

// Every block of the document, then its paragraph styles.
std::string DumpDocument(TWPRTFDataCollection& document);
// Everything a lossless format keeps: page setup, sections, default attributes, variables,
// numbering styles, then per block its kind, range, name and section, and per paragraph the
// DumpParagraph line followed by its name, states, section, mark attributes, every run of
// character attributes (soft-hyphen points included) and every object's description and
// embedded object; then the styles. Pair numbers and names given on loading are left out.
std::string DumpDocumentComplete(TWPRTFDataCollection& document);
// One paragraph with attributes by long name: "P", type, style, state and attributes, then one
// line per run of characters with one look, its text in quotes and its attributes.
std::string DumpParagraphByName(TParagraph& par);
// The paragraph's text as a reader sees it: character fields of a single character
// ("UNICODEC", as the dashes are read) become that character, other objects "\u{FFFC}".
std::u16string ParagraphText(const TParagraph& par);
// The attributes of a style or paragraph, "Name=value" separated by blanks, tabs last.
std::string DumpAttrs(const TWPTextStyle& style, TWPRTFProps& props);
// The character attributes of an attribute word, "Name=value" separated by blanks.
std::string DumpCharAttrs(TWPRTFProps& props, uint32_t word);
// The paragraph styles (name, base, next, default mark, attributes).
std::string DumpStyles(TWPRTFProps& props);

}  // namespace test
}  // namespace ov
