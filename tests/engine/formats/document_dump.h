// The canonical text of a document's paragraphs that format tests compare: one line per
// paragraph with its depth, kind, own attributes and text, character looks and objects.
#pragma once

#include <string>

namespace ov {

class TParagraph;
class TWPRTFDataBlock;
class TWPRTFProps;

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

}  // namespace test
}  // namespace ov
