// TWPEditBoxLink and TWPEditBoxLinkCollection: a component's list of editors that it follows;
// each editor tells the collections that name it of its link codes (clear, load, save, activate).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ov {

class TWPCustomRtfEdit;
class TWPEditBoxLinkCollection;

class TWPEditBoxLink {
public:
    explicit TWPEditBoxLink(TWPEditBoxLinkCollection* collection) : collection_(collection) { }
    ~TWPEditBoxLink();
    TWPEditBoxLink(const TWPEditBoxLink&) = delete;
    TWPEditBoxLink& operator=(const TWPEditBoxLink&) = delete;

    TWPCustomRtfEdit* EditBox() const { return editBox_; }
    // Moves the collection from the old editor's link list to the new one's.
    void SetEditBox(TWPCustomRtfEdit* editor);
    // Copies only the editor.
    void Assign(const TWPEditBoxLink& source) { SetEditBox(source.editBox_); }
    std::string Name;
    int32_t Tag = 0;

private:
    TWPEditBoxLinkCollection* collection_;
    TWPCustomRtfEdit* editBox_ = nullptr;
};

class TWPEditBoxLinkCollection {
public:
    explicit TWPEditBoxLinkCollection(void* owner) : Owner(owner) { }
    ~TWPEditBoxLinkCollection();
    TWPEditBoxLinkCollection(const TWPEditBoxLinkCollection&) = delete;
    TWPEditBoxLinkCollection& operator=(const TWPEditBoxLinkCollection&) = delete;

    TWPEditBoxLink& Add();
    // Replaces the items by copies of the source's (each naming the same editor).
    void Assign(const TWPEditBoxLinkCollection& source);
    int32_t Count() const { return int32_t(items_.size()); }
    TWPEditBoxLink& GetItem(int32_t index) const { return *items_.at(size_t(index)); }
    // The editor of the first item that has one; nil when none.
    TWPCustomRtfEdit* FirstEditBox() const;
    // Deletes every item of the editor (the editor is going).
    void RemoveEditBox(TWPCustomRtfEdit* editor);
    void Notify(TWPCustomRtfEdit* editor, int32_t code);
    // Whether an item other than except names the editor.
    bool Names(const TWPCustomRtfEdit* editor, const TWPEditBoxLink* except) const;

    void* Owner;
    std::function<void(void* owner, TWPCustomRtfEdit* editor, int32_t code)> OnEditBoxNotify;

private:
    std::vector<std::unique_ptr<TWPEditBoxLink>> items_;
};

}  // namespace ov
