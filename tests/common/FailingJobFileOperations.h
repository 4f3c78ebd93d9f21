#pragma once
// Job file operations that fail the n-th rename or deletion of a commit (counted together;
// 0: none) and do the others; handed to the transaction, or set in the workstation, under
// test. The names renamed to are kept, to show which commits went through them.
#include "core/JobCommit.h"
#include "platform/Error.h"

#include <string>
#include <vector>

namespace twk::test {

class FailingJobFileOperations : public TJobFileOperations {
public:
    explicit FailingJobFileOperations(int failAt) : failAt_(failAt) {}
    FailingJobFileOperations(const FailingJobFileOperations &) = delete;
    FailingJobFileOperations &operator=(const FailingJobFileOperations &) = delete;

    void Rename(const std::string &from, const std::string &to) override {
        Step();
        TJobFileOperations::Rename(from, to);
        renamedTo_.push_back(to);
    }
    void Delete(const std::string &name) override {
        Step();
        TJobFileOperations::Delete(name);
    }
    // Renames and deletions asked for so far.
    int Steps() const { return steps_; }
    const std::vector<std::string> &RenamedTo() const { return renamedTo_; }

private:
    void Step() {
        if (++steps_ == failAt_)
            throw TwkError("Injected failure of step " + std::to_string(steps_) + ".", ErrorKind::InOut);
    }
    int failAt_;
    int steps_ = 0;
    std::vector<std::string> renamedTo_;
};

} // namespace twk::test
