// TWPUndoStack: the undo and redo lists, groups, the step limit and the links to the documents
// that use the stack.
#include "engine/model/undo_stack.h"

#include <cassert>

namespace ov {

std::string TWPUndoObject::GetDescription() const
{
    // Kind is an unsigned byte, so the upper bound is the one check needed before indexing; a kind
    // of 8 or more reads as "Change".
    static const char* const kTexts[] = {"Change", "Checkpoint",  "Change",      "Deletion",
                                         "Input",  "Text Change", "Data Change", "Data Change"};
    return Kind < 8 ? kTexts[Kind] : "Change";
}

// Offers the step to up to three handlers in a fixed order: its own OnApply, the value event of
// its kind, then the stack's OnApplyUndoAction. Each gets the pointer by reference, and a handler
// that clears it stops the ones after it. Clearing affects just this local pointer; the object
// stays in its list until Undo or Redo frees it.
void TWPUndoObject::Apply()
{
    if (Kind == wpundokind::Checkpoint || !Stack) return;
    TWPUndoObject* step = this;
    if (OnApply) OnApply(*Stack, Source, step);
    if (!step) return;
    switch (Kind) {
    case wpundokind::StringValue:
        if (Stack->OnUndoStringAction) Stack->OnUndoStringAction(*Stack, Source, step, ID, StringValue);
        break;
    case wpundokind::IntegerValue:
        if (Stack->OnUndoIntegerAction) Stack->OnUndoIntegerAction(*Stack, Source, step, ID, IntegerValue);
        break;
    case wpundokind::StreamValue:
        if (Stack->OnUndoStreamAction) Stack->OnUndoStreamAction(*Stack, Source, step, ID, StreamValue);
        break;
    default:
        break;
    }
    if (step && Stack->OnApplyUndoAction) Stack->OnApplyUndoAction(*Stack, Source, step);
}

bool TWPUndoObject::CanMergeWith(const TWPUndoObject* other) const
{
    // A step has no Stack until AddUndoObject sets it, so the question goes to the step already on
    // the list, with the new one as the argument. The typeid test keeps a derived step from
    // merging with one of another class.
    if (!other || !Stack || Stack->NewStepAsked()) return false;
    return other->Kind == Kind && other->Key == Key && other->Source == Source && other->ID == ID &&
        typeid(*other) == typeid(*this);
}

TWPUndoStack::~TWPUndoStack() = default;

TWPUndoManagerLink& TWPUndoStack::AddLink(void* data)
{
    // Drops an earlier link for the same data, so a document has one link at most. The links are
    // held by pointer, so the returned reference survives growth of links_ but not a RemoveLink or
    // another AddLink for this data.
    RemoveLink(data);
    links_.push_back(std::make_unique<TWPUndoManagerLink>());
    links_.back()->Data = data;
    return *links_.back();
}

void TWPUndoStack::RemoveLink(void* data)
{
    std::erase_if(links_, [&](const auto& link) { return link->Data == data; });
}

bool TWPUndoStack::IsLocked(const void* data) const
{
    return lockCount_ > 0 || std::find(locked_.begin(), locked_.end(), data) != locked_.end();
}

void TWPUndoStack::Changed()
{
    if (OnChange) OnChange(*this);
}

int32_t TWPUndoStack::StepCount() const
{
    int32_t count = 0;
    int32_t previousGroup = 0;
    for (size_t i = 0; i < undo_.size(); ++i) {
        const TWPUndoObject& s = *undo_[i];
        // Neighbours with the same nonzero group count once, and a checkpoint outside a group
        // counts nothing. Plain steps with the groups 0, 3, 3, 0, 3 give 4, because the last 3 no
        // longer touches the earlier pair.
        if ((s.Kind != wpundokind::Checkpoint && s.Group == 0) ||
            (s.Group != 0 && (i == 0 || s.Group != previousGroup)))
            ++count;
        previousGroup = s.Group;
    }
    return count;
}

// Whole steps leave from the bottom: an item and the items of its group that follow it.
void TWPUndoStack::Trim()
{
    if (maxCount_ < 1) return;
    // Stops below the limit to leave room for the step AddUndoObject pushes next: with a limit of
    // 3 and three single steps, the oldest goes and the new one makes three again.
    while (!undo_.empty() && StepCount() >= maxCount_) {
        // Copied before FreeStep destroys the item it is read from.
        int32_t group = undo_.front()->Group;
        FreeStep(undo_, undo_.front().get());
        while (group != 0 && !undo_.empty() && undo_.front()->Group == group) FreeStep(undo_, undo_.front().get());
    }
}

void TWPUndoStack::SetMaxCount(int32_t count)
{
    // A count of 0 or less lifts the limit, and then nothing is trimmed or reported.
    maxCount_ = count;
    if (count > 0) {
        // Room for no new step is not asked for here: the list keeps maxCount steps.
        while (!undo_.empty() && StepCount() > maxCount_) {
            int32_t group = undo_.front()->Group;
            FreeStep(undo_, undo_.front().get());
            while (group != 0 && !undo_.empty() && undo_.front()->Group == group) FreeStep(undo_, undo_.front().get());
        }
        Changed();
    }
}

void TWPUndoStack::FreeStep(StepList& list, TWPUndoObject* step)
{
    // Undo and Redo free from the top, so searching from the back normally hits at once.
    auto it = std::find_if(list.rbegin(), list.rend(), [&](const auto& s) { return s.get() == step; });
    // A step always lives in the list it is freed from; anything else is a fault of this class.
    assert(it != list.rend());
    if (it == list.rend()) return;
    if (step->Kind == wpundokind::Checkpoint) --checkpoints_;
    // Keeps the step alive until the function returns, so its destructor runs after the list has
    // closed the gap.
    std::unique_ptr<TWPUndoObject> owned = std::move(*it);
    // The base of a reverse iterator lies one past its element; stepping on once first gives the
    // forward iterator to the element itself.
    list.erase(std::next(it).base());
}

bool TWPUndoStack::AddUndoObject(bool toRedo, std::unique_ptr<TWPUndoObject> step)
{
    if (!step) return false;
    ++added_;
    if (step->Kind == wpundokind::Checkpoint) ++checkpoints_;
    step->Stack = this;
    step->IsRedo = toRedo;
    // Undo and Redo raise groupNumber_ before applying, so the counter steps their handlers record
    // share one fresh number and are later taken back together. Outside of that and of an open
    // group, the step keeps the Group its caller gave it.
    if (undoing_ || redoing_ || (inGroup_ && !toRedo)) step->Group = groupNumber_;
    if (!toRedo) {
        Trim();
        // A new edit makes the redo list obsolete, but steps recorded during a redo must leave the
        // rest of that list in place.
        if (!redoing_) ClearRedo();
        undo_.push_back(std::move(step));
        newStep_ = false;
    } else {
        redo_.push_back(std::move(step));
    }
    Changed();
    return true;
}

void TWPUndoStack::AddOrMergeUndoObject(bool toRedo, std::unique_ptr<TWPUndoObject> step)
{
    TWPUndoObject* top = LastUndoObject(toRedo);
    // A merged step is destroyed on return. This class copies nothing from it, and neither added_
    // nor Changed is touched.
    if (top && step && top->CanMergeWith(step.get())) return;
    AddUndoObject(toRedo, std::move(step));
}

TWPUndoObject* TWPUndoStack::LastUndoObject(bool redo) const
{
    if (newStep_) return nullptr;
    if (redo && !redo_.empty()) return redo_.back().get();
    return undo_.empty() ? nullptr : undo_.back().get();
}

void TWPUndoStack::BeginGroup()
{
    // Inner groups join the outermost one, since the number moves on at the first level alone.
    if (++groupLevel_ == 1) {
        ++groupNumber_;
        Changed();
    }
    inGroup_ = true;
}

bool TWPUndoStack::EndGroup()
{
    // Held at 0 because Clear and RemoveEntriesOf may reset the level while a caller still has its
    // EndGroup to make.
    groupLevel_ = std::max(0, groupLevel_ - 1);
    if (groupLevel_ == 0) {
        inGroup_ = false;
        Changed();
    }
    return groupLevel_ > 0;
}

bool TWPUndoStack::CanUndo() const
{
    return checkpoints_ < int32_t(undo_.size());
}

void TWPUndoStack::ClearRedo()
{
    while (!redo_.empty()) FreeStep(redo_, redo_.back().get());
}

void TWPUndoStack::NotifyBefore(void* source)
{
    if (!source) return;
    for (auto& link : links_) {
        if (link->Data != source || link->Notified) continue;
        // Set before the callbacks, and kept for the rest of the run, so later steps of the same
        // source do not announce it again. FinishApply uses the flag to find the links that are
        // owed an After.
        link->Notified = true;
        if (BeforeApply) BeforeApply(*this, source);
        if (link->Before) link->Before();
    }
}

void TWPUndoStack::FinishApply()
{
    for (size_t i = 0; i < links_.size(); ++i) {
        TWPUndoManagerLink& link = *links_[i];
        if (!link.Notified) continue;
        link.Notified = false;
        if (link.After) link.After();
        if (AfterApply) AfterApply(*this, link.Data);
    }
    Changed();
}

bool TWPUndoStack::Undo()
{
    if (undo_.empty()) return false;
    const bool nested = undoing_;
    if (!nested) {
        for (auto& link : links_) link->Notified = false;
        ++groupNumber_;
        inGroup_ = false;
    }
    undoing_ = true;
    // Runs on each way out, also when a handler throws. The flag is restored before FinishApply,
    // so the After callbacks of an outermost call already see the stack as no longer undoing.
    struct Restore {
        TWPUndoStack& s;
        bool nested;
        ~Restore()
        {
            s.undoing_ = nested;
            if (!nested) s.FinishApply();
        }
    } restore {*this, nested};
    bool first = true;
    int32_t group = 0;
    while (true) {
        // Checkpoints are dropped before each look at the top, so those directly below the undone
        // step go as well and the result tells whether a real step remains.
        if (!nested)
            while (!undo_.empty() && undo_.back()->Kind == wpundokind::Checkpoint) FreeStep(undo_, undo_.back().get());
        if (undo_.empty()) break;
        TWPUndoObject* step = undo_.back().get();
        if (first)
            group = step->Group;
        else if (group == 0 || step->Group != group)
            break;
        first = false;
        NotifyBefore(step->Source);
        step->Apply();
        // Freed by pointer rather than popped, as a handler may have pushed steps above it.
        FreeStep(undo_, step);
    }
    return !undo_.empty();
}

bool TWPUndoStack::Redo()
{
    if (redo_.empty()) {
        Changed();
        return false;
    }
    const bool nested = redoing_;
    if (!nested) {
        for (auto& link : links_) link->Notified = false;
        ++groupNumber_;
        inGroup_ = false;
    }
    redoing_ = true;
    struct Restore {
        TWPUndoStack& s;
        bool nested;
        ~Restore()
        {
            s.redoing_ = nested;
            if (!nested)
                s.FinishApply();
            else
                s.Changed();
        }
    } restore {*this, nested};
    TWPUndoObject* step = redo_.back().get();
    const int32_t group = step->Group;
    while (!redo_.empty()) {
        step = redo_.back().get();
        if (step->Group != group) break;
        NotifyBefore(step->Source);
        step->Apply();
        FreeStep(redo_, step);
        // Ungrouped steps all carry 0 and would match one another, so a single one ends the loop.
        if (group == 0) break;
    }
    return !redo_.empty();
}

void TWPUndoStack::Clear()
{
    while (!undo_.empty()) FreeStep(undo_, undo_.back().get());
    ClearRedo();
    locked_.clear();
    lockCount_ = 0;
    inGroup_ = false;
    groupLevel_ = 0;
    // The numbering can restart because both lists are empty; with steps left, a new group could
    // take the number of an old one.
    groupNumber_ = 1;
    Changed();
}

void TWPUndoStack::RemoveEntriesIf(const std::function<bool(const TWPUndoObject&)>& drop)
{
    // Walks from the back, so erasing an entry shifts just those already tested.
    for (StepList* list : {&undo_, &redo_})
        for (size_t i = list->size(); i-- > 0;)
            if (drop(*(*list)[i])) FreeStep(*list, (*list)[i].get());
}

void TWPUndoStack::RemoveEntriesOf(const void* source)
{
    RemoveEntriesIf([&](const TWPUndoObject& s) { return s.Source == source; });
    std::erase(locked_, source);
    inGroup_ = false;
    groupLevel_ = 0;
    Changed();
}

}  // namespace ov
