/*
 * Holds one compiled statement of a connection and frees it when dropped. Copying, moving and
 * assigning all pass the statement on through TakeFrom and leave the source with a null statement.
 * ExecDml steps the statement to its end and resets it, so new values can be bound and it can run
 * again. ExecQuery steps once and lends the statement to a SqlQuery without handing over
 * ownership. Each Bind method throws SqlException when SQLite refuses the value.
 */
#include "data/SqlStatement.h"

#include "data/SqlException.h"

#include <sqlcipher/sqlite3.h>

#include <string>
#include <utility>

SqlStatement::SqlStatement(sqlite3* db, sqlite3_stmt* statement) : m_db(db), m_statement(statement) {}

// The source is a non-const reference so its statement can be taken from it. The source keeps its
// connection pointer but no longer has a statement.
SqlStatement::SqlStatement(SqlStatement& other) {
    TakeFrom(other);
}

SqlStatement::SqlStatement(SqlStatement&& other) noexcept {
    TakeFrom(other);
}

SqlStatement& SqlStatement::operator=(SqlStatement& other) {
    // Without this check, Release would finalize the shared statement and TakeFrom would then copy
    // back only the null it left.
    if (this != &other) {
        Release();
        TakeFrom(other);
    }
    return *this;
}

SqlStatement& SqlStatement::operator=(SqlStatement&& other) noexcept {
    if (this != &other) {
        Release();
        TakeFrom(other);
    }
    return *this;
}

SqlStatement::~SqlStatement() {
    Release();
}

// Release is called from the destructor and from noexcept assignments, so a failing finalize is
// swallowed here instead of escaping.
void SqlStatement::Release() noexcept {
    try {
        Finalize();
    } catch (const SqlException&) {
    }
    m_statement = nullptr;
}

void SqlStatement::TakeFrom(SqlStatement& other) noexcept {
    m_db = other.m_db;
    m_statement = std::exchange(other.m_statement, nullptr);
}

void SqlStatement::CheckDb() const {
    if (!m_db)
        throw SqlException(SqlException::kWrapperError, "Database not open");
}

void SqlStatement::CheckStatement() const {
    if (!m_statement)
        throw SqlException(SqlException::kWrapperError, "Null Virtual Machine pointer");
}

int SqlStatement::ExecDml() {
    CheckDb();
    CheckStatement();
    int result = sqlite3_step(m_statement);
    if (result == SQLITE_DONE) {
        int changes = sqlite3_changes(m_db);
        int reset = sqlite3_reset(m_statement);
        if (reset != SQLITE_OK)
            throw SqlException(reset, sqlite3_errmsg(m_db));
        return changes;
    }
    // After a failed step, sqlite3_reset returns that step's error code, which becomes the
    // exception's code.
    int reset = sqlite3_reset(m_statement);
    throw SqlException(reset, sqlite3_errmsg(m_db));
}

SqlQuery SqlStatement::ExecQuery() {
    CheckDb();
    CheckStatement();
    int result = sqlite3_step(m_statement);
    if (result == SQLITE_DONE)
        return SqlQuery(m_db, m_statement, true, false);
    if (result == SQLITE_ROW)
        return SqlQuery(m_db, m_statement, false, false);
    int reset = sqlite3_reset(m_statement);
    throw SqlException(reset, sqlite3_errmsg(m_db));
}

void SqlStatement::BindText(int param, const char* value, int length) {
    CheckStatement();
    // SQLITE_TRANSIENT makes SQLite copy the text before returning, so the caller may free value
    // right after binding.
    int result = sqlite3_bind_text(m_statement, param, value, length, SQLITE_TRANSIENT);
    if (result != SQLITE_OK)
        throw SqlException(result, "Error binding string param");
}

void SqlStatement::BindInt(int param, int value) {
    CheckStatement();
    int result = sqlite3_bind_int(m_statement, param, value);
    if (result != SQLITE_OK)
        throw SqlException(result, "Error binding int param");
}

void SqlStatement::BindInt64(int param, long long value) {
    CheckStatement();
    int result = sqlite3_bind_int64(m_statement, param, value);
    if (result != SQLITE_OK)
        throw SqlException(result, "Error binding int param");
}

void SqlStatement::BindDouble(int param, double value) {
    CheckStatement();
    int result = sqlite3_bind_double(m_statement, param, value);
    if (result != SQLITE_OK)
        throw SqlException(result, "Error binding double param");
}

void SqlStatement::BindBlob(int param, const unsigned char* value, int length) {
    CheckStatement();
    int result = sqlite3_bind_blob(m_statement, param, value, length, SQLITE_TRANSIENT);
    if (result != SQLITE_OK)
        throw SqlException(result, "Error binding blob param");
}

void SqlStatement::BindNull(int param) {
    CheckStatement();
    int result = sqlite3_bind_null(m_statement, param);
    if (result != SQLITE_OK)
        throw SqlException(result, "Error binding NULL param");
}

void SqlStatement::Reset() {
    // Resetting an object that has no statement does nothing.
    if (m_statement) {
        int result = sqlite3_reset(m_statement);
        if (result != SQLITE_OK)
            throw SqlException(result, sqlite3_errmsg(m_db));
    }
}

void SqlStatement::Finalize() {
    if (m_statement) {
        // Finalizing the last statement of a closed connection frees the connection.
        std::string message = sqlite3_errmsg(m_db);
        int result = sqlite3_finalize(m_statement);
        // The pointer is cleared before any throw, so a failed finalize is not tried again by
        // Release.
        m_statement = nullptr;
        if (result != SQLITE_OK)
            throw SqlException(result, message.c_str());
    }
}
