// Paragraph styles apart from a document: the value lines of a style, its keys and ancestors,
// the ordered styles with their name look-up, and the collection's notifications.
#include "engine/editor/par_style_collection.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

#include "engine/editor/rtf_edit.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/style_key_lists.h"
#include "engine/model/text_style.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// A line without "=" counts as a key in full, so IndexOfKey and DeleteValue can find it although
// GetValue passes it over.
std::string KeyOf(const std::string& line)
{
    const size_t eq = line.find('=');
    return eq == std::string::npos ? line : line.substr(0, eq);
}

int32_t NumberOrZero(const std::string& text)
{
    // The whole text must be a number that fits: "12" gives 12, while "12pt", "+5", an empty text
    // and an overflowing number give 0. A caller can't tell these from a stored 0.
    int32_t v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && ptr == text.data() + text.size() ? v : 0;
}

// Each controlled editor with its document's props.
template <typename F>
void ForEachControlledProps(TWPEditBoxLinkCollection& links, F f)
{
    // Links without an editor and editors whose document has no props are passed over, so f can
    // rely on a real object.
    for (int32_t i = 0; i < links.Count(); ++i)
        if (TWPCustomRtfEdit* ed = links.GetItem(i).EditBox())
            if (TWPRTFProps* props = ed->RTFData()->Props()) f(*props);
}

}  // namespace

// --- TWPParStyle ---

TWPParStyle::TWPParStyle(TWPParStyles& collection) : collection_(collection) { }

TWPParStyle::~TWPParStyle()
{
    // The owner holds a plain pointer to its default style, which would dangle if it were not
    // reset here.
    if (Owner() && Owner()->defaultStyle_ == this) Owner()->defaultStyle_ = nullptr;
}

TWPStyleCollection* TWPParStyle::Owner() const
{
    return collection_.Owner();
}

void TWPParStyle::SetName(const std::string& name)
{
    if (name == name_) return;
    if (Owner()) {
        // The editors' styles are looked up by the old name, so this must run before name_ is
        // changed.
        ForEachControlledProps(Owner()->controlledMemos_, [&](TWPRTFProps& props) {
            if (TWPRTFStyleElement* e = props.ParStyles().FindStyle(name_, "", kUsedByAll)) e->SetName(name);
        });
    }
    name_ = name;
    // The name look-up still holds the old key. It is marked stale here and rebuilt by the next
    // Find.
    collection_.NameChanged();
}

int32_t TWPParStyle::Tag() const
{
    return NumberOrZero(GetValue("StyleTag"));
}

void TWPParStyle::SetTag(int32_t tag)
{
    // The tag has no field of its own but lives in the value lines. Zero removes the line, and
    // Tag() then reads 0 again.
    SetValue("StyleTag", tag == 0 ? std::string() : std::to_string(tag));
}

int32_t TWPParStyle::NumberLevel() const
{
    return NumberOrZero(GetValue("NumberLevel"));
}

void TWPParStyle::SetNumberLevel(int32_t level)
{
    SetValue("NumberLevel", level == 0 ? std::string() : std::to_string(std::min(level, 9)));
}

void TWPParStyle::SetIsDefaultStyle(bool value)
{
    if (value == IsDefaultStyle()) return;
    // The line is removed from this style too, which is all that a value of false needs.
    // DeleteValue also marks the styles that had no such line as changed.
    for (int32_t i = 0; i < collection_.Count(); ++i) collection_.Items(i).DeleteValue("IsDefault");
    if (value) {
        // Set before the value line is written, because SetValue fires OnChangeStyle and a handler
        // may ask for DefaultStyle().
        if (Owner()) Owner()->defaultStyle_ = this;
        SetValue("IsDefault", "1");
    } else if (Owner()) {
        Owner()->defaultStyle_ = nullptr;
    }
}

void TWPParStyle::SetValues(const TStringList& lines)
{
    // lines must not be this style's own list, which would be emptied before it is copied. Assign
    // passes a separate copy for that reason.
    values_.Clear();
    for (int32_t i = 0; i < lines.Count(); ++i) values_.Add(lines[i]);
    ValuesChanged();
}

void TWPParStyle::AddValueLine(const std::string& line)
{
    values_.Add(line);
    ValuesChanged();
}

// Code that edits values_ ends here: the base and next style names are copies of their value
// lines, and AncestorCount follows the copy, not the line. Skipping this call would leave both
// names stale and the owner uninformed.
void TWPParStyle::ValuesChanged()
{
    basedOnStyle_ = GetValue("StyleBaseOn");
    nextStyle_ = GetValue("StyleNextName");
    changed_ = true;
    if (Owner()) Owner()->DoChangeStyle(this);
}

int32_t TWPParStyle::IndexOfKey(const std::string& name) const
{
    for (int32_t i = 0; i < values_.Count(); ++i)
        if (SameAscii(KeyOf(values_[i]), name)) return i;
    return -1;
}

void TWPParStyle::SetValueString(const std::string& s)
{
    // An empty or blank text is accepted and does nothing, instead of failing the syntax check
    // below.
    const bool blank = std::all_of(s.begin(), s.end(), [](char c) { return uint8_t(c) <= ' '; });
    if (blank) return;
    // The first "=" divides the line, so "CSS=a=b" stores the value "a=b". "StyleTag=" is refused,
    // so this method can't be used to delete a line as SetValue can.
    const size_t eq = s.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == s.size()) throw EWPEngineModeError("Stylesyntax: Name=Value");
    const std::string name = s.substr(0, eq);
    SetValue(name, s.substr(eq + 1));
    changed_ = true;
    static const char* const kKeys[] = {"StyleNextName", "StyleBaseOn", "StyleTag", "IsDefault", "CSS"};
    if (std::none_of(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return SameAscii(name, k); }))
        throw Exception("Property not found:" + name);
}

void TWPParStyle::AssignFromTextStyle(const TWPTextStyle& textStyle)
{
    std::string text;
    textStyle.GetDUDAZ(text);
    // The text style's attributes go through their text form, which replaces the value lines. The
    // name of this style stays as it was.
    SetStringsFromDUDAZ(values_, text);
    ValuesChanged();
}

void TWPParStyle::DeleteValue(const std::string& name)
{
    bool any = false;
    // Repeated keys are all removed, from the end so that deleting does not shift lines still to
    // be checked. ValuesChanged follows once, after the last removal.
    for (int32_t i = values_.Count() - 1; i >= 0; --i) {
        if (SameAscii(KeyOf(values_[i]), name)) {
            values_.Delete(i);
            any = true;
        }
    }
    if (any) ValuesChanged();
    changed_ = true;
}

void TWPParStyle::SetValue(const std::string& name, const std::string& value)
{
    // Only the first line with the key is replaced or deleted; later duplicates stay. GetValue
    // also returns the first, so a value just set is the one read back. The line takes the key's
    // spelling from name.
    const int32_t i = IndexOfKey(name);
    if (i >= 0) {
        if (value.empty())
            values_.Delete(i);
        else
            values_.Put(i, name + "=" + value);
    } else if (!value.empty()) {
        values_.Add(name + "=" + value);
    } else {
        // Deleting a key that is not there marks the style as changed but sends no notification.
        changed_ = true;
        return;
    }
    ValuesChanged();
}

std::string TWPParStyle::GetValue(const std::string& name) const
{
    // A missing key and a line "Key=" both give an empty string.
    for (int32_t i = 0; i < values_.Count(); ++i) {
        const std::string& line = values_[i];
        const size_t eq = line.find('=');
        if (eq != std::string::npos && SameAscii(std::string_view(line).substr(0, eq), name))
            return line.substr(eq + 1);
    }
    return std::string();
}

void TWPParStyle::ClearValues()
{
    changed_ = true;
    values_.Clear();
    ValuesChanged();
}

void TWPParStyle::Assign(const TWPParStyle* source)
{
    bool listChanged = false;
    if (!source) {
        ClearValues();
        SetName("");
        values_.Clear();
        basedOnStyle_.clear();
        nextStyle_.clear();
        listChanged = true;
    } else {
        listChanged = source->name_ != name_;
        // Copied before the setters run, since they edit lines: when the source belongs to this
        // collection, SetIsDefaultStyle also removes its "IsDefault" line.
        const TStringList lines = source->values_;  // the source may be this style
        const bool sourceChanged = source->changed_;
        SetTag(source->Tag());
        SetName(source->name_);
        SetBasedOnStyle(source->basedOnStyle_);
        SetNextStyle(source->nextStyle_);
        SetIsDefaultStyle(source->IsDefaultStyle());
        SetKeepTogether(source->KeepTogether());
        SetKeepWithNext(source->KeepWithNext());
        // The lines written by the setters are replaced by the source's own, in the source's
        // order. What lasts from the setters is the new name and the owner's default style
        // pointer.
        ClearValues();
        SetValues(lines);
        // A style copied as part of a whole collection starts as unchanged, so ApplyToProps with
        // onlyChanged passes it over until it is edited. A single copy takes over the source's
        // mark.
        changed_ = collection_.Assigning() ? false : sourceChanged;
    }
    if (Owner()) {
        if (listChanged) Owner()->DoChangeStyleList();
        Owner()->DoChangeStyle(this);
    }
}

std::string TWPParStyle::DisplayName() const
{
    // The cast is needed because GetCSSName rebuilds the ancestor list.
    return const_cast<TWPParStyle*>(this)->GetCSSName() + "=[" + values_.GetCommaText() + "]";
}

// Fills ancestors_ with this style at index 0 and its bases after it; an empty or unknown base
// name ends the chain. The second pass runs only after a loop was cut. With A based on B, B on C
// and C on B, the first pass meets B again and clears the bases of B and C, and the second gives
// A, B and the count 2.
int32_t TWPParStyle::AncestorCount()
{
    // The walk is a loop over the styles, never a recursion: a chain may be as long as the file.
    for (int pass = 0; pass < 2; ++pass) {
        ancestors_.clear();
        std::unordered_set<TWPParStyle*> seen;
        TWPParStyle* s = this;
        TWPParStyle* repeated = nullptr;
        while (s) {
            if (!seen.insert(s).second) {
                repeated = s;
                break;
            }
            ancestors_.push_back(s);
            s = s->basedOnStyle_.empty() ? nullptr : collection_.Find(s->basedOnStyle_);
        }
        if (!repeated) break;
        // A loop: every style in it loses its base, which ends it for all of them.
        auto it = std::find(ancestors_.begin(), ancestors_.end(), repeated);
        for (; it != ancestors_.end(); ++it) (*it)->basedOnStyle_.clear();
    }
    return int32_t(ancestors_.size());
}

// Reads the chain as the last AncestorCount left it, so call that first: before it there is
// nothing to return, and after styles were deleted or rebased the stored pointers may be out of
// date.
TWPParStyle* TWPParStyle::Ancestor(int32_t index) const
{
    return index >= 0 && index < int32_t(ancestors_.size()) ? ancestors_[size_t(index)] : nullptr;
}

std::string TWPParStyle::GetCSSName()
{
    if (name_.find_first_of(".#") != std::string::npos) return name_;
    std::string out;
    // Index 0 is this style itself and is added last. For "c" based on "b" based on "a" the result
    // is "a.b.c".
    for (int32_t i = AncestorCount() - 1; i >= 1; --i) out += ancestors_[size_t(i)]->name_ + ".";
    return out + name_;
}

void TWPParStyle::WriteToProps(TWPRTFProps& props)
{
    TWPRTFStyleCollection& sheet = props.ParStyles();
    TWPRTFStyleElement* e = sheet.FindStyle(name_, "", kUsedByAll);
    if (!e) e = sheet.AddStyle(name_, kUsedByAll);
    e->TextStyle().SetAttrStrings(values_, 63, e);
    // The sheet's look-up may return an element whose name is spelled differently; it then takes
    // this style's spelling.
    if (e->Name() != name_) e->SetName(name_);
    // Written even when empty, so that a next style removed here is also removed in the sheet.
    e->SetNextStyleName(GetValue("StyleNextName"));
}

// --- TWPParStyles ---

TWPParStyles::~TWPParStyles() = default;

TWPParStyle& TWPParStyles::Add()
{
    items_.push_back(std::make_unique<TWPParStyle>(*this));
    TWPParStyle& s = *items_.back();
    // The new style is already counted: the first of an empty collection is "Style 2".
    s.name_ = "Style " + std::to_string(Count() + 1);
    // emplace keeps an entry that is already there, so of two styles with the same name the
    // earlier one is still found.
    if (indexValid_) byName_.emplace(LowerAscii(s.name_), &s);
    Update();
    return s;
}

void TWPParStyles::Delete(int32_t index)
{
    if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    items_.erase(items_.begin() + index);
    // The look-up holds plain pointers to the styles and may still point to the erased one.
    indexValid_ = false;
    Update();
}

void TWPParStyles::Clear()
{
    items_.clear();
    byName_.clear();
    indexValid_ = true;
    Update();
}

void TWPParStyles::EndUpdate()
{
    // With nested brackets only the outermost end notifies, and an end without a begin is ignored.
    if (updateCount_ > 0 && --updateCount_ == 0) Update();
}

void TWPParStyles::Update()
{
    // The bracket holds back the list notification alone; OnChangeStyle is still fired for single
    // styles.
    if (updateCount_ == 0 && owner_) owner_->DoChangeStyleList();
}

void TWPParStyles::Assign(const TWPParStyles& source)
{
    // Assigning the collection to itself would clear the source before it is copied.
    if (&source == this) return;
    assigning_ = true;
    // The destructor ends the bracket even when copying throws. assigning_ is reset first, so a
    // list handler called by EndUpdate already sees the assignment as finished.
    struct Reset {
        TWPParStyles& s;
        ~Reset()
        {
            s.assigning_ = false;
            s.EndUpdate();
        }
    } reset {*this};
    BeginUpdate();
    Clear();
    for (const auto& s : source.items_) Add().Assign(s.get());
}

void TWPParStyles::EnsureIndex() const
{
    if (indexValid_) return;
    byName_.clear();
    // Names that differ only in ASCII case share one key, and the first style in list order gets
    // it.
    for (const auto& s : items_) byName_.emplace(LowerAscii(s->name_), s.get());
    indexValid_ = true;
}

TWPParStyle* TWPParStyles::Find(const std::string& name) const
{
    EnsureIndex();
    auto it = byName_.find(LowerAscii(name));
    return it == byName_.end() ? nullptr : it->second;
}

TWPParStyle& TWPParStyles::FindOrAdd(const std::string& name)
{
    if (TWPParStyle* s = Find(name)) return *s;
    // Named before it is indexed, so that the look-up stays valid while a file adds styles.
    items_.push_back(std::make_unique<TWPParStyle>(*this));
    TWPParStyle& s = *items_.back();
    s.name_ = name;
    // Find has just brought the look-up up to date, so adding one entry is enough. name_ was set
    // directly because SetName would mark the look-up stale and could rename styles in controlled
    // editors.
    if (indexValid_) byName_.emplace(LowerAscii(name), &s);
    Update();
    return s;
}

// --- TWPStyleCollection ---

TWPStyleCollection::TWPStyleCollection() : styles_(this), controlledMemos_(this)
{
    // The callback captures nothing; the collection comes back through the owner pointer that was
    // given to controlledMemos_.
    controlledMemos_.OnEditBoxNotify = [](void* owner, TWPCustomRtfEdit* editor, int32_t code) {
        static_cast<TWPStyleCollection*>(owner)->EditBoxNotify(editor, code);
    };
}

TWPStyleCollection::~TWPStyleCollection()
{
    // Styles tell their owner as they go; the owner's events are not for a collection going away.
    OnChangeStyleList = nullptr;
    OnChangeStyle = nullptr;
    // Cleared here and not left to the member destructors, since each style reads and may reset
    // defaultStyle_, which is declared after styles_ and so ends its lifetime before them.
    styles_.Clear();
}

TWPParStyle& TWPStyleCollection::FindOrAddStyle(const std::string& name)
{
    if (TWPParStyle* s = FindStyle(name)) return *s;
    styles_.BeginUpdate();
    // The bracket is closed after FindOrAdd has returned, or when it throws, so handlers are
    // called with the new style already in the list.
    struct End {
        TWPParStyles& s;
        ~End() { s.EndUpdate(); }
    } end {styles_};
    return styles_.FindOrAdd(name);
}

void TWPStyleCollection::GetStyleNames(TStringList& list) const
{
    list.Clear();
    for (int32_t i = 0; i < styles_.Count(); ++i) {
        const std::string& n = styles_.Items(i).Name();
        if (n.compare(0, 2, "/*") != 0) list.Add(n);
    }
}

void TWPStyleCollection::GetFromProps(TWPRTFProps& props)
{
    TWPRTFStyleCollection& sheet = props.ParStyles();
    for (int32_t i = 0; i < sheet.Count(); ++i) {
        TWPRTFStyleElement* e = sheet.GetItem(i);
        // A style already in the collection is left as it is. With several controlled editors, the
        // first one that has a given name therefore supplies its lines.
        if (FindStyle(e->Name())) continue;
        TWPParStyle& s = FindOrAddStyle(e->Name());
        TStringList lines;
        e->TextStyle().GetAttrStrings(lines, 62 | (e->IsDefault() ? TWPTextStyle::kasDefaultMarker : 0));
        // The base style goes with the attributes: a style file saved from a document keeps it.
        std::string base;
        if (e->TextStyle().StyleNumber() > 0) sheet.GetStyleName(e->TextStyle().StyleNumber(), base);
        // A style that names itself as its base is stored without one, since that would be a loop
        // of a single style.
        if (!base.empty() && base != e->Name()) lines.Add("StyleBaseOn=" + base);
        s.SetValues(lines);
    }
}

void TWPStyleCollection::GetFromEditor(TWPCustomRtfEdit* editor)
{
    if (editor) {
        if (TWPRTFProps* props = editor->RTFData()->Props()) GetFromProps(*props);
        return;
    }
    // Without an editor each controlled document is read in turn, and their styles gather in this
    // collection.
    ForEachControlledProps(controlledMemos_, [&](TWPRTFProps& props) { GetFromProps(props); });
}

void TWPStyleCollection::ApplyToEditor(TWPCustomRtfEdit& editor)
{
    if (TWPRTFProps* props = editor.RTFData()->Props()) ApplyToProps(props, false);
}

void TWPStyleCollection::ApplyToProps(TWPRTFProps* props, bool onlyChanged)
{
    auto write = [&](TWPRTFProps& target) {
        for (int32_t i = 0; i < styles_.Count(); ++i) {
            TWPParStyle& s = styles_.Items(i);
            if (!onlyChanged || s.changed_) s.WriteToProps(target);
        }
        // Requested once for each document, after its styles are written, and also when no style
        // needed writing.
        target.RequestReformat();
    };
    if (props)
        write(*props);
    else
        ForEachControlledProps(controlledMemos_, write);
    // The marks are cleared only after all targets were written; clearing them inside write would
    // leave the second controlled editor without the changes. A full write leaves them set, so
    // ApplyToEditor does not use up changes that other editors still need.
    if (onlyChanged)
        for (int32_t i = 0; i < styles_.Count(); ++i) styles_.Items(i).changed_ = false;
}

void TWPStyleCollection::EditBoxNotify(TWPCustomRtfEdit* editor, int32_t code)
{
    // Other codes are ignored. Code 3 takes in the editor's styles that the collection does not
    // have yet.
    if (code == 3 && editor) GetFromEditor(editor);
}

void TWPStyleCollection::DoChangeStyleList()
{
    if (OnChangeStyleList) OnChangeStyleList(*this);
}

void TWPStyleCollection::DoChangeStyle(TWPParStyle* style)
{
    if (OnChangeStyle) OnChangeStyle(*this, style);
}

}  // namespace ov
