#pragma once

#include "data/SqlDb.h"

struct sqlite3;

// While it lives, the statements a connection runs tell the progress seam (platform/core/Progress.h)
// that they go on: SQLite calls back every few thousand steps of its virtual machine, and each call
// back passes on the part of the work the owner has marked done, and stops the statement (it fails as
// interrupted) once the user asked to stop the work. Ends before the connection closes.
class StatementProgress {
public:
    explicit StatementProgress(SqlDb& db);
    ~StatementProgress();
    StatementProgress(const StatementProgress&) = delete;
    StatementProgress& operator=(const StatementProgress&) = delete;

    // done of total parts of the work are finished; total 0 when the work's end is not known.
    void SetDone(long long done, long long total);

private:
    static int OnStep(void* self);

    sqlite3* m_handle;
    long long m_done = 0;
    long long m_total = 0;
};
