#include "data/DbDoc.h"

#include "data/DocLeftovers.h"
#include "data/Schema.h"
#include "data/SqlBuffer.h"
#include "data/SqlException.h"
#include "data/StatementProgress.h"
#include "platform/core/FileOps.h"
#include "platform/core/Progress.h"
#include "platform/core/Prompt.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

SqlDb g_db;
CString g_dbPath;
char g_openPassword[CDbDoc::kMaxPassword + 2] = {};
char g_typedPassword[CDbDoc::kMaxPassword + 2] = {};
CDbDoc g_doc;

namespace {

int KeyLength(const char* key) {
    return static_cast<int>(std::strlen(key));
}

// Opens a connection keyed with password (none for the empty one), as every connection to a
// document is opened.
void OpenKeyed(SqlDb& db, const char* path, const char* password) {
    db.Open(path);
    if (password && *password)
        db.Key(password, KeyLength(password));
}

// Whether the file can be read with this password: the first statement on a wrongly keyed
// connection fails with "file is encrypted or is not a database".
bool OpensWith(const char* path, const char* password) {
    try {
        SqlDb db;
        OpenKeyed(db, path, password);
        db.ExecScalar("select count(*) from sqlite_master");
        return true;
    } catch (const SqlException&) {
        return false;
    }
}

void DeleteIfPresent(const CString& path) {
    if (FileExists(path))
        DeleteFileA(path);
}

// Removes a database file together with a journal it may have left.
void DeleteDatabaseFile(const CString& path) {
    DeleteIfPresent(path);
    DeleteIfPresent(path + "-journal");
}

// Whether the file is a document that this password reads, read as it lies on disk: no lock is
// taken and no journal is rolled back, so a folder that may not be written, a journal a crash left
// there or a full disk does not hide a right password.
bool ReadsWithPassword(const char* path, const char* password) {
    std::string uri = "file:";
    for (const char* c = path; *c; ++c) {
        if (*c == '%' || *c == '?' || *c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(*c));
            uri += escaped;
        } else {
            uri += *c;
        }
    }
    uri += "?immutable=1";
    sqlite3* db = nullptr;
    bool reads =
        sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK;
    if (reads && password && *password)
        reads = sqlite3_key(db, password, KeyLength(password)) == SQLITE_OK;
    reads = reads &&
            sqlite3_exec(db, "select Version from Globals limit 1", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return reads;
}

// What stopped an open: a lock held too long, a file the user may not read, a wrong password or no
// document; else, as the file reads with the password, what the open's own writes met.
CDbDoc::OpenFailure FailureOfOpen(const SqlException& exception, const char* path) {
    const int code = exception.errorCode() & 0xff;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return CDbDoc::OpenFailure::Busy;
    if (access(path, R_OK) != 0)
        return CDbDoc::OpenFailure::NotReadable;
    if (!ReadsWithPassword(path, g_typedPassword))
        return CDbDoc::OpenFailure::Unreadable;
    // The open writes the file, and its journal beside it (also to roll back what a crash left).
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_PERM ||
        access(path, W_OK) != 0 || access(folder.empty() ? "." : folder.c_str(), W_OK) != 0)
        return CDbDoc::OpenFailure::ReadOnly;
    return code == SQLITE_FULL ? CDbDoc::OpenFailure::DiskFull : CDbDoc::OpenFailure::ReadWriteError;
}

// The primary result code of a failed statement. A function that runs statements of its own, as
// sqlcipher_export does, fails with a plain error that carries only the text of what stopped them.
int PrimaryCodeOf(const SqlException& exception) {
    const int code = exception.errorCode() & 0xff;
    if (code != SQLITE_ERROR)
        return code;
    for (int passedOn : {SQLITE_FULL, SQLITE_READONLY, SQLITE_CANTOPEN, SQLITE_PERM, SQLITE_IOERR,
                         SQLITE_BUSY, SQLITE_LOCKED})
        if (std::strstr(exception.errorMessage(), sqlite3_errstr(passedOn)))
            return passedOn;
    return code;
}

// The cause of a failed write to the document, as a sentence for the user.
CString WriteFailureText(const SqlException& exception) {
    switch (PrimaryCodeOf(exception)) {
    case SQLITE_FULL:
        return "The disk is full.";
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return "The file or its folder may not be written.";
    case SQLITE_IOERR:
        return "A read or write error occurred.";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "Another program is using the document.";
    default:
        return exception.errorMessage();
    }
}

// The name of the index a "CREATE INDEX IF NOT EXISTS name ON ..." statement makes.
std::string IndexNameOf(const char* statement) {
    const std::string text = statement;
    const std::string guard = "IF NOT EXISTS ";
    const size_t start = text.find(guard) + guard.size();
    return text.substr(start, text.find(' ', start) - start);
}

bool IndexExists(SqlDb& db, const std::string& name) {
    SqlBuffer sql;
    return db.ExecScalar(sql.Format("select count(*) from sqlite_master where type = 'index' and name = '%q'",
                                    name.c_str())) != 0;
}

// A document whose appointments and tasks hold more rows than this together gets their ID indexes
// after the open, from the index builder: on such a document they take a second or more to make, and
// the window's first screen reads through neither.
long long g_rowsForIndexesAfterOpen = 50000;

long long RowsOf(SqlDb& db, const char* table) {
    SqlBuffer sql;
    // The highest rowid counts the rows without reading them (deleted rows leave gaps).
    SqlQuery query = db.ExecQuery(sql.Format("select coalesce(max(rowid), 0) from %s", table));
    return query.Eof() ? 0 : static_cast<long long>(query.GetFloatField(0, 0.0));
}

bool IsItemIdIndex(const char* statement) {
    const std::string name = IndexNameOf(statement);
    return std::any_of(std::begin(Schema::kItemIdIndexNames), std::end(Schema::kItemIdIndexNames),
                       [&name](const char* itemIndex) { return name == itemIndex; });
}

// Makes the indexes the program adds to documents written before they existed: those of the IDs and
// the group memberships, the day indexes of the tasks and the person lists' indexes. On a large
// document this takes seconds, which the main window tells of index by index; there the ID indexes
// of the appointments and tasks are left out and returned, for the index builder to make after the
// open.
std::vector<std::string> AddMissingIndexes(SqlDb& db, const char* path) {
    std::vector<const char*> missing;
    std::vector<std::string> later;
    const bool large = RowsOf(db, "Appt") + RowsOf(db, "Task") > g_rowsForIndexesAfterOpen;
    for (const char* index : Schema::kAddMissingIndexes) {
        if (IndexExists(db, IndexNameOf(index)))
            continue;
        if (large && IsItemIdIndex(index))
            later.emplace_back(index);
        else
            missing.push_back(index);
    }
    for (const char* index : Schema::kTaskDayIndexes)
        if (!IndexExists(db, IndexNameOf(index)))
            missing.push_back(index);
    for (const char* index : Schema::kPersonListIndexes)
        if (!IndexExists(db, IndexNameOf(index)))
            missing.push_back(index);
    if (missing.empty())
        return later;
    CString text;
    text.Format("Preparing %s for this version of Pelmora...", FileNameOf(path));
    BusyNotice notice(text);
    // The sorts that build the indexes run on worker threads: the sorter holds as much as the
    // connection's cache (still the library's small default here), so a large table's keys are
    // sorted in pieces, side by side, and merged.
    db.ExecDml("pragma threads = 4");
    {
        StatementProgress progress(db);
        const long long total = static_cast<long long>(missing.size());
        for (long long done = 0; done < total; ++done) {
            progress.SetDone(done, total);
            db.ExecDml(missing[static_cast<size_t>(done)]);
        }
        progress.SetDone(total, total);
    }
    db.ExecDml("pragma threads = 0");
    return later;
}

bool SameFile(const char* a, const char* b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

} // namespace

void SetPasswordBuffer(char (&buffer)[CDbDoc::kMaxPassword + 2], const char* text) {
    std::memset(buffer, 0, sizeof buffer);
    if (text)
        std::memcpy(buffer, text, strnlen(text, CDbDoc::kMaxPassword));
}

bool FileExists(const char* path) {
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

CDbDoc::CDbDoc() {
    CDateTime now = CDateTime::GetCurrentTime();
    m_currentDate = CDateTime(now.GetYear(), now.GetMonth(), now.GetDay());
}

CDbDoc::~CDbDoc() = default;

FileFilter CDbDoc::GetFileFilter() const {
    return {{"Pelmora Files (*.pgr)", "*.pgr"}, {"All Files (*.*)", "*.*"}};
}

const char* CDbDoc::GetDefaultExt() const {
    return "pgr";
}

void CDbDoc::OpenMainDb(const char* path, const char* password) {
    g_db.Close();
    OpenKeyed(g_db, path, password);
    TuneMainDb();
}

void CDbDoc::TuneMainDb() {
    // A keyed page is decrypted each time it is read into the cache: with the default cache of about
    // 2 MB, listing the persons of a large address book by name reads the table's pages again and
    // again. The cache grows only with the pages actually read.
    g_db.ExecDml("pragma cache_size = -32768");
}

void CDbDoc::SetRowsForIndexesAfterOpenForTesting(long long rows) {
    g_rowsForIndexesAfterOpen = rows;
}

void CDbDoc::StopIndexBuild() {
    m_indexBuilder.Stop();
}

void CDbDoc::FinishIndexBuild() {
    if (!m_indexBuilder.Finish() || !g_db.IsOpen())
        return;
    // A statement that runs statements of its own (the export) fails on a schema another connection
    // changed; a plain read has the document's connection read the new one first.
    try {
        g_db.ExecScalar("select count(*) from sqlite_master");
    } catch (const SqlException&) {
    }
}

bool CDbDoc::OnOpenDocument(const char* path) {
    // The open below waits for no index of the previous document.
    StopIndexBuild();
    m_lastOpenFailure = OpenFailure::None;
    m_lastFailedPath = path ? path : "";
    if (!path || !FileExists(path)) {
        m_lastOpenFailure = OpenFailure::Unreadable;
        return false;
    }
    SqlDb probe;
    bool switching = false;
    try {
        OpenKeyed(probe, path, g_typedPassword);
        // The indexes the open may make are sorted through files in memory where the system has a
        // private place for them. Set before the transaction, as the pragma must be.
        probe.SortThroughMemoryFiles();
        // The write lock from the start, waited for as long as any statement waits: a read lock
        // raised to a write lock later fails at once while another connection writes. Held to the
        // commit, it also keeps every password change and every commit that writes the document
        // away while their leftovers are removed.
        probe.ExecDml("begin immediate");
        SqlTable globals = probe.GetTable("select Version, C, S from Globals limit 1");
        globals.SetRow(0);
        int version = globals.GetIntField(0, 0);
        CDateTime created;
        created.ParseDateTime(globals.GetStringField(1, ""));
        CDateTime saved;
        saved.ParseDateTime(globals.GetStringField(2, ""));
        RemoveDocumentLeftovers(path);
        probe.ExecDml("update Globals set S = CURRENT_TIMESTAMP");
        std::vector<std::string> indexesAfterOpen = AddMissingIndexes(probe, path);
        probe.ExecDml("commit");
        probe.SortInMemory();

        // The checked connection becomes the document's: keying a second one would derive the key
        // from the password again, the largest fixed cost of opening.
        switching = true;
        CString openedPath(path);
        g_dbPath = openedPath;
        g_db.Close();
        g_db.Swap(probe);
        TuneMainDb();
        SetPasswordBuffer(g_openPassword, g_typedPassword);
        SetPasswordBuffer(g_typedPassword, "");
        m_schemaVersion = version;
        m_created = created;
        m_saved = saved;
        SetPathName(openedPath);
        m_isOpen = true;
        if (!indexesAfterOpen.empty())
            m_indexBuilder.Start(openedPath.c_str(), g_openPassword, std::move(indexesAfterOpen));
        return true;
    } catch (const SqlException& exception) {
        probe.Close();
        m_lastOpenFailure = FailureOfOpen(exception, path);
        // The previous document was closed on the way to the new one: none is open now.
        if (switching) {
            g_db.Close();
            m_isOpen = false;
        }
        return false;
    }
}

bool CDbDoc::OnFileOpen(bool& error) {
    error = false;
    CreateDbRequest request;
    request.createMode = false;
    if (!GetPrompt().RunCreateDbDialog(request))
        return false;
    SetPasswordBuffer(g_typedPassword, request.password);
    if (!OnOpenDocument(request.path)) {
        error = true;
        return false;
    }
    return true;
}

bool CDbDoc::OnFileSaveAs(bool& error) {
    return SaveCopyAs(error);
}

bool CDbDoc::OnFileNew(bool& error) {
    error = false;
    CreateDbRequest request;
    request.createMode = true;
    if (!GetPrompt().RunCreateDbDialog(request))
        return false;
    SetPasswordBuffer(g_typedPassword, request.password);
    return CreateDocument(request.path, error);
}

bool CDbDoc::CreateDocument(const char* path, bool& error) {
    StopIndexBuild();
    error = false;
    CString finalPath(path);
    if (finalPath.Right(4) != ".pgr")
        finalPath += ".pgr";

    if (FileExists(finalPath)) {
        CString question;
        question.Format("%s already exists. Do you want to overwrite it?", finalPath.c_str());
        if (MessageBoxA(nullptr, question, "File Exists", MB_YESNO | MB_ICONINFORMATION) != IDYES)
            return false;
        // Overwriting the open document's own file: its connection would go on writing into the
        // deleted file, so that document is closed with it.
        if (m_isOpen && SameFile(finalPath, g_dbPath)) {
            g_db.Close();
            m_isOpen = false;
        }
        DeleteFileA(finalPath);
    }

    SqlDb db;
    bool switching = false;
    try {
        OpenKeyed(db, finalPath, g_typedPassword);
        db.ExecDml("begin exclusive");
        for (const Schema::Statement& statement : Schema::CreateStatements())
            db.ExecDml(statement.sql);
        m_schemaVersion = Schema::kVersion;
        m_created = CDateTime::GetCurrentTime();
        m_saved = m_created;
        SqlBuffer insertGlobals;
        insertGlobals.Format(Schema::kInsertGlobals, Schema::kVersion);
        db.ExecDml(insertGlobals);
        db.ExecDml("commit");
        db.Close();

        switching = true;
        g_dbPath = finalPath;
        OpenMainDb(finalPath, g_typedPassword);
        SetPasswordBuffer(g_openPassword, g_typedPassword);
        SetPasswordBuffer(g_typedPassword, "");
        SetPathName(finalPath);
        m_isOpen = true;
        return true;
    } catch (const SqlException& exception) {
        if (db.IsOpen()) {
            try {
                db.ExecDml("rollback");
            } catch (const SqlException&) {
            }
            db.Close();
        }
        if (switching) {
            g_db.Close();
            m_isOpen = false;
        }
        DeleteDatabaseFile(finalPath);
        MessageBoxA(nullptr, exception.errorMessage(), "Error Creating Database", MB_OK);
        error = true;
        return false;
    }
}

bool CDbDoc::SaveCopyAs(bool& error) {
    error = false;
    FileDialogRequest request;
    request.fileName = GetPathName();
    request.defaultExt = GetDefaultExt();
    request.filters = GetFileFilter();
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    if (!GetPrompt().GetSaveFileName(request))
        return false;
    if (!m_isOpen) {
        error = true;
        return false;
    }

    // The copy is made of the closed file: no index may be under way in it.
    FinishIndexBuild();
    g_db.Close();
    bool copied = CopyFileA(g_dbPath, request.fileName, false);
    if (copied) {
        g_dbPath = request.fileName;
        SetPathName(request.fileName);
    }
    try {
        OpenMainDb(g_dbPath, g_openPassword);
    } catch (const SqlException&) {
        m_isOpen = false;
        error = true;
        return false;
    }
    error = !copied;
    return copied;
}

bool CDbDoc::ChangePassword(const char* newPassword) {
    if (!m_isOpen || !g_db.IsOpen())
        return false;
    char newKey[kMaxPassword + 2];
    SetPasswordBuffer(newKey, newPassword);
    if (std::strcmp(newKey, g_openPassword) == 0)
        return true;
    CString text;
    text.Format("Changing the password of %s...", FileNameOf(g_dbPath));
    BusyNotice notice(text);
    // Every change goes through an exported copy: SQLCipher cannot encrypt a plain file or decrypt an
    // encrypted one in place, and its rekey between two keys runs no statement, so nothing could tell
    // how far it has come; it also journals the whole file, where the copy is written once.
    CString failure;
    return ReplaceWithExport(newKey, failure);
}

bool CDbDoc::ReplaceWithExport(const char* newKey, CString& failure) {
    failure.Empty();
    // The copy takes the indexes the open left to the builder along.
    FinishIndexBuild();
    // A document reached through a symbolic link is changed in the linked file; the link stays.
    const CString realPath = RealPathOf(g_dbPath);
    const CString folder = ChangeFolderOf(realPath);
    const CString copyPath = ChangeCopyIn(folder);
    const bool rekeying = std::strcmp(newKey, g_openPassword) != 0;
    bool attached = false;
    // The change folder is this change's once the document's lock is held; until then it may be
    // another instance's.
    bool folderIsOurs = false;
    // Back to the document with the password it has now: the old one, unless an exception came out
    // of the replacement after its rename. The change folder goes while the lock is still held, so
    // a change another instance starts next never loses its own. Closing the connection also ends a
    // transaction the caller had left open.
    auto giveUp = [&]() {
        if (attached) {
            try {
                g_db.ExecDml("DETACH DATABASE rekeyed");
            } catch (const SqlException&) {
            }
        }
        if (folderIsOurs)
            RemoveChangeFolder(folder);
        g_db.Close();
        if (!OpensWith(g_dbPath, g_openPassword) && OpensWith(g_dbPath, newKey))
            SetPasswordBuffer(g_openPassword, newKey);
        try {
            OpenMainDb(g_dbPath, g_openPassword);
        } catch (const SqlException&) {
        }
        return false;
    };
    auto fileFailed = [&](int error) {
        failure = FileErrorText(error);
        return giveUp();
    };

    try {
        // From here until the copy has taken the document's name every other connection waits: a
        // write it committed in between would go into the old file and be lost. The lock is kept
        // by the connection until it is closed.
        if (!FileStep("lock", realPath))
            return fileFailed(EIO);
        g_db.ExecDml("PRAGMA main.locking_mode=EXCLUSIVE");
        g_db.ExecDml("begin exclusive");
        g_db.ExecDml("commit");
        folderIsOurs = true;

        // During a change to no password the copy holds the whole document in plain text: it is
        // written in a folder only its owner can enter, so it may take the document's mode and owner
        // before the rename and still be read by no one else should the change stop.
        if (!RemoveChangeFolder(folder) || !CreateChangeFolder(folder) || !CreatePrivateFile(copyPath))
            return fileFailed(GetLastFileError());
        // The copy's temporary data goes through files in memory where the system has a private
        // place for them. The connection opened afterwards has the default again.
        g_db.SortThroughMemoryFiles();
        SqlBuffer attach;
        attach.Format("ATTACH DATABASE %Q AS rekeyed KEY %Q", copyPath.c_str(), newKey);
        g_db.ExecDml(attach);
        attached = true;
        if (!FileStep("export", copyPath))
            return fileFailed(EIO);
        {
            StatementProgress progress(g_db);
            g_db.ExecDml("SELECT sqlcipher_export('rekeyed')");
        }
        // The export copies the schema and the rows but not the header's version fields.
        SqlBuffer versions;
        g_db.ExecDml(
            versions.Format("pragma rekeyed.user_version = %d", g_db.ExecScalar("pragma main.user_version")));
        g_db.ExecDml(versions.Format("pragma rekeyed.application_id = %d",
                                     g_db.ExecScalar("pragma main.application_id")));
        g_db.ExecDml("DETACH DATABASE rekeyed");
        attached = false;

        // The copy must read with the new password (and, when that differs, not with the old one)
        // before it may take the document's place. It takes over the document's owner and
        // permission bits first: the document's name never holds the file with other ones.
        if (!FileStep("verify", copyPath) || !OpensWith(copyPath, newKey) ||
            (rekeying && OpensWith(copyPath, g_openPassword)))
            return fileFailed(EIO);
        FileAccess access;
        if (!GetFileAccess(realPath, access) || !SetFileOwner(copyPath, access) ||
            !SetFileMode(copyPath, access))
            return fileFailed(GetLastFileError());
        // One rename: the document's name holds the whole old or the whole new file at every moment.
        if (!ReplaceFileA(realPath, copyPath, nullptr))
            return fileFailed(GetLastFileError());
        RemoveChangeFolder(folder);
    } catch (const SqlException& exception) {
        // A stop the user asked for is no failure to tell of.
        if (!CancelRequested())
            failure = WriteFailureText(exception);
        return giveUp();
    } catch (...) {
        // Not the change's own failure (out of memory, say): the same way back, then it goes on up.
        giveUp();
        throw;
    }

    g_db.Close();
    SetPasswordBuffer(g_openPassword, newKey);
    try {
        OpenMainDb(g_dbPath, g_openPassword);
    } catch (const SqlException& exception) {
        failure = WriteFailureText(exception);
        m_isOpen = false;
        return false;
    }
    return true;
}

bool CDbDoc::Compact() {
    m_lastCompactFailure.Empty();
    if (!m_isOpen || !g_db.IsOpen()) {
        m_lastCompactFailure = "No document is open.";
        return false;
    }
    CString text;
    text.Format("Compacting %s...", FileNameOf(g_dbPath));
    // Stopped, the copy is dropped and the document stays as it was.
    BusyNotice notice(text, true);
    // The document is exported with its own password into a new file that then takes its place, as
    // a password change does: the copy holds no free pages, and its whole writing runs statements,
    // so the window shows progress and the user may stop it to the end. A vacuum instead copies its
    // result back into the file page by page without a statement, which nothing could show or stop.
    char key[kMaxPassword + 2];
    SetPasswordBuffer(key, g_openPassword);
    return ReplaceWithExport(key, m_lastCompactFailure);
}

bool CDbDoc::Backup(const char* destination) {
    // Copying the open file onto itself would swap the file under the open connection.
    if (!destination || SameFile(g_dbPath, destination))
        return false;
    FinishIndexBuild();
    try {
        g_db.ExecDml("begin exclusive");
        bool copied = CopyFileA(g_dbPath, destination, false);
        g_db.ExecDml("commit");
        return copied;
    } catch (const SqlException&) {
        try {
            g_db.ExecDml("rollback");
        } catch (const SqlException&) {
        }
        return false;
    }
}
