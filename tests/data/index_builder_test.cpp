#include "data/DbDoc.h"
#include "data/SqlDb.h"
#include "data/SqlTable.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const char* const kLookupIndexes =
    "('PrsnIdIdx', 'ApptIdIdx', 'TaskIdIdx', 'PrsnGrpGrpIdx', 'PrsnGrpPrsnIdx')";

// A document as an older version left it: without the ID, membership, day and list indexes the program
// adds, with enough rows that making an index takes a while.
class IndexBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_db.Close();
        SetPasswordBuffer(g_typedPassword, "key");
        bool error = false;
        ASSERT_TRUE(g_doc.CreateDocument(dir.File("Older").c_str(), error));
        g_doc.StopIndexBuild();
        g_db.Close();
        path = dir.File("Older.pgr");
        SqlDb db;
        db.Open(path.c_str());
        db.Key("key", 3);
        for (const char* index :
             {"PrsnGrpPrsnIdx", "PrsnGrpGrpIdx", "PrsnIdIdx", "ApptIdIdx", "TaskIdIdx", "TaskOpenIdx",
              "TaskDoneIdx", "TaskOddIdx", "PrsnListNmIdx", "PrsnListCoIdx"})
            db.ExecDml((std::string("drop index if exists ") + index).c_str());
        db.ExecDml("begin");
        db.ExecDml("with recursive n(i) as (select 1 union all select i + 1 from n where i < 60000) "
                   "insert into Task(ID, DateDue, DateDone, Priority, Desc, RecrDtID) select 'T' || i || "
                   "hex(randomblob(16)), '2006-03-15 00:00:00', '', 1, 'task ' || i, '' from n");
        db.ExecDml("insert into Person(ID, LName, FName) select 'P' || ID, 'Name', 'First' from Task "
                   "where rowid % 4 = 0");
        db.ExecDml("insert into PersonPhGroup select ID, '04E27641-0068-11da-BBFB-9C5F0D33683A' from Person");
        db.ExecDml("commit");
        // Every document of these tests counts as large.
        CDbDoc::SetRowsForIndexesAfterOpenForTesting(0);
    }
    void TearDown() override {
        g_doc.StopIndexBuild();
        g_db.Close();
        CDbDoc::SetRowsForIndexesAfterOpenForTesting(50000);
    }

    bool Open() {
        SetPasswordBuffer(g_typedPassword, "key");
        return g_doc.OnOpenDocument(path.c_str());
    }

    // Closes the document and takes the ID and membership indexes out again.
    void DropIdIndexes() {
        g_db.Close();
        SqlDb db;
        db.Open(path.c_str());
        db.Key("key", 3);
        for (const char* index : {"PrsnGrpPrsnIdx", "PrsnGrpGrpIdx", "PrsnIdIdx", "ApptIdIdx", "TaskIdIdx"})
            db.ExecDml((std::string("drop index if exists ") + index).c_str());
    }

    static int Count(const char* sql) { return g_db.ExecScalar(sql); }
    static int LookupIndexes() {
        return Count((std::string("select count(*) from sqlite_master where type = 'index' and name in ") +
                      kLookupIndexes)
                         .c_str());
    }
    static std::string Integrity() { return g_db.GetTable("pragma integrity_check").GetStringField(0); }

    TempDir dir;
    ScriptedPrompt prompt;
    std::string path;
};

TEST_F(IndexBuilderTest, TheOpenLeavesTheItemIdIndexesToTheBuilderWhileTheUserGoesOn) {
    ASSERT_TRUE(Open());
    // What the first screen reads through is there when the open returns.
    EXPECT_EQ(Count("select count(*) from sqlite_master where name in ('TaskOpenIdx', 'TaskDoneIdx', "
                    "'TaskOddIdx', 'PrsnListNmIdx', 'PrsnListCoIdx', 'PrsnIdIdx', 'PrsnGrpGrpIdx', "
                    "'PrsnGrpPrsnIdx')"),
              8);
    // The user's reads and writes go on while the builder works; a write waits for its lock.
    std::vector<CTask> today;
    EXPECT_TRUE(g_doc.GetTasksForDay("2006-03-15 00:00:00", today));
    CTask task;
    task.m_Desc = "written during the build";
    EXPECT_TRUE(g_doc.InsertTask(task));
    CTask read;
    read.m_ID = task.m_ID;
    EXPECT_TRUE(g_doc.GetTask(read));

    g_doc.FinishIndexBuild();
    EXPECT_EQ(LookupIndexes(), 5);
    EXPECT_EQ(Count("select count(*) from Task"), 60001);
    EXPECT_EQ(Integrity(), "ok");
    const auto plan = [](const char* query) {
        SqlTable table = g_db.GetTable((std::string("explain query plan ") + query).c_str());
        table.SetRow(0);
        return std::string(table.GetStringField(3));
    };
    EXPECT_NE(plan("select * from Task where ID = 'x'").find("TaskIdIdx"), std::string::npos);
    EXPECT_NE(plan("select * from Appt where ID = 'x'").find("ApptIdIdx"), std::string::npos);
}

// However far the builder has come when it is stopped (closing, opening another document) or killed,
// every index is whole or absent, no row is changed, and the next open makes what is missing.
TEST_F(IndexBuilderTest, AStopOrAKillAtAnyPointLeavesTheDocumentWhole) {
    for (int delayMs : {0, 5, 40, 150}) {
        ASSERT_TRUE(Open());
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        g_doc.StopIndexBuild();
        EXPECT_EQ(Integrity(), "ok") << delayMs;
        EXPECT_EQ(Count("select count(*) from Task"), 60000);
        EXPECT_EQ(Count("select count(*) from Person"), 15000);
        DropIdIndexes();
    }

    for (int delayMs : {20, 120, 400}) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        if (child == 0) {
            const bool opened = Open();
            const char answer = opened ? '1' : '0';
            (void)!write(ready[1], &answer, 1);
            for (;;)
                pause();
        }
        char answer = 0;
        ASSERT_EQ(read(ready[0], &answer, 1), 1);
        close(ready[0]);
        close(ready[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        ASSERT_EQ(answer, '1');

        CDbDoc::SetRowsForIndexesAfterOpenForTesting(50000000);
        ASSERT_TRUE(Open());
        CDbDoc::SetRowsForIndexesAfterOpenForTesting(0);
        EXPECT_EQ(Integrity(), "ok") << delayMs;
        EXPECT_EQ(Count("select count(*) from Task"), 60000);
        EXPECT_EQ(LookupIndexes(), 5);
        DropIdIndexes();
    }
}

// Work that copies or replaces the file waits for the builder: the copy holds every index.
TEST_F(IndexBuilderTest, CompactAndBackupTakeTheBuildersIndexesAlong) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(g_doc.Compact()) << g_doc.GetLastCompactFailure().c_str();
    EXPECT_EQ(LookupIndexes(), 5);
    EXPECT_EQ(Integrity(), "ok");

    DropIdIndexes();
    ASSERT_TRUE(Open());
    const std::string backup = dir.File("Backup.pgr");
    ASSERT_TRUE(g_doc.Backup(backup.c_str()));

    g_db.Close();
    path = backup;
    CDbDoc::SetRowsForIndexesAfterOpenForTesting(50000000);
    ASSERT_TRUE(Open());
    EXPECT_EQ(LookupIndexes(), 5);
    EXPECT_EQ(Integrity(), "ok");
}

} // namespace
