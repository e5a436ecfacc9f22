/*
 * Keeps the links between a component's items and the editors they name the same on both sides. An
 * item holds the editor, and the editor is told which collection follows it, so each change goes
 * through SetEditBox. Destroying an item also unlinks it, which makes it search the collection's
 * list through Names; that is why items are moved out of the list before they die.
 */
#include "engine/editor/edit_box_link.h"

#include "engine/editor/rtf_edit.h"

namespace ov {

TWPEditBoxLink::~TWPEditBoxLink()
{
    SetEditBox(nullptr);
}

void TWPEditBoxLink::SetEditBox(TWPCustomRtfEdit* editor)
{
    if (editor == editBox_) return;
    // The editor drops the collection only with the last item that names it: with two items on one
    // editor, clearing the first changes nothing there and clearing the second removes the
    // collection.
    if (collection_ && editBox_ && !collection_->Names(editBox_, this)) editBox_->RemoveLinkCollection(collection_);
    editBox_ = editor;
    if (collection_ && editBox_) editBox_->AddLinkCollection(collection_);
}

TWPEditBoxLinkCollection::~TWPEditBoxLinkCollection()
{
    std::vector<std::unique_ptr<TWPEditBoxLink>> gone = std::move(items_);
    items_.clear();
}

TWPEditBoxLink& TWPEditBoxLinkCollection::Add()
{
    items_.push_back(std::make_unique<TWPEditBoxLink>(this));
    return *items_.back();
}

void TWPEditBoxLinkCollection::Assign(const TWPEditBoxLinkCollection& source)
{
    if (&source == this) return;
    {
        // The old items go while the list is already empty: each then unlinks its editor.
        std::vector<std::unique_ptr<TWPEditBoxLink>> gone = std::move(items_);
        items_.clear();
    }
    for (const auto& item : source.items_) Add().Assign(*item);
}

TWPCustomRtfEdit* TWPEditBoxLinkCollection::FirstEditBox() const
{
    for (const auto& item : items_)
        if (item->EditBox()) return item->EditBox();
    return nullptr;
}

void TWPEditBoxLinkCollection::RemoveEditBox(TWPCustomRtfEdit* editor)
{
    // The items go after the list is whole again: their destructors look at it.
    std::vector<std::unique_ptr<TWPEditBoxLink>> gone;
    // Going backwards, an erase shifts only items that were already checked.
    for (size_t i = items_.size(); i-- > 0;)
        if (items_[i]->EditBox() == editor) {
            // The moved-from slot stays null until the erase, and no item is destroyed in between,
            // so Names never meets it.
            gone.push_back(std::move(items_[i]));
            items_.erase(items_.begin() + std::ptrdiff_t(i));
        }
}

void TWPEditBoxLinkCollection::Notify(TWPCustomRtfEdit* editor, int32_t code)
{
    if (OnEditBoxNotify) OnEditBoxNotify(Owner, editor, code);
}

bool TWPEditBoxLinkCollection::Names(const TWPCustomRtfEdit* editor, const TWPEditBoxLink* except) const
{
    for (const auto& item : items_)
        if (item.get() != except && item->EditBox() == editor) return true;
    return false;
}

}  // namespace ov
