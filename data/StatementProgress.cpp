#include "data/StatementProgress.h"

#include "platform/core/Progress.h"

#include <sqlcipher/sqlite3.h>

namespace {

// Often enough that a window repaints smoothly in the middle of any statement; the progress seam
// itself decides how often a step is shown.
constexpr int kStepsPerCallBack = 1000;

} // namespace

StatementProgress::StatementProgress(SqlDb& db) : m_handle(db.Handle()) {
    if (m_handle)
        sqlite3_progress_handler(m_handle, kStepsPerCallBack, &StatementProgress::OnStep, this);
}

StatementProgress::~StatementProgress() {
    if (m_handle)
        sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
}

void StatementProgress::SetDone(long long done, long long total) {
    m_done = done;
    m_total = total;
    StepProgress(m_done, m_total);
}

int StatementProgress::OnStep(void* self) {
    const auto* progress = static_cast<const StatementProgress*>(self);
    StepProgress(progress->m_done, progress->m_total);
    // Non-zero stops the statement, which then fails as interrupted.
    return CancelRequested() ? 1 : 0;
}
