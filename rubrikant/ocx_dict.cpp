#include "rubrikant/ocx_dict.h"

#include <fstream>
#include <iterator>

namespace ov::rubrikant {

namespace {

// A dictionary of a few hundred lines is some kilobytes; more than this is no dictionary.
constexpr std::streamsize kMaxFile = 4 << 20;

std::string_view TrimLineEnd(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    return line;
}

}  // namespace

TOcxDict::TOcxDict(std::string_view contents)
{
    // A byte-order mark that an editor may have put in front of the first title.
    if (contents.starts_with("\xEF\xBB\xBF")) contents.remove_prefix(3);
    bool inTitles = true;
    size_t pos = 0;
    while (pos < contents.size()) {
        size_t end = contents.find('\n', pos);
        if (end == std::string_view::npos) end = contents.size();
        const std::string_view line = TrimLineEnd(contents.substr(pos, end - pos));
        pos = end + 1;
        ++lines_;
        if (inTitles) {
            if (line.empty() || titles_.size() == kMaxTitles) {
                inTitles = false;
            } else {
                titles_.emplace_back(line);
                continue;
            }
        }
        const size_t eq = line.find('=');
        if (eq == 0 || eq == std::string_view::npos) continue;
        const std::string_view source = line.substr(0, eq), translation = line.substr(eq + 1);
        if (source.size() > kMaxText || translation.size() > kMaxText) continue;
        // The first line of a source wins, as a look-up from the top would find it.
        values_.emplace(Key(source), std::string(translation));
        if (const size_t hole = source.find("%s"); hole != std::string_view::npos)
            patterns_.push_back({Key(source.substr(0, hole)), Key(source.substr(hole + 2)), std::string(translation)});
    }
}

TOcxDict TOcxDict::LoadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string contents(size_t(kMaxFile), '\0');
    in.read(contents.data(), kMaxFile);
    contents.resize(size_t(in.gcount()));
    return TOcxDict(contents);
}

bool TOcxDict::Title(size_t index, std::string& title) const
{
    if (index >= titles_.size()) return false;
    title = titles_[index];
    return !title.empty();
}

std::string TOcxDict::Key(std::string_view text)
{
    std::string key(text);
    if (const size_t amp = key.find('&'); amp != std::string::npos) key.erase(amp, 1);
    // Letter case of the ASCII letters the control's English texts are made of.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return key;
}

std::string TOcxDict::Translate(std::string_view text) const
{
    if (text.empty() || values_.empty()) return {};
    const auto it = values_.find(Key(text));
    return it == values_.end() ? std::string() : it->second;
}

std::string TOcxDict::TranslatePart(std::string_view text) const
{
    if (std::string whole = Translate(text); !whole.empty()) return whole;
    const std::string key = Key(text);
    for (const TPattern& p : patterns_) {
        if (key.size() < p.Before.size() + p.After.size() + 1 || !key.starts_with(p.Before) || !key.ends_with(p.After))
            continue;
        // What "%s" stands for, as the message has it (the key is as long as the text, but for
        // an "&" the look-up dropped).
        if (key.size() != text.size()) continue;
        const std::string_view argument = text.substr(p.Before.size(), text.size() - p.Before.size() - p.After.size());
        std::string translation = p.Translation;
        if (const size_t hole = translation.find("%s"); hole != std::string::npos)
            translation.replace(hole, 2, argument);
        return translation;
    }
    return {};
}

std::string TOcxDict::TranslateMessage(std::string_view message) const
{
    auto part = [this](std::string_view text) {
        std::string translation = TranslatePart(text);
        return translation.empty() ? std::string(text) : translation;
    };
    if (std::string whole = Translate(message); !whole.empty()) return whole;
    // Each part before a ": " says what went wrong in what follows it.
    std::string translated;
    for (;;) {
        const size_t colon = message.find(": ");
        if (colon == std::string_view::npos) return translated + part(message);
        translated += part(message.substr(0, colon)) + ": ";
        message.remove_prefix(colon + 2);
    }
}

}  // namespace ov::rubrikant
