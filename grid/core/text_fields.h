// The fields of a text: its lines cut at a separator, a field wholly in quotes kept whole. The
// opening of a text file, the choice of its separator and a paste of text all read fields so.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ov::grid {

// A field of a text.
struct TTextField {
    std::u16string Text;
    bool Quoted = false;  // wholly in quotes: its separators, line breaks and quotes are its own
    bool EndsRecord = false;  // the last of its line (its record), or of the text
    size_t Start = 0, End = 0;  // where it stands in the text, quotes included
};

// Reads a text field by field. A field ends at the separator (0: none, each line one field), a
// record at a line break (LF, CR LF or a CR alone) or the text's end; a line break that ends the
// text is no empty record after it, a separator that ends it is an empty field. A field wholly in
// quotes (its closing quote followed by the separator, a line break or the end) may hold
// separators and line breaks, "" standing for a quote; any other field is its text as written,
// also one that only starts with a quote ("Mały" rower) or whose quote is never closed.
class TTextFields {
public:
    TTextFields(std::u16string_view text, char16_t separator);
    // The next field; false after the last.
    bool Next(TTextField& field);

private:
    std::u16string_view text_;
    char16_t separator_;
    size_t at_ = 0;
    bool fieldDue_ = false;  // a separator ended the text: an empty field follows it
};

}  // namespace ov::grid
