// TWPLanguageControl: the localization store. Translated texts of several languages live in one
// XML tree; the forms, the engine's strings and the editor actions take theirs through the
// localization interface.
//
// An item lies at "/" + XMLParent + "/" + GlobalLanguage + "/" + the caller's name (which may
// hold slashes); names compare without letter case. Its attributes are its values: C the
// caption, H the hint, CS a character set number, I0, I1, ... the items of a radio group. A
// plain string is the item's text. A form is an item whose children are named after the form's
// controls. Texts are kept in the tree in the text's declared encoding and cross the interface
// as UTF-8.
//
// The window that owns the store keeps it as long as the global wrapper borrows it; the store
// withdraws itself from the global wrapper when it goes.
#pragma once

#include "engine/editor/localization_interface.h"
#include "engine/ui/xml_tree.h"

#include <cstdint>
#include <functional>
#include <string>

class QObject;
class QWidget;

namespace ov {

class TStringList;
class TWPLanguageControl;

// Before a form is loaded or saved: setting ignore leaves the form's texts alone (loading) or
// writes none (saving). The item is null when a load finds none.
using TWPLanguageControlBeforeEvent =
    std::function<void(TWPLanguageControl& sender, QWidget* form, TWPXMLOneLevel* entry, bool& ignore)>;
using TWPLanguageControlAfterEvent =
    std::function<void(TWPLanguageControl& sender, QWidget* form, TWPXMLOneLevel* entry)>;
// One control of a form: its stored values as "Name=Value" lines (UTF-8). Setting done keeps the
// store from handling the control itself; a saver's changes to the lines are stored.
using TWPLocalSaveObjectStrings =
    std::function<void(QObject* control, TStringList& entries, bool& done, bool& noDefault)>;
using TWPLocalLoadObjectStrings =
    std::function<void(QObject* control, TStringList& entries, bool& done, bool& noDefault)>;

class TWPLanguageControl : public TWPCustomXMLTree, public IWPLocalizationInterface {
public:
    TWPLanguageControl();
    ~TWPLanguageControl() override;

    // The shipped Polish texts of the word processor, in the program's data folder.
    static std::string ShippedFileName();

    const std::string& XMLParent() const { return xmlParent_; }
    void SetXMLParent(const std::string& parent) { xmlParent_ = parent; }
    const std::string& GlobalLanguage() const { return globalLanguage_; }
    // A menu caption may be given: its first ampersand is dropped ("&PL" is "PL").
    void SetGlobalLanguage(const std::string& language);
    // Kept for the forms that name one; the store never reads or writes it by itself.
    std::string FileName;

    // The active store is the process's one language store; the store stops being it when it goes.
    bool Active() const;
    void SetActive(bool active);
    static TWPLanguageControl* ActiveControl();

    TWPLanguageControlBeforeEvent BeforeLoadForm;
    TWPLanguageControlAfterEvent AfterLoadForm;
    TWPLanguageControlBeforeEvent BeforeSaveForm;
    TWPLanguageControlAfterEvent AfterSaveForm;
    TWPLocalSaveObjectStrings WPLocalSaveObjectStrings;
    TWPLocalLoadObjectStrings WPLocalLOadObjectStrings;

    // The localization interface.
    void SaveForm(const std::string& path, QWidget* form, bool withMenus, bool withCaptions, bool withHints) override;
    // Applies the item's texts to a window (anything else is ignored). Only withMenus counts:
    // the texts stored are the texts wanted.
    void LoadForm(const std::string& path, QWidget* form, bool withMenus, bool withCaptions, bool withHints) override;
    void SaveValues(const std::string& path, const TStringList& values, int32_t charset) override;
    bool LoadValues(const std::string& path, TStringList& values, int32_t& charset) override;
    void SaveString(const std::string& path, const std::string& value, int32_t charset) override;
    // "WPLocalizeLanguage" answers the language itself, with charset 1.
    bool LoadString(const std::string& path, std::string& value, int32_t& charset) override;

    // SaveForm, answering the form's item (null when the form is no window).
    TWPXMLOneLevel* SaveFormItem(const std::string& path, QWidget* form, bool withMenus, bool withCaptions,
                                 bool withHints);

    // The item at the caller's path in the current language, or null.
    TWPXMLOneLevel* FindItem(const std::string& path);
    TWPXMLOneLevel* FindOrCreateItem(const std::string& path);

    // Between the tree's bytes (the declared encoding) and UTF-8.
    std::string ToUtf8(std::string_view stored) const;
    std::string FromUtf8(std::string_view utf8) const;
    // The code page of the declared encoding; the Windows ANSI page for a name it does not know.
    uint32_t CodePage() const;

private:
    std::string ItemPath(const std::string& path) const;

    std::string xmlParent_ = "loc";
    std::string globalLanguage_;
};

// The code page an XML encoding name stands for ("windows-1250", "utf-8", "iso-8859-2"), or 0
// when the name is not one this program can convert.
uint32_t CodePageOfEncoding(std::string_view name);

}  // namespace ov
