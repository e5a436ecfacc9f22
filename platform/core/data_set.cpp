// Data access: fields, the data set's states and moves, data sources and links.
#include "platform/core/data_set.h"

#include <algorithm>

#include "platform/core/stream.h"
#include "platform/core/unicode.h"

namespace ov {

// --- TField ---

TField::TField(TDataSet& dataSet, int32_t index, std::string name, TFieldType type)
    : dataSet_(dataSet), index_(index), name_(std::move(name)), type_(type)
{
}

// Value decides where to look, so during an edit this tells of the unsaved value. It is also true
// when there is no current record; on a closed data set Value throws.
bool TField::IsNull() const
{
    return !dataSet_.Value(index_).has_value();
}

std::string TField::AsString() const
{
    // Null and an empty string both come out as "", so callers who must tell them apart need
    // IsNull.
    const auto& v = dataSet_.Value(index_);
    return v ? *v : std::string();
}

// Changes only the edit buffer; SetValue throws unless the data set is in edit or insert mode.
void TField::SetAsString(const std::string& value)
{
    dataSet_.SetValue(index_, value);
}

void TField::Clear()
{
    dataSet_.SetValue(index_, std::nullopt);
}

void TBlobField::SaveToStream(TStream& stream) const
{
    const std::string data = AsString();
    stream.WriteBuffer(data.data(), int64_t(data.size()));
}

// Reads from the stream's present position to its end. The value is set once, after the last
// chunk, so the links hear of one change and a read that throws leaves the field as it was.
void TBlobField::LoadFromStream(TStream& stream)
{
    std::string data;
    char chunk[65536];
    for (int64_t n; (n = stream.Read(chunk, sizeof chunk)) > 0;) data.append(chunk, size_t(n));
    SetAsString(data);
}

// --- TDataSet ---

TDataSet::~TDataSet()
{
    // Walks a copy, because SetDataSet(nullptr) removes the source from sources_ during the loop.
    for (TDataSource* s : std::vector<TDataSource*>(sources_)) s->SetDataSet(nullptr);
}

TField& TDataSet::AddField(const std::string& name, TFieldType type)
{
    // The edit buffer is sized by the field count when an edit begins, so fields may be added only
    // while closed. The index given here is the field's position in both fields_ and that buffer.
    if (Active()) throw EDatabaseError("Cannot add field '" + name + "' to an open data set");
    if (FindField(name)) throw EDatabaseError("Duplicate field name '" + name + "'");
    const int32_t index = FieldCount();
    if (type == ftGraphic)
        fields_.push_back(std::make_unique<TGraphicField>(*this, index, name, type));
    else if (type == ftBlob)
        fields_.push_back(std::make_unique<TBlobField>(*this, index, name, type));
    else
        fields_.push_back(std::make_unique<TField>(*this, index, name, type));
    FieldsDefined();
    return *fields_.back();
}

TField* TDataSet::FindField(const std::string& name) const
{
    for (const auto& f : fields_)
        if (SameTextUtf8(f->FieldName(), name)) return f.get();
    return nullptr;
}

TField& TDataSet::FieldByName(const std::string& name) const
{
    TField* f = FindField(name);
    if (!f) throw EDatabaseError("Field '" + name + "' not found");
    return *f;
}

void TDataSet::Open()
{
    if (Active()) return;
    // The state changes before the event, so that links told of the opening can already read
    // values. On an empty set both bof_ and eof_ are true.
    state_ = dsBrowse;
    current_ = 0;
    bof_ = true;
    eof_ = RecordCount() == 0;
    DataEvent(deActiveChange);
}

void TDataSet::Close()
{
    if (!Active()) return;
    state_ = dsInactive;
    // An unposted edit is dropped here, not saved; callers who want it kept must call Post first.
    buffer_.clear();
    DataEvent(deActiveChange);
}

void TDataSet::CheckActive() const
{
    if (!Active()) throw EDatabaseError("Cannot perform this operation on a closed data set");
}

// Moving away from a record being edited saves it. If Post throws, the exception passes through
// and the caller's move does not take place.
void TDataSet::CheckBrowseMode()
{
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert) Post();
}

// Accepts positions outside the data and clamps them: with 5 records, 7 lands on index 4 and sets
// eof_. The flags come from the requested position, and links are told only if the index changed.
void TDataSet::MoveTo(int32_t record)
{
    CheckBrowseMode();
    const int32_t count = RecordCount();
    const int32_t target = std::clamp(record, 0, std::max(count - 1, 0));
    const bool moved = target != current_;
    current_ = target;
    bof_ = record <= 0 || count == 0;
    eof_ = record >= count - 1 || count == 0;
    if (moved) DataEvent(deDataSetChange);
}

void TDataSet::First()
{
    MoveTo(0);
    bof_ = true;
}

void TDataSet::Last()
{
    MoveTo(RecordCount() - 1);
    eof_ = true;
}

void TDataSet::Next()
{
    CheckBrowseMode();
    if (current_ + 1 >= RecordCount()) {
        eof_ = true;
        return;
    }
    MoveTo(current_ + 1);
    // MoveTo sets eof_ as soon as the last record is reached. Clearing it lets a loop that runs
    // until the end still handle that record; the following Next, which cannot move, sets eof_.
    bof_ = false;
    eof_ = false;
}

void TDataSet::Prior()
{
    CheckBrowseMode();
    if (current_ <= 0) {
        bof_ = true;
        return;
    }
    MoveTo(current_ - 1);
    bof_ = false;
    eof_ = false;
}

int32_t TDataSet::MoveBy(int32_t distance)
{
    CheckBrowseMode();
    // Taken after CheckBrowseMode, since posting an insert moves current_ and would distort the
    // returned distance.
    const int32_t before = current_;
    // The sum is made in 64 bits so that a huge distance cannot overflow. With 5 records, index 3
    // and distance 4, the target 7 is clamped to 5, MoveTo stops at 4, eof_ is set and 1 is
    // returned.
    const int64_t target = int64_t(current_) + distance;
    MoveTo(int32_t(std::clamp<int64_t>(target, -1, RecordCount())));
    if (target < 0) bof_ = true;
    if (target >= RecordCount()) eof_ = true;
    return current_ - before;
}

// Record numbers start at 1, so 1 is index 0. Unlike MoveTo, a number outside the range throws
// instead of being clamped.
void TDataSet::SetRecNo(int32_t recNo)
{
    CheckActive();
    if (recNo < 1 || recNo > RecordCount()) throw EDatabaseError("Record number " + std::to_string(recNo) + " is out of range");
    MoveTo(recNo - 1);
    bof_ = current_ == 0;
    eof_ = current_ == RecordCount() - 1;
}

// Leaves the set open without a current record: Value then gives null, while Edit and Delete
// throw. An empty set is left alone.
void TDataSet::SetNoRecord()
{
    CheckBrowseMode();
    if (RecordCount() == 0 || current_ < 0) return;
    current_ = -1;
    bof_ = true;
    eof_ = false;
    DataEvent(deDataSetChange);
}

void TDataSet::Edit()
{
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert) return;
    if (RecordCount() == 0) {
        Append();
        return;
    }
    if (current_ < 0) throw EDatabaseError("No current record");
    buffer_.clear();
    // Copies all fields, so changes stay in the buffer until Post and Cancel has only to throw the
    // copy away.
    for (int32_t i = 0; i < FieldCount(); ++i) buffer_.push_back(StoredValue(current_, i));
    state_ = dsEdit;
    DataEvent(deRecordChange);
}

void TDataSet::Append()
{
    CheckBrowseMode();
    buffer_.assign(size_t(FieldCount()), std::nullopt);
    // Set after CheckBrowseMode, which may have posted another insert and so changed the count.
    // current_ keeps its place until Post, so Cancel returns to the earlier record.
    insertAt_ = RecordCount();
    state_ = dsInsert;
    DataEvent(deDataSetChange);
}

void TDataSet::Insert()
{
    CheckBrowseMode();
    buffer_.assign(size_t(FieldCount()), std::nullopt);
    // The new record takes the index of the current one and so goes before it; without a current
    // record (-1) it goes to the front.
    insertAt_ = std::max(current_, 0);
    state_ = dsInsert;
    DataEvent(deDataSetChange);
}

// Asks the links for their data while the state is still edit or insert, because SetValue would
// refuse their writes in browse mode.
void TDataSet::Post()
{
    CheckActive();
    if (state_ != dsEdit && state_ != dsInsert) return;
    // The links write what they hold; a failure leaves the edit open and nothing stored.
    DataEvent(deUpdateRecord);
    if (state_ == dsInsert) {
        InsertRecord(insertAt_, std::move(buffer_));
        current_ = insertAt_;
    } else {
        StoreRecord(current_, std::move(buffer_));
    }
    // A vector that has been moved from has no guaranteed content, so it is emptied explicitly.
    buffer_.clear();
    state_ = dsBrowse;
    bof_ = eof_ = false;
    DataEvent(deDataSetChange);
}

void TDataSet::Cancel()
{
    CheckActive();
    if (state_ != dsEdit && state_ != dsInsert) return;
    buffer_.clear();
    state_ = dsBrowse;
    DataEvent(deDataSetChange);
}

void TDataSet::Delete()
{
    CheckActive();
    // A record being inserted is not stored yet, so dropping the buffer is all there is to delete.
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (RecordCount() == 0) throw EDatabaseError("Cannot delete from an empty data set");
    if (current_ < 0) throw EDatabaseError("No current record");
    buffer_.clear();
    state_ = dsBrowse;
    DeleteRecord(current_);
    // The index stays, which makes the following record current. After deleting the last of 3
    // records, index 2 is clamped to 1; an emptied set ends at 0.
    current_ = std::clamp(current_, 0, std::max(RecordCount() - 1, 0));
    eof_ = RecordCount() == 0 || current_ == RecordCount() - 1;
    bof_ = RecordCount() == 0;
    DataEvent(deDataSetChange);
}

void TDataSet::Refresh()
{
    CheckBrowseMode();
    DataEvent(deDataSetChange);
}

// Calls to disable can be nested, and only the last matching enable speaks. However many events
// were held back, the links get a single deDataSetChange.
void TDataSet::EnableControls()
{
    if (disabled_ == 0) return;
    if (--disabled_ == 0 && missedEvent_) {
        missedEvent_ = false;
        DataEvent(deDataSetChange);
    }
}

const std::optional<std::string>& TDataSet::Value(int32_t field) const
{
    CheckActive();
    if (field < 0 || field >= FieldCount()) throw EDatabaseError("Field index " + std::to_string(field) + " is out of range");
    // The buffer comes before the check for an empty set, since a first record being appended has
    // values although nothing is stored. The reference is good only until Post, Cancel or Close
    // clears the buffer.
    if (state_ == dsEdit || state_ == dsInsert) return buffer_[size_t(field)];
    if (RecordCount() == 0 || current_ < 0) {
        // Static because the method returns a reference, which must outlive the call.
        static const std::optional<std::string> kNull;
        return kNull;
    }
    return StoredValue(current_, field);
}

void TDataSet::SetValue(int32_t field, std::optional<std::string> value)
{
    CheckActive();
    if (state_ != dsEdit && state_ != dsInsert)
        throw EDatabaseError("Data set is not in edit or insert mode");
    if (field < 0 || field >= FieldCount()) throw EDatabaseError("Field index " + std::to_string(field) + " is out of range");
    buffer_[size_t(field)] = std::move(value);
    // Passes the changed field along, so that links can tell which value is new.
    DataEvent(deRecordChange, fields_[size_t(field)].get());
}

void TDataSet::DataEvent(TDataEvent event, TField* field)
{
    // An update must reach the links whatever else is going on: it is how their data gets in.
    if (disabled_ > 0 && event != deUpdateRecord) {
        missedEvent_ = true;
        return;
    }
    // A handler may detach sources or destroy them. The copy keeps the loop valid, and the search
    // skips those that have left since.
    for (TDataSource* s : std::vector<TDataSource*>(sources_))
        if (std::find(sources_.begin(), sources_.end(), s) != sources_.end()) s->DataEvent(event, field);
}

// --- TDataSource ---

TDataSource::~TDataSource()
{
    // The data set goes first, while the links are still attached, so they can learn that it is
    // gone. Then each link lets go of this source, which removes it from links_, hence the copy.
    SetDataSet(nullptr);
    for (TDataLink* l : std::vector<TDataLink*>(links_)) l->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* dataSet)
{
    if (dataSet == dataSet_) return;
    if (dataSet_) std::erase(dataSet_->sources_, this);
    dataSet_ = dataSet;
    if (dataSet_) dataSet_->sources_.push_back(this);
    // Sent straight to the links rather than through the data set, so disabled controls do not
    // hold it back.
    DataEvent(deActiveChange, nullptr);
}

void TDataSource::SetEnabled(bool enabled)
{
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // Calls the links directly, because DataEvent would stay silent once enabled_ is false.
    for (TDataLink* l : std::vector<TDataLink*>(links_)) l->ActiveChanged();
}

void TDataSource::DataEvent(TDataEvent event, TField* field)
{
    // This also stops deUpdateRecord, so links of a disabled source do not write their data on
    // Post.
    if (!enabled_) return;
    // A link may leave (or be destroyed) while another one is told.
    for (TDataLink* l : std::vector<TDataLink*>(links_)) {
        if (std::find(links_.begin(), links_.end(), l) == links_.end()) continue;
        switch (event) {
            case deActiveChange: l->ActiveChanged(); break;
            case deDataSetChange: l->DataSetChanged(); break;
            case deRecordChange: l->RecordChanged(field); break;
            case deUpdateRecord: l->UpdateData(); break;
        }
    }
}

// --- TDataLink ---

TDataLink::~TDataLink()
{
    // Leaving the list lets a running TDataSource::DataEvent notice that this link is gone and
    // skip it.
    if (source_) std::erase(source_->links_, this);
}

void TDataLink::SetDataSource(TDataSource* source)
{
    if (source == source_) return;
    if (source_) std::erase(source_->links_, this);
    source_ = source;
    if (source_) source_->links_.push_back(this);
    // Comes last, so the link already sees its new source, or none, when it reacts.
    ActiveChanged();
}

}  // namespace ov
