// Data access: a data set of named fields over a current record, the data source that shares it
// and the data links that follow it (told when the data set moves, changes or posts a record).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/exception.h"

namespace ov {

class TDataLink;
class TDataSet;
class TDataSource;
class TStream;

// A data-set operation that the data set's state or content does not allow.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

enum TFieldType : uint8_t { ftString, ftInteger, ftFloat, ftBoolean, ftMemo, ftBlob, ftGraphic };

enum TDataSetState : uint8_t { dsInactive, dsBrowse, dsEdit, dsInsert };

// What a data source tells its links.
enum TDataEvent : uint8_t { deActiveChange, deDataSetChange, deRecordChange, deUpdateRecord };

// One column of a data set; its value is that of the data set's current record (its edit
// buffer while editing). Values are bytes: UTF-8 text, or a blob's data.
class TField {
public:
    TField(TDataSet& dataSet, int32_t index, std::string name, TFieldType type);
    virtual ~TField() = default;
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    TDataSet& DataSet() const { return dataSet_; }
    const std::string& FieldName() const { return name_; }
    int32_t Index() const { return index_; }
    TFieldType DataType() const { return type_; }
    // The label set, else the field name.
    const std::string& DisplayLabel() const { return label_.empty() ? name_ : label_; }
    void SetDisplayLabel(std::string label) { label_ = std::move(label); }

    // EDatabaseError when the data set is closed or has no current record.
    bool IsNull() const;
    std::string AsString() const;
    // EDatabaseError unless the data set is being edited or inserted.
    void SetAsString(const std::string& value);
    void Clear();

private:
    TDataSet& dataSet_;
    int32_t index_;
    std::string name_;
    std::string label_;
    TFieldType type_;
};

// A field of binary data.
class TBlobField : public TField {
public:
    using TField::TField;
    // Writes the data at the stream's position.
    void SaveToStream(TStream& stream) const;
    // The stream's content from its position to its end becomes the value.
    void LoadFromStream(TStream& stream);
};

// A blob field that holds a picture file (its kind is told by its own bytes).
class TGraphicField : public TBlobField {
public:
    using TBlobField::TBlobField;
};

// Records of named fields with a current record, browsed, edited and posted. A data source
// passes its changes to the links; a derived class keeps the records.
class TDataSet {
public:
    TDataSet() = default;
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    // --- fields (defined while closed) ---
    // EDatabaseError when open or when the name is taken (compared without regard to case).
    TField& AddField(const std::string& name, TFieldType type);
    int32_t FieldCount() const { return int32_t(fields_.size()); }
    TField& Field(int32_t index) const { return *fields_.at(size_t(index)); }
    // Without regard to case; nil when there is none.
    TField* FindField(const std::string& name) const;
    // EDatabaseError "Field 'name' not found".
    TField& FieldByName(const std::string& name) const;

    // --- state ---
    void Open();
    void Close();
    bool Active() const { return state_ != dsInactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    TDataSetState State() const { return state_; }

    // --- moving (a record being edited is posted first) ---
    void First();
    void Last();
    void Next();
    void Prior();
    // Returns how far it moved.
    int32_t MoveBy(int32_t distance);
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    // 1-based; 0 when there is no record, or no current one.
    int32_t RecNo() const { return Active() && RecordCount() > 0 ? current_ + 1 : 0; }
    void SetRecNo(int32_t recNo);
    // Browsing goes on without a current record (RecNo 0, every field null) until the next
    // move: First and Next go to the first record, Last to the last, Prior stays. Nothing
    // changes in a data set without records.
    void SetNoRecord();
    virtual int32_t RecordCount() const = 0;

    // --- changing ---
    void Edit();
    // A new empty record after the last (Append) or before the current one (Insert).
    void Append();
    void Insert();
    // Links write their data into the record first; when that throws nothing is posted and
    // the data set stays in its editing state.
    void Post();
    void Cancel();
    void Delete();
    // Tells the links that the record's data changed outside a move.
    void Refresh();

    // --- links ---
    // While disabled, the sources tell their links nothing; the last enable tells them once.
    void DisableControls() { ++disabled_; }
    void EnableControls();
    bool ControlsDisabled() const { return disabled_ > 0; }

    // The value of a field of the current record (edit buffer included).
    const std::optional<std::string>& Value(int32_t field) const;
    void SetValue(int32_t field, std::optional<std::string> value);

protected:
    // The stored records, for a derived class.
    virtual const std::optional<std::string>& StoredValue(int32_t record, int32_t field) const = 0;
    virtual void StoreRecord(int32_t record, std::vector<std::optional<std::string>> values) = 0;
    virtual void InsertRecord(int32_t at, std::vector<std::optional<std::string>> values) = 0;
    virtual void DeleteRecord(int32_t record) = 0;
    virtual void FieldsDefined() { }

private:
    friend class TDataSource;
    void CheckActive() const;
    void CheckBrowseMode();
    void MoveTo(int32_t record);
    void DataEvent(TDataEvent event, TField* field = nullptr);

    std::vector<std::unique_ptr<TField>> fields_;
    std::vector<TDataSource*> sources_;
    TDataSetState state_ = dsInactive;
    int32_t current_ = 0;
    bool bof_ = true;
    bool eof_ = true;
    int32_t insertAt_ = 0;
    std::vector<std::optional<std::string>> buffer_;  // the record being edited or inserted
    int32_t disabled_ = 0;
    bool missedEvent_ = false;
};

// Shares one data set between the links that show it.
class TDataSource {
public:
    TDataSource() = default;
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);
    // A disabled source tells its links nothing and counts as having no data set for them.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    TDataSetState State() const { return dataSet_ && enabled_ ? dataSet_->State() : dsInactive; }

private:
    friend class TDataSet;
    friend class TDataLink;
    void DataEvent(TDataEvent event, TField* field);

    TDataSet* dataSet_ = nullptr;
    bool enabled_ = true;
    std::vector<TDataLink*> links_;
};

// Follows a data source; a derived link overrides the events it wants.
class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return source_; }
    void SetDataSource(TDataSource* source);
    // The source's data set while the source is enabled; nil otherwise.
    TDataSet* DataSet() const { return source_ && source_->Enabled() ? source_->DataSet() : nullptr; }
    bool Active() const { return DataSet() && DataSet()->Active(); }

protected:
    virtual void ActiveChanged() { }
    // The current record is another, or the records changed (moves, posts, opening).
    virtual void DataSetChanged() { }
    // A field's value (or, nil, the record's) changed while editing.
    virtual void RecordChanged(TField* /*field*/) { }
    // The record is about to be posted: write pending data into its fields.
    virtual void UpdateData() { }

private:
    friend class TDataSource;
    TDataSource* source_ = nullptr;
};

}  // namespace ov
