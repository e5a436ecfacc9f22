// IWPLocalizationInterface: what a localization store offers the forms, the engine strings and
// the actions; TWPLocalizationInterface, the wrapper through which they reach the one store of
// the process; and LocalizeEngineStrings, which loads the engine's texts from it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class QObject;
class QWidget;

namespace ov {

class TStringList;

// Paths name one stored item ("WPTDlg/WPTabDialog", "WPString/meReady"); texts are UTF-8.
// Charset 0 or 1 means the default character set.
class IWPLocalizationInterface {
public:
    virtual ~IWPLocalizationInterface() = default;
    // Writes the texts of a form's controls under the path.
    virtual void SaveForm(const std::string& path, QWidget* form, bool withMenus, bool withCaptions,
                          bool withHints) = 0;
    // Applies the stored texts to the form's controls.
    virtual void LoadForm(const std::string& path, QWidget* form, bool withMenus, bool withCaptions,
                          bool withHints) = 0;
    // Stores "Name=Value" lines as the item's attributes.
    virtual void SaveValues(const std::string& path, const TStringList& values, int32_t charset) = 0;
    // The item's attributes as "Name=Value" lines; False (values untouched) when there is none.
    virtual bool LoadValues(const std::string& path, TStringList& values, int32_t& charset) = 0;
    virtual void SaveString(const std::string& path, const std::string& value, int32_t charset) = 0;
    // One stored text; False (value untouched) when there is none.
    virtual bool LoadString(const std::string& path, std::string& value, int32_t& charset) = 0;
};

// The store an object offers, or nil when it is none.
IWPLocalizationInterface* QueryLocalizationInterface(QObject* object);

// Borrows a store (nil allowed: then every operation does nothing and loads answer False). The
// owner of the store outlives the wrapper.
class TWPLocalizationInterface {
public:
    explicit TWPLocalizationInterface(IWPLocalizationInterface* intf) : intf_(intf) { }
    TWPLocalizationInterface(const TWPLocalizationInterface&) = delete;
    TWPLocalizationInterface& operator=(const TWPLocalizationInterface&) = delete;

    IWPLocalizationInterface* Interface() const { return intf_; }

    void SaveForm(const std::string& path, QWidget* form, bool withMenus, bool withCaptions, bool withHints);
    void LoadForm(const std::string& path, QWidget* form, bool withMenus, bool withCaptions, bool withHints);
    bool LoadValues(const std::string& path, TStringList& values, int32_t& charset);
    bool LoadString(const std::string& path, std::string& value, int32_t& charset);

private:
    IWPLocalizationInterface* intf_;
};

// The process-wide wrapper: nil until the word processor's main window sets one, which it
// frees again (by setting nil) when it goes.
TWPLocalizationInterface* GlobalLocalization();
void SetGlobalLocalization(std::unique_ptr<TWPLocalizationInterface> instance);

// Whether forms load their texts when they are made: False until the main window sets it.
bool LocalizeOnCreate();
void SetLocalizeOnCreate(bool value);

// Loads the engine's string table, the page-kind and the page-range names from the global
// instance ("WPString/", "WPString/HFK/", "WPString/HFR/" + the entry's name); entries the
// store lacks keep their text. Then the dialogs' shared unit follows the entry
// meDefaultUnit_INCH_or_CM: "INCH" gives inches, "CM" centimetres (either case), anything
// else leaves it. Without a global instance nothing happens.
void LocalizeEngineStrings();

}  // namespace ov
