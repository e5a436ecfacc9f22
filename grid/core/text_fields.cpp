// The fields of a text, as the opening of a file and a paste read them.
#include "grid/core/text_fields.h"

namespace ov::grid {

// Cuts the text in one forward pass: a call of Next copies out the field at at_, then moves at_
// past the separator or line break that ended it.
TTextFields::TTextFields(std::u16string_view text, char16_t separator) : text_(text), separator_(separator) {}

bool TTextFields::Next(TTextField& field)
{
    if (at_ >= text_.size() && !fieldDue_) return false;
    fieldDue_ = false;
    const auto ends = [&](size_t i) {
        return i >= text_.size() || (separator_ != 0 && text_[i] == separator_) || text_[i] == u'\r' ||
               text_[i] == u'\n';
    };
    field.Text.clear();
    field.Quoted = false;
    field.Start = at_;
    size_t end = at_;
    if (at_ < text_.size() && text_[at_] == u'"') {
        for (size_t i = at_ + 1; i < text_.size(); ++i) {
            if (text_[i] != u'"') {
                field.Text += text_[i];
            } else if (i + 1 < text_.size() && text_[i + 1] == u'"') {
                field.Text += u'"';
                ++i;
            } else {
                if (ends(i + 1)) {
                    field.Quoted = true;
                    end = i + 1;
                }
                break;
            }
        }
    }
    // After a failed quoted reading end still equals at_, so the field is read again from its
    // first quote and assign replaces the characters gathered above.
    if (!field.Quoted) {
        while (!ends(end)) ++end;
        field.Text.assign(text_.substr(at_, end - at_));
    }
    field.End = end;
    at_ = end;
    field.EndsRecord = at_ >= text_.size() || text_[at_] != separator_ || separator_ == 0;
    if (!field.EndsRecord) {
        ++at_;
        // For "a" and a final tab at_ is now 2, the text's size; without the flag the empty last
        // field would be lost.
        fieldDue_ = at_ >= text_.size();
    } else if (at_ < text_.size()) {
        // CR LF counts as one break, or an empty record would follow it.
        at_ += text_[at_] == u'\r' && at_ + 1 < text_.size() && text_[at_ + 1] == u'\n' ? 2 : 1;
    }
    return true;
}

}  // namespace ov::grid
