// TWPStyleCollection, TWPParStyles and TWPParStyle: paragraph styles kept apart from any
// document, each a name with "Name=Value" lines, exchanged with the style sheets of the editors
// it controls and read and written as style files (a CSS form and a sectioned form).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/editor/edit_box_link.h"
#include "platform/core/exception.h"
#include "platform/core/string_list.h"

namespace ov {

class TStream;
class TWPCustomRtfEdit;
class TWPParStyles;
class TWPRTFProps;
class TWPStyleCollection;

// A request the engine cannot carry out in its present state (a style line without a value).
class EWPEngineModeError : public Exception {
public:
    using Exception::Exception;
};

enum TWPStyleCollectionSaveMode : uint8_t { wpSaveDUDAZFormat, wpSaveCSSFormat, wpSaveINIFormat };
enum TWPExtraStyleDisplayTypes : uint8_t { wpstBlock, wpstInline, wpstList, wpstNone };

// One style: a name and its value lines ("Name=Value", attribute long names or style keys).
// A style whose name begins with "/*" is a comment entry holding comment text.
class TWPParStyle {
public:
    explicit TWPParStyle(TWPParStyles& collection);
    virtual ~TWPParStyle();
    TWPParStyle(const TWPParStyle&) = delete;
    TWPParStyle& operator=(const TWPParStyle&) = delete;

    TWPParStyles& Collection() const { return collection_; }
    TWPStyleCollection* Owner() const;

    const std::string& Name() const { return name_; }
    // Controlled editors' styles of the old name take the new one.
    void SetName(const std::string& name);
    const std::string& BasedOnStyle() const { return basedOnStyle_; }
    void SetBasedOnStyle(const std::string& name) { SetValue("StyleBaseOn", name); }
    const std::string& NextStyle() const { return nextStyle_; }
    void SetNextStyle(const std::string& name) { SetValue("StyleNextName", name); }
    int32_t Tag() const;
    void SetTag(int32_t tag);
    int32_t NumberLevel() const;
    // Above 9 stores 9; 0 deletes the line.
    void SetNumberLevel(int32_t level);
    bool IsOutline() const { return GetValue("ParIsOutline") == "1"; }
    void SetIsOutline(bool value) { SetFlag("ParIsOutline", value); }
    bool KeepTogether() const { return GetValue("ParKeep") == "1"; }
    void SetKeepTogether(bool value) { SetFlag("ParKeep", value); }
    bool KeepWithNext() const { return GetValue("ParKeepN") == "1"; }
    void SetKeepWithNext(bool value) { SetFlag("ParKeepN", value); }
    bool IsDefaultStyle() const { return GetValue("IsDefault") == "1"; }
    // True removes the line from every other style of the collection.
    void SetIsDefaultStyle(bool value);
    TWPExtraStyleDisplayTypes CSSDisplay = wpstBlock;
    bool Changed() const { return changed_; }

    // --- the value lines ---
    const TStringList& Values() const { return values_; }
    void SetValues(const TStringList& lines);
    void AddValueLine(const std::string& line);
    // "Name=Value" with a known style key; EWPEngineModeError "Stylesyntax: Name=Value" without
    // a name or a value, Exception "Property not found:" + key for another key (kept all the same).
    virtual void SetValueString(const std::string& s);
    // The attributes of a text style (its DUDAZ text) replace the lines.
    virtual void AssignFromTextStyle(const class TWPTextStyle& textStyle);
    virtual void DeleteValue(const std::string& name);
    // An empty value deletes the line.
    virtual void SetValue(const std::string& name, const std::string& value);
    virtual std::string GetValue(const std::string& name) const;
    virtual void ClearValues();
    // Nil clears; another style is copied (name, keys and lines).
    void Assign(const TWPParStyle* source);
    std::string DisplayName() const;

    // --- ancestors ---
    // The selector: the name when it holds "." or "#", else the ancestors' names outermost
    // first, each followed by ".", then the name.
    std::string GetCSSName();
    // The chain from this style up through its base styles, at least 1; a loop empties this
    // style's base and leaves it alone in the chain.
    int32_t AncestorCount();
    TWPParStyle* Ancestor(int32_t index) const;
    // This style into the props' style sheet (made when missing).
    void WriteToProps(TWPRTFProps& props);

private:
    friend class TWPStyleCollection;
    friend class TWPParStyles;
    void SetFlag(const std::string& name, bool value) { SetValue(name, value ? "1" : ""); }
    void ValuesChanged();
    int32_t IndexOfKey(const std::string& name) const;

    std::vector<TWPParStyle*> ancestors_;
    std::string name_;
    bool changed_ = false;
    std::string basedOnStyle_;
    std::string nextStyle_;
    TStringList values_;
    TWPParStyles& collection_;
};

// The styles of a collection, in order, with a look-up by name (ASCII case folded).
class TWPParStyles {
public:
    explicit TWPParStyles(TWPStyleCollection* owner) : owner_(owner) { }
    ~TWPParStyles();
    TWPParStyles(const TWPParStyles&) = delete;
    TWPParStyles& operator=(const TWPParStyles&) = delete;

    TWPStyleCollection* Owner() const { return owner_; }
    int32_t Count() const { return int32_t(items_.size()); }
    TWPParStyle& Items(int32_t index) const { return *items_.at(size_t(index)); }
    TWPParStyle& Add();
    void Delete(int32_t index);
    void Clear();
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();
    void Assign(const TWPParStyles& source);
    bool Assigning() const { return assigning_; }
    TWPParStyle* Find(const std::string& name) const;
    // Found, else added (without an update bracket) with that name.
    TWPParStyle& FindOrAdd(const std::string& name);

private:
    friend class TWPParStyle;
    void Update();
    void NameChanged() { indexValid_ = false; }
    void EnsureIndex() const;

    TWPStyleCollection* owner_;
    std::vector<std::unique_ptr<TWPParStyle>> items_;
    int32_t updateCount_ = 0;
    bool assigning_ = false;
    mutable bool indexValid_ = true;
    mutable std::unordered_map<std::string, TWPParStyle*> byName_;  // lower-case ASCII: the first
};

class TWPStyleCollection {
public:
    TWPStyleCollection();
    virtual ~TWPStyleCollection();
    TWPStyleCollection(const TWPStyleCollection&) = delete;
    TWPStyleCollection& operator=(const TWPStyleCollection&) = delete;

    TWPParStyles& Styles() { return styles_; }
    void SetStyles(const TWPParStyles& source) { styles_.Assign(source); }
    TWPStyleCollectionSaveMode SaveToStreamFormat = wpSaveDUDAZFormat;
    TWPEditBoxLinkCollection& ControlledMemos() { return controlledMemos_; }
    void SetControlledMemos(const TWPEditBoxLinkCollection& source) { controlledMemos_.Assign(source); }
    std::function<void(TWPStyleCollection& sender)> OnChangeStyleList;
    std::function<void(TWPStyleCollection& sender, TWPParStyle* style)> OnChangeStyle;

    void Loaded() { DoChangeStyleList(); }
    void LoadFromFile(const std::string& fileName);
    // Appends the file's lines to styles of the same name instead of replacing the styles.
    void MergeFromFile(const std::string& fileName);
    // ".CSS" the CSS form, ".STY" and ".INI" the sectioned form, else SaveToStream. The file is
    // replaced only by a complete text: a failed save keeps the old one.
    void SaveToFile(const std::string& fileName);
    virtual void SaveToStream(TStream& stream);
    // Reads from the stream's position to its end; UTF-8 (with or without its mark) or else
    // code page 1250.
    virtual void LoadFromStream(TStream& stream, bool sectionsOnly = false);
    // The two forms as text.
    std::string SectionedText() const;
    // Exception "We need EditBox to save CSS" without a controlled editor.
    std::string CSSText();

    TWPParStyle* FindStyle(const std::string& name) const { return styles_.Find(name); }
    TWPParStyle& FindOrAddStyle(const std::string& name);
    void GetStyleNames(TStringList& list) const;
    int32_t StyleCount() const { return styles_.Count(); }

    // Nil: every controlled editor.
    void GetFromEditor(TWPCustomRtfEdit* editor);
    void ApplyToEditor(TWPCustomRtfEdit& editor);
    // Nil props: every controlled editor's document.
    void ApplyToProps(TWPRTFProps* props, bool onlyChanged);
    virtual void EditBoxNotify(TWPCustomRtfEdit* editor, int32_t code);

    void DoChangeStyleList();
    void DoChangeStyle(TWPParStyle* style);
    TWPParStyle* DefaultStyle() const { return defaultStyle_; }

private:
    friend class TWPParStyle;
    void GetFromProps(TWPRTFProps& props);
    void ReadText(std::string text, bool sectionsOnly);
    void ReadSections(const std::string& text);
    void ReadCSS(const std::string& text);

    TWPParStyles styles_;
    TWPEditBoxLinkCollection controlledMemos_;
    bool merging_ = false;
    TWPParStyle* defaultStyle_ = nullptr;
};

}  // namespace ov
