/*
 * Tests the document's save-copy, backup and compact operations on real database files in a
 * temporary folder, through the global connection g_db and document g_doc. Each test starts from a
 * closed connection and empty password buffers, creates a document holding one person row, and
 * checks results by reopening files on a separate connection with a given key. Compact tests
 * compare the whole readable contents or the raw bytes before and after, count leftover files, and
 * force failure paths with step faults, a small disk and a cancelling progress stepper. A scripted
 * prompt answers file dialogs and counts wait cursors, so tests can check they are balanced.
 */
#include "data/DbDoc.h"
#include "data/SqlBuffer.h"
#include "data/SqlDb.h"
#include "data/SqlException.h"
#include "platform/core/FileOps.h"
#include "tests/support/FileStepFault.h"
#include "tests/support/ProgressRecorder.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Opens the file on a fresh connection, applies the key only when it is non-empty, and counts
// persons; any database error, such as a wrong or missing key, gives -1, so tests can assert that
// a file does not open.
int PersonsIn(const std::string& path, const char* key) {
    try {
        SqlDb db;
        db.Open(path.c_str());
        if (*key)
            db.Key(key, static_cast<int>(std::strlen(key)));
        return db.ExecScalar("select count(*) from Person");
    } catch (const SqlException&) {
        return -1;
    }
}

// Everything a document holds, read through the open connection: its catalogue (tables, indexes,
// triggers), every row of every table in stored order, and the version fields of its header.
std::string ContentsOfTheDocument() {
    std::string contents;
    std::vector<std::string> tables;
    SqlQuery catalogue =
        g_db.ExecQuery("select type, name, tbl_name, sql from sqlite_master order by type, name");
    for (; !catalogue.Eof(); catalogue.NextRow()) {
        contents += std::string(catalogue.GetStringField(0)) + " " + catalogue.GetStringField(1) + " " +
                    catalogue.GetStringField(2) + " " + catalogue.GetStringField(3) + "\n";
        if (std::string(catalogue.GetStringField(0)) == "table")
            tables.push_back(catalogue.GetStringField(1));
    }
    for (const std::string& table : tables) {
        SqlBuffer sql;
        SqlQuery rows =
            g_db.ExecQuery(sql.Format("select rowid, * from \"%w\" order by rowid", table.c_str()));
        for (; !rows.Eof(); rows.NextRow()) {
            contents += table + ":";
            for (int field = 0; field < rows.NumFields(); ++field)
                contents += std::string(" ") + rows.GetStringField(field, "<null>");
            contents += "\n";
        }
    }
    // user_version sits in the header and no table shows it, so it is read on its own.
    contents += "user_version " + std::to_string(g_db.ExecScalar("pragma user_version")) + "\n";
    return contents;
}

// The whole file as raw bytes, for byte-for-byte comparison after a failed compact.
std::string BytesOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class DocFileTest : public ::testing::Test {
protected:
    // Closes any connection an earlier test left open and clears both password buffers, since
    // these globals are shared by every test.
    void SetUp() override {
        g_db.Close();
        SetPasswordBuffer(g_openPassword, "");
        SetPasswordBuffer(g_typedPassword, "");
    }
    void TearDown() override { g_db.Close(); }

    // The typed password becomes the new document's key; the document is created at path and left
    // open on g_db with one person row, which later counts build on.
    void CreateOpen(const char* password) {
        SetPasswordBuffer(g_typedPassword, password);
        bool error = false;
        ASSERT_TRUE(g_doc.CreateDocument(path.c_str(), error));
        g_db.ExecDml("insert into Person(ID, LName) values('P1', 'Smith')");
    }

    TempDir dir;
    // Initialised from dir, so dir must be declared before it; members initialise in declaration
    // order.
    std::string path = dir.File("Plans.pgr");
    ScriptedPrompt prompt;
};

// Checks the one save dialog offered (current path as file name, pgr extension, overwrite prompt,
// two filters) and that the document then works on the copy: a new row lands in the copy only, and
// both files open with the same key.
TEST_F(DocFileTest, SaveCopyAsWorksOnTheCopyAfterwards) {
    CreateOpen("key");
    std::string copy = dir.File("Copy.pgr");
    prompt.AnswerFileDialog(copy.c_str());
    bool error = true;
    ASSERT_TRUE(g_doc.SaveCopyAs(error));
    EXPECT_FALSE(error);

    ASSERT_EQ(prompt.Calls().size(), 1u);
    const FileDialogRequest& request = prompt.Calls()[0].fileDialog;
    EXPECT_EQ(prompt.Calls()[0].kind, ScriptedPrompt::Kind::SaveFileDialog);
    EXPECT_EQ(request.fileName, CString(path));
    EXPECT_EQ(request.defaultExt, CString("pgr"));
    EXPECT_EQ(request.flags, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    ASSERT_EQ(request.filters.size(), 2u);
    EXPECT_EQ(request.filters[0].first, CString("Pelmora Files (*.pgr)"));
    EXPECT_EQ(request.filters[0].second, CString("*.pgr"));
    EXPECT_EQ(request.filters[1].first, CString("All Files (*.*)"));

    EXPECT_EQ(g_doc.GetTitle(), CString(copy));
    EXPECT_EQ(g_dbPath, CString(copy));
    g_db.ExecDml("insert into Person(ID, LName) values('P2', 'Jones')");
    EXPECT_EQ(PersonsIn(copy, "key"), 2);
    EXPECT_EQ(PersonsIn(path, "key"), 1);
}

// A copy into a missing folder fails with error set, and the document stays on the original, which
// still takes writes.
TEST_F(DocFileTest, SaveCopyAsFailureStaysOnTheOriginal) {
    CreateOpen("");
    prompt.AnswerFileDialog(dir.File("missing/Copy.pgr").c_str());
    bool error = false;
    EXPECT_FALSE(g_doc.SaveCopyAs(error));
    EXPECT_TRUE(error);
    EXPECT_EQ(g_dbPath, CString(path));
    EXPECT_STREQ(g_doc.GetPathName(), path.c_str());
    g_db.ExecDml("insert into Person(ID, LName) values('P2', 'Jones')");
    EXPECT_EQ(PersonsIn(path, ""), 2);
}

// Cancelling the dialog is not an error: the call returns false with error cleared, and the data
// is untouched.
TEST_F(DocFileTest, SaveCopyAsCancelled) {
    CreateOpen("");
    prompt.CancelFileDialog();
    bool error = true;
    EXPECT_FALSE(g_doc.OnFileSaveAs(error));
    EXPECT_FALSE(error);
    EXPECT_EQ(g_db.ExecScalar("select count(*) from Person"), 1);
}

// The backup opens only with the document's key (-1 without it), and later writes reach the
// document but not the backup.
TEST_F(DocFileTest, BackupLeavesTwoValidFiles) {
    CreateOpen("secret");
    std::string backup = dir.File("Backup.pgr");
    ASSERT_TRUE(g_doc.Backup(backup.c_str()));
    EXPECT_EQ(PersonsIn(backup, "secret"), 1);
    EXPECT_EQ(PersonsIn(backup, ""), -1);
    // The transaction was committed: the document is writable again and the backup stays as taken.
    g_db.ExecDml("insert into Person(ID, LName) values('P2', 'Jones')");
    EXPECT_EQ(PersonsIn(path, "secret"), 2);
    EXPECT_EQ(PersonsIn(backup, "secret"), 1);
    EXPECT_EQ(g_dbPath, CString(path));
}

// A backup into a missing folder or onto the document's own path fails, and the document still
// takes writes afterwards.
TEST_F(DocFileTest, BackupFailures) {
    CreateOpen("");
    EXPECT_FALSE(g_doc.Backup(dir.File("missing/Backup.pgr").c_str()));
    EXPECT_FALSE(g_doc.Backup(path.c_str()));
    g_db.ExecDml("insert into Person(ID, LName) values('P2', 'Jones')");
    EXPECT_EQ(PersonsIn(path, ""), 2);
}

// Another connection holding an exclusive transaction makes the backup fail once the busy wait
// runs out, with no file left behind; after its commit the backup succeeds and holds that
// connection's row too.
TEST_F(DocFileTest, BackupIsRefusedWhileAnotherConnectionWrites) {
    CreateOpen("");
    SqlDb writer;
    writer.Open(path.c_str());
    writer.ExecDml("begin exclusive");
    writer.ExecDml("insert into Person(ID, LName) values('P2', 'Jones')");
    // A 50 ms timeout keeps the refused attempt quick; the default is restored before the retry.
    g_db.SetBusyTimeout(50);
    EXPECT_FALSE(g_doc.Backup(dir.File("Backup.pgr").c_str()));
    g_db.SetBusyTimeout(SqlDb::kDefaultBusyTimeoutMs);
    writer.ExecDml("commit");
    EXPECT_FALSE(fs::exists(dir.File("Backup.pgr")));
    ASSERT_TRUE(g_doc.Backup(dir.File("Backup.pgr").c_str()));
    EXPECT_EQ(PersonsIn(dir.File("Backup.pgr"), ""), 2);
}

// 1000 rows of 500 bytes each are deleted, so the compacted file must be under a quarter of its
// size; the original person remains and one balanced wait cursor is shown.
TEST_F(DocFileTest, CompactShrinksAfterDeletes) {
    CreateOpen("");
    g_db.ExecDml("begin exclusive");
    for (int i = 0; i < 1000; ++i) {
        SqlBuffer sql;
        sql.Format("insert into Person(ID, Notes) values('X%d', '%s')", i, std::string(500, 'n').c_str());
        g_db.ExecDml(sql);
    }
    g_db.ExecDml("commit");
    g_db.ExecDml("delete from Person where ID like 'X%'");
    auto before = fs::file_size(path);
    ASSERT_TRUE(g_doc.Compact());
    EXPECT_LT(fs::file_size(path), before / 4);
    EXPECT_EQ(g_db.ExecScalar("select count(*) from Person"), 1);
    EXPECT_EQ(prompt.WaitCursorsShown(), 1);
    EXPECT_EQ(prompt.WaitCursorDepth(), 0);
}

TEST_F(DocFileTest, CompactTellsOfItselfInTheMainWindow) {
    CreateOpen("key");
    g_db.ExecDml("begin exclusive");
    for (int i = 0; i < 3000; ++i) {
        SqlBuffer sql;
        sql.Format("insert into Person(ID, Notes) values('X%d', 'note %d')", i, i);
        g_db.ExecDml(sql);
    }
    g_db.ExecDml("commit");
    ProgressRecorder progress;
    ASSERT_TRUE(g_doc.Compact());
    EXPECT_EQ(progress.texts, (std::vector<std::string>{"Compacting Plans.pgr...", "<cleared>"}));
    // Steps while the vacuum runs, each of which lets the window repaint.
    EXPECT_FALSE(progress.steps.empty());
    // The copy the vacuum made went to a file; afterwards the connection is as it was.
    EXPECT_EQ(g_db.ExecScalar("pragma temp_store"), 0);
    // 3000 inserted rows plus the one made by CreateOpen.
    EXPECT_EQ(g_db.ExecScalar("select count(*) from Person"), 3001);
}

TEST_F(DocFileTest, CompactStoppedByTheUserLeavesTheDocumentAsItWas) {
    CreateOpen("key");
    g_db.ExecDml("begin exclusive");
    for (int i = 0; i < 3000; ++i) {
        SqlBuffer sql;
        sql.Format("insert into Person(ID, Notes) values('X%d', '%s')", i, std::string(200, 'n').c_str());
        g_db.ExecDml(sql);
    }
    g_db.ExecDml("commit");
    // Half the rows go; the vacuum has the other half to copy when it is stopped.
    g_db.ExecDml("delete from Person where ID like 'X%' and rowid % 2 = 0");
    const int rows = g_db.ExecScalar("select count(*) from Person");
    const auto before = fs::file_size(path);
    bool offered = false;
    // Records whether a cancel offer was switched on at any point during the compact.
    SetCancelOffer([&offered](bool on) { offered = offered || on; });
    ProgressRecorder progress;
    // Every progress step asks to cancel, so the very first step already requests the stop.
    SetProgressStepper([](long long, long long) { RequestCancel(); });
    EXPECT_FALSE(g_doc.Compact());
    // Clears the hook so later tests do not see it.
    SetCancelOffer(nullptr);
    EXPECT_TRUE(offered);
    // A stop the user asked for is not told of as a failure.
    EXPECT_TRUE(g_doc.GetLastCompactFailure().IsEmpty());
    // Unchanged size and row count show that nothing of the stopped vacuum reached the file.
    EXPECT_EQ(fs::file_size(path), before);
    EXPECT_EQ(g_db.ExecScalar("select count(*) from Person"), rows);
    // No transaction is left open: the document takes the next write.
    g_db.ExecDml("begin");
    g_db.ExecDml("commit");
    EXPECT_EQ(prompt.WaitCursorDepth(), 0);
}

// Compact refuses to run inside an open transaction and leaves a failure text.
TEST_F(DocFileTest, CompactFailsInsideATransaction) {
    CreateOpen("");
    g_db.ExecDml("begin");
    EXPECT_FALSE(g_doc.Compact());
    EXPECT_FALSE(g_doc.GetLastCompactFailure().IsEmpty());
    // The failed vacuum rolled the open transaction back.
    g_db.ExecDml("begin");
    g_db.ExecDml("commit");
    EXPECT_EQ(prompt.WaitCursorDepth(), 0);
}

// A compacted document is the same document under the same password and with the same access:
// every table's rows, its indexes and triggers, the version fields; only its free space is gone.
TEST_F(DocFileTest, CompactKeepsTheSameDocument) {
    // Each password gets its own file name, so the second run does not meet the first run's file.
    int run = 0;
    for (const char* password : {"", "key"}) {
        SCOPED_TRACE(password);
        path = dir.File("Same" + std::to_string(++run) + ".pgr");
        CreateOpen(password);
        g_db.ExecDml("begin exclusive");
        for (int i = 0; i < 2000; ++i) {
            SqlBuffer sql;
            g_db.ExecDml(sql.Format("insert into Person(ID, LName, Notes) values('X%d', 'Name %d', '%s')", i,
                                    i, std::string(300, 'n').c_str()));
            g_db.ExecDml(
                sql.Format("insert into PersonPhGroup(PersonID, PhGroupID) values('X%d', 'G%d')", i, i % 7));
        }
        g_db.ExecDml("commit");
        // Deleting every third person leaves free space for the compact to drop, so the size must
        // fall.
        g_db.ExecDml("delete from Person where rowid % 3 = 0");
        // A non-zero user_version shows that the header field survives the compact.
        g_db.ExecDml("pragma user_version = 7");
        // 0640 lets the test check that the compacted file keeps the document's mode bits.
        ASSERT_EQ(chmod(path.c_str(), 0640), 0);
        const std::string before = ContentsOfTheDocument();
        const auto sizeBefore = fs::file_size(path);

        ASSERT_TRUE(g_doc.Compact());
        EXPECT_TRUE(g_doc.GetLastCompactFailure().IsEmpty());
        EXPECT_LT(fs::file_size(path), sizeBefore);
        EXPECT_EQ(ContentsOfTheDocument(), before);
        EXPECT_STREQ(g_db.GetTable("pragma integrity_check").GetStringField(0), "ok");
        EXPECT_STREQ(g_openPassword, password);
        EXPECT_EQ(PersonsIn(path, password), g_db.ExecScalar("select count(*) from Person"));
        // A wrong key must fail to open: no key for a keyed document, and some other key for an
        // unkeyed one.
        EXPECT_EQ(PersonsIn(path, *password ? "" : "other"), -1);
        struct stat info {};
        stat(path.c_str(), &info);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        // Nothing but the documents is left in the folder.
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().extension(), ".pgr") << entry.path();
        // Closed so the next run's CreateOpen starts from no open document.
        g_db.Close();
    }
}

// Compact replaces the file in steps; a failure at any of them leaves the document byte for byte as
// it was, nothing beside it, the connection usable, and tells why.
TEST_F(DocFileTest, CompactFailingAtAnyStepLeavesTheDocumentAsItWas) {
    CreateOpen("key");
    g_db.ExecDml("delete from Person");
    size_t steps = 0;
    {
        // A counting-only fault records every file step of one successful compact, which gives the
        // number of steps to fail at.
        const FileStepFault counting;
        ASSERT_TRUE(g_doc.Compact());
        steps = counting.Steps().size();
    }
    ASSERT_GT(steps, 0u);
    for (size_t at = 0; at < steps; ++at) {
        SCOPED_TRACE(at);
        // A fresh insert and delete gives each round a changed document to compact.
        g_db.ExecDml("insert into Person(ID, LName) values('P1', 'Smith')");
        g_db.ExecDml("delete from Person");
        const std::string before = BytesOf(path);
        bool compacted = true;
        {
            // Makes the step numbered at fail; the fault ends with the block, before the checks
            // run.
            const FileStepFault fault(FileStepFault::Action::Fail, at);
            compacted = g_doc.Compact();
        }
        // A step after the replacement has nothing to undo: the compact went through.
        if (compacted)
            continue;
        EXPECT_FALSE(g_doc.GetLastCompactFailure().IsEmpty());
        EXPECT_EQ(BytesOf(path), before);
        // Exactly one entry, the document, with no temporary or backup file beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
        EXPECT_EQ(g_db.ExecScalar("select count(*) from Person"), 0);
        EXPECT_EQ(prompt.WaitCursorDepth(), 0);
    }
}

// A vacuum that meets a full disk fails, says why, and leaves the document as it was.
TEST_F(DocFileTest, CompactOnAFullDiskSaysTheDiskIsFull) {
    // Runs on a 1 MiB file system; the lambda's return value names the check that failed, 0
    // meaning all passed, and kNoSmallDisk means no such file system could be made.
    const int result = RunOnSmallDisk(1024 * 1024, [&](const std::string& folder) {
        path = folder + "/Plans.pgr";
        CreateOpen("key");
        g_db.ExecDml("insert into Person(ID, Notes) values('P2', 'kept')");
        // A full disk leaves the vacuum no room for its copy.
        FillDisk(folder);
        if (g_doc.Compact())
            return 1;
        if (g_doc.GetLastCompactFailure() != "The disk is full.")
            return 2;
        // Both rows, the created one and P2, must still be there after the failed compact.
        return g_db.ExecScalar("select count(*) from Person") == 2 ? 0 : 3;
    });
    if (result == kNoSmallDisk)
        GTEST_SKIP() << "no small file system can be mounted here";
    EXPECT_EQ(result, 0);
}

} // namespace
