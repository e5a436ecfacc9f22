// TFileReplacement: a file written beside its target and renamed over it once whole, so that
// the target is either replaced whole or left as it was.
#pragma once

#include <string>

namespace ov {

// Creates an empty temporary file in the target's folder for a writer to fill by its name;
// Commit() renames it over the target. Destroyed without Commit, the temporary file is removed
// and the target is untouched. The new file has the old one's permission bits and, where the
// system lets the user give it, its group (a file shared through its group stays shared), or,
// with no old one, those of any new file of the user (0666 less the umask). A target that is a
// symbolic link stays one: the file it points to is replaced.
class TFileReplacement {
public:
    // EFOpenError when the temporary file cannot be created.
    explicit TFileReplacement(const std::string& pathUtf8);
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    // The target as it was named, and the file written instead until Commit.
    const std::string& FileName() const { return fileName_; }
    const std::string& TempFileName() const { return tempName_; }

    // Renames the written file over the target and makes the rename durable. EWriteError when
    // the rename fails (the old file is then untouched) or when it was already done. What the
    // writer wrote must be on the disk before: the rename does not flush it.
    void Commit();
    // Puts on the disk what a writer that wrote the temporary file by its name wrote (a writer
    // with a stream of its own flushes that). EWriteError when the system cannot.
    void SyncWritten();

private:
    std::string fileName_;
    std::string targetName_;  // fileName_ with a symbolic link followed
    std::string tempName_;
    bool committed_ = false;
};

}  // namespace ov
