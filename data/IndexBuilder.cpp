#include "data/IndexBuilder.h"

#include "data/SqlDb.h"
#include "data/SqlException.h"
#include "platform/core/Progress.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

namespace {

// How long one wait for the document's lock lasts before the builder looks whether it is to stop.
constexpr int kLockWaitMs = 100;
// How long the program must not have waited for the lock before an index is begun, and how often the
// builder looks whether it is to stop meanwhile.
constexpr int kQuietMs = 200;
constexpr int kLookMs = 10;

} // namespace

CIndexBuilder::~CIndexBuilder() {
    Stop();
}

void CIndexBuilder::Start(const std::string& path, const char* password,
                          std::vector<std::string> statements) {
    Stop();
    m_stop = false;
    m_ended = false;
    m_thread = std::thread(&CIndexBuilder::Run, this, path, std::string(password ? password : ""),
                           std::move(statements));
}

void CIndexBuilder::Stop() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool CIndexBuilder::Finish() {
    if (!m_thread.joinable())
        return false;
    while (!m_ended) {
        StepProgress(0, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(kStepIntervalMs / 4));
    }
    m_thread.join();
    return true;
}

int CIndexBuilder::OnStep(void* self) {
    const CIndexBuilder& builder = *static_cast<CIndexBuilder*>(self);
    return builder.m_stop || SqlDb::LockWaits() != builder.m_lockWaitsSeen ? 1 : 0;
}

bool CIndexBuilder::WaitForQuiet() {
    for (;;) {
        m_lockWaitsSeen = SqlDb::LockWaits();
        for (int waited = 0; waited < kQuietMs; waited += kLookMs) {
            if (m_stop)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(kLookMs));
        }
        if (SqlDb::LockWaits() == m_lockWaitsSeen)
            return true;
    }
}

void CIndexBuilder::Run(std::string path, std::string password, std::vector<std::string> statements) {
    try {
        SqlDb db;
        db.Open(path.c_str());
        if (!password.empty())
            db.Key(password.data(), static_cast<int>(password.size()));
        std::fill(password.begin(), password.end(), '\0');
        db.SetBackground(true);
        db.SetBusyTimeout(kLockWaitMs);
        // A stop, or the program waiting for the document's lock, ends the statement under way at
        // its next steps.
        sqlite3_progress_handler(db.Handle(), 1000, &CIndexBuilder::OnStep, this);
        // The index's pages stay in memory until its commit: written into the file earlier, they
        // would need the document's exclusive lock, and the program could not even read meanwhile.
        db.ExecDml("pragma cache_spill = off");
        db.SortThroughMemoryFiles();
        db.ExecDml("pragma threads = 4");
        // Waits for the document's lock in short turns, so that a stop is seen while it waits.
        const auto whenFree = [&](const char* sql) {
            for (;;) {
                try {
                    db.ExecDml(sql);
                    return;
                } catch (const SqlException& error) {
                    if ((error.errorCode() & 0xff) != SQLITE_BUSY || m_stop)
                        throw;
                }
            }
        };
        for (const std::string& statement : statements) {
            for (bool made = false; !made;) {
                // The program's own work goes first: the index is begun again once it has not
                // waited for the lock for a while.
                if (!WaitForQuiet())
                    return Ended(password);
                whenFree("begin immediate");
                try {
                    db.ExecDml(statement.c_str());
                    whenFree("commit");
                    made = true;
                } catch (const SqlException& error) {
                    if (!sqlite3_get_autocommit(db.Handle()))
                        db.ExecDml("rollback");
                    if ((error.errorCode() & 0xff) != SQLITE_INTERRUPT || m_stop)
                        throw;
                }
            }
        }
    } catch (...) {
        // What is not made is made at the next open; the document is as the last commit left it.
        // Nothing may leave the thread: the program would end with it.
    }
    Ended(password);
}

void CIndexBuilder::Ended(std::string& password) {
    std::fill(password.begin(), password.end(), '\0');
    m_ended = true;
}
