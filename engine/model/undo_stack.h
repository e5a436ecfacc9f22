// TWPUndoStack: an undo list and a redo list of steps with groups, checkpoints and a step
// limit, shared by the documents linked to it; TWPUndoObject is one step. An application may
// keep its own data on the stack through the value events (string, integer, stream).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ov {

class TWPUndoStack;

// Step kinds: 0 "Change", 1 "Checkpoint", 2 "Change", 3 "Deletion", 4 "Input", 5 "Text
// Change" (a string value), 6 and 7 "Data Change" (an integer value, a stream value).
namespace wpundokind {
inline constexpr uint8_t Change = 0;
inline constexpr uint8_t Checkpoint = 1;
inline constexpr uint8_t StringValue = 5;
inline constexpr uint8_t IntegerValue = 6;
inline constexpr uint8_t StreamValue = 7;
}  // namespace wpundokind

class TWPUndoObject {
public:
    // Its own apply handler (stack, source, step); clearing step marks it handled.
    using ApplyEvent = std::function<void(TWPUndoStack& stack, void* source, TWPUndoObject*& step)>;

    explicit TWPUndoObject(uint8_t kind = wpundokind::Change) : Kind(kind) { }
    virtual ~TWPUndoObject() = default;
    TWPUndoObject(const TWPUndoObject&) = delete;
    TWPUndoObject& operator=(const TWPUndoObject&) = delete;

    virtual std::string GetDescription() const;
    // Restores what the step holds (nothing for a checkpoint).
    virtual void Apply();
    // The same kind, key, source, ID and class, and the stack does not ask for a new step.
    virtual bool CanMergeWith(const TWPUndoObject* other) const;

    TWPUndoStack* Stack = nullptr;
    int32_t Group = 0;  // 0: a step of its own
    bool IsRedo = false;
    void* Source = nullptr;  // the data (a document) whose state the step restores
    int32_t Key = 0;
    int32_t ID = 0;  // handed to the value events
    uint8_t Kind;
    std::string StringValue;
    int32_t IntegerValue = 0;
    std::string StreamValue;  // the bytes of a stream value
    // Data the step refers to; released when no step refers to it any more.
    std::shared_ptr<void> DataOwner;
    ApplyEvent OnApply;
    // The merge context of its document the step was made in (TWPMergeContexts); -1 for a
    // step that the characters of merge fields do not concern.
    int32_t MergeContext = -1;
};

// A document linked to a stack: called before the first of its steps is applied in one undo
// or redo, and after the whole undo or redo.
struct TWPUndoManagerLink {
    void* Data = nullptr;
    std::function<void()> Before;
    std::function<void()> After;
    bool Notified = false;
};

class TWPUndoStack {
public:
    using UndoActionEvent = std::function<void(TWPUndoStack& stack, void* source, TWPUndoObject*& step)>;
    using StringActionEvent = std::function<void(TWPUndoStack& stack, void* source, TWPUndoObject*& step, int32_t id,
                                                 const std::string& value)>;
    using IntegerActionEvent =
        std::function<void(TWPUndoStack& stack, void* source, TWPUndoObject*& step, int32_t id, int32_t value)>;
    using NotifyEvent = std::function<void(TWPUndoStack& stack, void* source)>;

    TWPUndoStack() = default;
    virtual ~TWPUndoStack();
    TWPUndoStack(const TWPUndoStack&) = delete;
    TWPUndoStack& operator=(const TWPUndoStack&) = delete;

    // --- links ---
    TWPUndoManagerLink& AddLink(void* data);
    void RemoveLink(void* data);
    bool IsLocked(const void* data) const;
    void Lock() { ++lockCount_; }
    void Unlock() { lockCount_ = std::max(0, lockCount_ - 1); }
    void LockData(void* data) { locked_.push_back(data); }

    // --- steps ---
    // Takes the step; False (and nothing kept) for nil.
    virtual bool AddUndoObject(bool toRedo, std::unique_ptr<TWPUndoObject> step);
    // The step is dropped when the top step accepts it as a continuation.
    void AddOrMergeUndoObject(bool toRedo, std::unique_ptr<TWPUndoObject> step);
    // Nil while a new step is asked for; else the top of the redo list (redo, when it has
    // steps) or of the undo list.
    TWPUndoObject* LastUndoObject(bool redo) const;
    // The tops of the lists, whatever the new-step flag says (nil when empty).
    TWPUndoObject* UndoTop() const { return undo_.empty() ? nullptr : undo_.back().get(); }
    TWPUndoObject* RedoTop() const { return redo_.empty() ? nullptr : redo_.back().get(); }
    void StartNewStep() { newStep_ = true; }
    void StartNewStepOutsideGroup()
    {
        if (!inGroup_) newStep_ = true;
    }
    bool NewStepAsked() const { return newStep_; }
    void BeginGroup();
    // True while a group is still open.
    bool EndGroup();
    bool InGroup() const { return inGroup_; }
    int32_t GroupNumber() const { return groupNumber_; }
    // Each answers whether steps remain in its list.
    virtual bool Undo();
    virtual bool Redo();
    bool CanUndo() const;
    bool CanRedo() const { return !redo_.empty(); }
    bool Undoing() const { return undoing_; }
    bool Redoing() const { return redoing_; }
    void Clear();
    // Every step of source goes, and source leaves the locked list.
    void RemoveEntriesOf(const void* source);
    // Every step for which drop answers True goes.
    void RemoveEntriesIf(const std::function<bool(const TWPUndoObject&)>& drop);
    void ClearRedo();
    int32_t MaxCount() const { return maxCount_; }
    void SetMaxCount(int32_t count);
    int32_t UndoCount() const { return int32_t(undo_.size()); }
    int32_t RedoCount() const { return int32_t(redo_.size()); }
    TWPUndoObject* UndoItem(int32_t index) const { return undo_[size_t(index)].get(); }
    TWPUndoObject* RedoItem(int32_t index) const { return redo_[size_t(index)].get(); }
    int32_t CheckpointCount() const { return checkpoints_; }
    // How many steps were ever added to either list: a change that leaves it as it was
    // recorded nothing.
    int64_t AddedCount() const { return added_; }
    // Steps of the undo list as counted for the limit.
    int32_t StepCount() const;

    UndoActionEvent OnApplyUndoAction;
    StringActionEvent OnUndoStringAction;
    IntegerActionEvent OnUndoIntegerAction;
    // The stream's bytes as a string, read from the start.
    StringActionEvent OnUndoStreamAction;
    std::function<void(TWPUndoStack& stack)> OnChange;
    NotifyEvent BeforeApply;
    NotifyEvent AfterApply;

protected:
    virtual void Changed();

private:
    using StepList = std::vector<std::unique_ptr<TWPUndoObject>>;
    void FreeStep(StepList& list, TWPUndoObject* step);
    void Trim();
    void NotifyBefore(void* source);
    void FinishApply();

    StepList undo_;
    StepList redo_;
    std::vector<std::unique_ptr<TWPUndoManagerLink>> links_;
    std::vector<void*> locked_;
    bool newStep_ = false;
    int32_t groupNumber_ = 1;
    bool inGroup_ = false;
    int32_t groupLevel_ = 0;
    int32_t checkpoints_ = 0;
    int64_t added_ = 0;
    bool undoing_ = false;
    bool redoing_ = false;
    int32_t lockCount_ = 0;
    int32_t maxCount_ = -1;
};

}  // namespace ov
