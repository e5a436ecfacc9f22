// Extraction of the visible text of an RTF text without building a document.
#include "engine/model/rtf_plain_text.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/model/engine_tables.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

bool EndsControlWord(char c)
{
    return uint8_t(c) < 33 || c == '\\' || c == '{' || c == '}';
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsSkippedDestination(std::string_view word)
{
    // Tables and other groups that hold no text of the document.
    static constexpr std::array<std::string_view, 16> kWords = {
        "fonttbl",   "*",         "footnote", "field",   "pict",    "footer",  "header",  "colortbl",
        "stylesheet", "info",     "listtable", "listoverridetable", "revtbl", "rsidtbl", "filetbl", "objdata"};
    for (std::string_view w : kWords)
        if (w == word) return true;
    return false;
}

// The scanner keeps one skip flag per open group (an explicit stack, so that deeply nested
// input cannot exhaust the call stack). Hidden text is not restored at a group's end.
class PlainTextScanner {
public:
    PlainTextScanner(std::string_view in, std::string& out) : in_(in), out_(out) { }

    void Run()
    {
        skip_.push_back(false);
        while (pos_ < in_.size()) {
            char c = in_[pos_++];
            if (c == '{') {
                skip_.push_back(skip_.back());
            } else if (c == '}') {
                pendingBlank_ = false;
                if (skip_.size() == 1) return;  // the outermost level ends everything
                skip_.pop_back();
            } else if (c == '\\') {
                if (skip_.back())
                    SkippedControl();
                else
                    Control();
            } else if (!skip_.back() && !hidden_) {
                Character(c);
            }
        }
    }

private:
    void Character(char c)
    {
        if (fallbackLeft_ > 0 && c != '\r' && c != '\n') {
            --fallbackLeft_;  // stands in for the Unicode character before it
            return;
        }
        if (c == '\r' || c == '\n') {
            pendingBlank_ = true;
        } else if (uint8_t(c) >= 32) {
            if (pendingBlank_) out_.push_back(' ');
            pendingBlank_ = false;
            out_.push_back(c);
        }
    }

    void Control()
    {
        if (pos_ < in_.size() && in_[pos_] == '\'') {
            ++pos_;
            if (pos_ + 2 <= in_.size()) {
                uint8_t b = HexPairToByte(in_[pos_], in_[pos_ + 1]);
                bool valid = HexDigitValue(in_[pos_]) >= 0 && HexDigitValue(in_[pos_ + 1]) >= 0;
                pos_ += 2;
                if (fallbackLeft_ > 0)
                    --fallbackLeft_;
                else if (valid && b != 0 && !hidden_)
                    out_.push_back(char(b));
            }
            return;
        }
        // A control word is its letters and an optional signed number; the text goes on after it.
        size_t start = pos_;
        while (pos_ < in_.size() && IsLetter(in_[pos_])) ++pos_;
        std::string_view word = in_.substr(start, pos_ - start);
        if (word.empty()) {
            while (pos_ < in_.size() && !EndsControlWord(in_[pos_])) ++pos_;
            word = in_.substr(start, pos_ - start);
        }
        int64_t number = 0;
        bool hasNumber = false;
        const size_t numberStart = pos_;
        if (!word.empty() && pos_ < in_.size() && (in_[pos_] == '-' || IsDigit(in_[pos_]))) {
            bool negative = in_[pos_] == '-';
            if (negative) ++pos_;
            while (pos_ < in_.size() && IsDigit(in_[pos_])) {
                if (number < 1000000000) number = number * 10 + (in_[pos_] - '0');
                hasNumber = true;
                ++pos_;
            }
            if (!hasNumber) pos_ = numberStart;
            if (negative) number = -number;
        }
        if (word.empty()) {
            if (pos_ < in_.size() && (in_[pos_] == '\\' || in_[pos_] == '{' || in_[pos_] == '}')) {
                if (!hidden_) out_.push_back(in_[pos_]);
                ++pos_;
            }
            return;
        }
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
        if (IsSkippedDestination(word)) {
            skip_.back() = true;
        } else if (word == "par") {
            if (!hidden_) out_ += "\r\n";
        } else if (word == "line") {
            if (!hidden_) out_ += "\n";
        } else if (word == "v") {
            hidden_ = true;
        } else if (word == "pard" || word == "plain") {
            hidden_ = false;
        } else if (word == "uc" && hasNumber) {
            fallbackCount_ = int32_t(std::clamp<int64_t>(number, 0, 16));
        } else if (word == "u" && hasNumber) {
            // A negative number is the code's 16-bit complement; beyond the 8-bit page a "?".
            const int64_t code = number < 0 ? number + 65536 : number;
            if (!hidden_) out_.push_back(code > 0 && code < 256 ? char(code) : '?');
            fallbackLeft_ = fallbackCount_;
        }
    }

    // Inside a skipped group only binary data matters: "\binN" is followed by N bytes that
    // may contain braces.
    void SkippedControl()
    {
        if (in_.substr(pos_, 3) != "bin") return;
        size_t p = pos_ + 3;
        uint64_t n = 0;
        bool digits = false;
        while (p < in_.size() && in_[p] >= '0' && in_[p] <= '9') {
            if (n < in_.size()) n = n * 10 + uint64_t(in_[p] - '0');
            digits = true;
            ++p;
        }
        if (!digits) return;
        pos_ = p + std::min<uint64_t>(n + 1, in_.size() - p);
    }

    std::string_view in_;
    std::string& out_;
    size_t pos_ = 0;
    std::vector<bool> skip_;
    bool hidden_ = false;
    bool pendingBlank_ = false;
    int32_t fallbackCount_ = 1;  // characters after \uN that stand in for it (\ucN)
    int32_t fallbackLeft_ = 0;
};

}  // namespace

void RTFToPlainText(std::string_view rtfText, std::string& text)
{
    text.clear();
    PlainTextScanner(rtfText, text).Run();
}

}  // namespace ov
