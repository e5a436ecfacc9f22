// Builds the dictionary files from a list of every word form, one a line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ov::lirna {

// The three files' bytes and what went into them.
struct TDictionaryBuild {
    std::string dic;  // records: a stem in code page 1250, then its suffix codes
    std::string idx;  // per record: the stem's length, then its count of codes
    std::string sfx;  // one suffix a line; line n is code n
    int64_t lines = 0;             // lines of the list that hold a word
    int64_t words = 0;             // distinct words written
    int64_t duplicates = 0;        // repeated lines
    int64_t skippedCodePage = 0;   // words code page 1250 cannot hold
    int64_t skippedLong = 0;       // words longer than a stem may be
    int64_t records = 0;
    int64_t suffixes = 0;
};

// Record order: the records are sorted by their stems in the dictionary order of letter_order.h
// (Polish alphabetical order with letter case folded: a ą b c ć d e ę ... z ź ż, with blanks,
// signs and digits before the letters); stems that differ only in case are ordered by their bytes,
// and a record's codes ascend, so code 0 comes first. The lookup's halving search relies on
// exactly this order, which is why both take it from the one table.
//
// Suffixes: the 255 endings that save most bytes (occurrences times length) are chosen; each
// word then loses the longest chosen ending that leaves a stem of at least one letter, and the
// words sharing a stem become one record (split in two where it would need more than 255 codes).
// Lines end with "\n" or "\r\n"; blanks around a word are dropped.
TDictionaryBuild BuildDictionary(std::string_view wordListUtf8);

// Writes the three files: dicFileName and its .idx and .sfx siblings, each replaced whole or not
// at all. Exception naming the file when one cannot be written.
void WriteDictionary(const TDictionaryBuild& build, const std::string& dicFileName);

}  // namespace ov::lirna
