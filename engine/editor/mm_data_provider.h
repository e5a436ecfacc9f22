// TWPMMDataProvider: fills a full editor's merge fields from the current record of a data set
// (text, RTF or pictures) whenever the data set moves, writes the fields' texts back when the
// record is posted, and passes fields it does not know to the next provider of a chain.
#pragma once

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/editor/rich_text.h"
#include "platform/core/data_set.h"
#include "platform/core/string_list.h"

namespace ov {

class TWPMMDataProvider;
class TWPMMInsertTextContents;

// Bits of TWPMMDataProvider::Options.
inline constexpr uint32_t wpmmPreserveObjectSize = 1;  // keep the field's picture object and its size
inline constexpr uint32_t wpmmConvertRTFToANSI = 2;  // RTF values are merged as their plain text

// A merge engine of its own (outside the editor) that asks for the texts of its fields through
// a callback; a provider linked to it hands it its own. Providers linked to it forget it when
// it goes.
class TWPAbstractSuperMerge {
public:
    using TGetText = std::function<void(const std::string& fieldName, TWPMMInsertTextContents& contents)>;

    TWPAbstractSuperMerge() = default;
    virtual ~TWPAbstractSuperMerge();
    TWPAbstractSuperMerge(const TWPAbstractSuperMerge&) = delete;
    TWPAbstractSuperMerge& operator=(const TWPAbstractSuperMerge&) = delete;

    const TGetText& OnGetText() const { return onGetText_; }
    void SetOnGetText(TGetText callback) { onGetText_ = std::move(callback); }
    // Fills the engine's fields, asking for each text through the callback.
    virtual void Merge() = 0;

private:
    friend class TWPMMDataProvider;
    TGetText onGetText_;
    std::vector<TWPMMDataProvider*> providers_;  // linked to this engine
};

// The provider's link to its data source: moves reload the fields, posts save them.
class TWPMMDatalink : public TDataLink {
public:
    explicit TWPMMDatalink(TWPMMDataProvider* provider) : provider_(provider) { }
    void ForgetProvider() { provider_ = nullptr; }

protected:
    void DataSetChanged() override;
    void UpdateData() override;

private:
    TWPMMDataProvider* provider_;
};

class TWPMMDataProvider {
public:
    TWPMMDataProvider();
    ~TWPMMDataProvider();
    TWPMMDataProvider(const TWPMMDataProvider&) = delete;
    TWPMMDataProvider& operator=(const TWPMMDataProvider&) = delete;

    // Linking sets the editor's merge callback to this provider and reloads.
    TWPCustomRichText* EditBox() const { return editBox_.data(); }
    void SetEditBox(TWPCustomRichText* editor);
    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source);
    // Linking hands the engine this provider's field callback; unlinking takes it back.
    TWPAbstractSuperMerge* SuperMerge() const { return superMerge_; }
    void SetSuperMerge(TWPAbstractSuperMerge* merge);
    TWPMMDataProvider* NextDataProvider() const { return next_; }
    void SetNextDataProvider(TWPMMDataProvider* next);
    bool AutoLoadData() const { return autoLoadData_; }
    void SetAutoLoadData(bool value);
    bool ShowFieldNames() const { return showFieldNames_; }
    void SetShowFieldNames(bool value);
    bool AutoSaveData = false;
    bool AppendSpaceToNonEmpty = false;
    uint32_t Options = 0;
    // Names of fields always written back as RTF, and of fields that hold pictures.
    TStringList RTFFields;
    TStringList BMPFields;

    std::function<void(TWPMMDataProvider& sender, const std::string& fieldName, TWPMMInsertTextContents& contents,
                       TDataSet*& dataSet)>
        OnGetDataset;
    std::function<void(TWPMMDataProvider& sender, const std::string& fieldName, TWPMMInsertTextContents& contents,
                       bool& done)>
        OnGetTextToInsert;
    std::function<void(TWPMMDataProvider& sender, const std::string& fieldName, TWPMMInsertTextContents& contents,
                       std::string& savedText, TField*& field, bool& ignore)>
        OnSaveFieldData;

    // Fills the editor's fields from the current record (when loading automatically).
    void Reload();
    // Writes the fields' texts into the record being posted; a failure is passed on, so that
    // the record is not posted without them.
    void SaveData();
    // The editor's merge callback: one field.
    void MergeField(const std::string& fieldName, TWPMMInsertTextContents& contents);
    // Whether the field's last loaded value was RTF (it is then written back as RTF).
    bool RemembersRTF(const std::string& fieldName) const;

private:
    // An engine that goes clears its providers' reference to it.
    friend class TWPAbstractSuperMerge;

    // False when the field was not handled and the next provider may take it.
    bool LoadField(const std::string& fieldName, TWPMMInsertTextContents& contents, TDataSet* dataSet);
    bool LoadPicture(TField* field, TWPMMInsertTextContents& contents);
    void SaveField(const std::string& fieldName, TWPMMInsertTextContents& contents, TDataSet& dataSet);
    void Remember(const std::string& fieldName, bool rtf);

    QPointer<TWPCustomRichText> editBox_;
    TWPMMDatalink link_ {this};
    TWPAbstractSuperMerge* superMerge_ = nullptr;
    TWPMMDataProvider* next_ = nullptr;
    std::vector<TWPMMDataProvider*> referrers_;  // providers whose next one this is
    bool autoLoadData_ = true;
    bool showFieldNames_ = false;
    bool saving_ = false;
    TStringList rtfMemory_;  // upper-case names
};

// The kind of picture file that bytes begin with ("BMP", "PNG", "JPG", "GIF", "WMF", "EMF");
// empty when they are none of these.
std::string PictureFormatOfBytes(std::string_view bytes);

}  // namespace ov
