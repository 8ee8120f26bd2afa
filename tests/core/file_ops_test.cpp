/*
 * Exercises the file helpers with Windows-style names (attributes, copy, delete, replace) on real
 * files, in a fresh temporary folder for each test. Small helpers write and read whole files as
 * bytes and count folder entries, so each test can check the result and also that no leftover
 * temporary file sits beside the names it made. Errors are checked as errno values through
 * GetLastFileError, so the failing call must be the last file call before the check. Tests that
 * need a second file system build a folder under /dev/shm and skip when it shares a device with
 * the temp folder. The kill test forks, so only the child dies.
 */
#include "platform/core/FileOps.h"
#include "tests/support/FileStepFault.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Writes the text as raw bytes, replacing any earlier contents; the temporary stream is closed at
// the end of the statement, so a following Read sees the data.
void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Returns the whole file as bytes; for a file that cannot be opened nothing is streamed and the
// result is an empty string.
std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Names in the folder other than the expected ones (leftover temporary files).
int EntryCount(const fs::path& folder) {
    // Counts every entry, files and folders alike, without recursing; tests compare it with the
    // number of names they made, so any extra is a leftover.
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++count;
    return count;
}

// A folder on another file system than the temp folder, where renames across cannot happen.
class OtherFileSystemDir {
public:
    // Makes a folder only when both stat calls succeed and the st_dev values differ; otherwise
    // m_path stays empty, Available reports false and tests skip.
    OtherFileSystemDir() {
        // mkdtemp rewrites the trailing X's in place, which is why the pattern is a mutable string
        // whose data is passed.
        std::string pattern = "/dev/shm/pelmora-XXXXXX";
        struct stat shm, tmp;
        if (stat("/dev/shm", &shm) == 0 && stat(fs::temp_directory_path().c_str(), &tmp) == 0 &&
            shm.st_dev != tmp.st_dev && mkdtemp(pattern.data()))
            m_path = pattern;
    }
    // Removes the folder and all it holds; errors go into the ignored code so the destructor does
    // not throw, and nothing is removed when no folder was made.
    ~OtherFileSystemDir() {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    bool Available() const { return !m_path.empty(); }
    // Callers check Available first: with an empty m_path this would give a bare relative name.
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    fs::path m_path;
};

TEST(FileOpsTest, AttributesOfFilesFoldersAndNothing) {
    TempDir dir;
    std::string file = dir.File("a.txt");
    Write(file, "x");
    EXPECT_EQ(GetFileAttributesA(file.c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesA(dir.path().c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA(dir.File("missing").c_str()), INVALID_FILE_ATTRIBUTES);
    // The error code is read straight after the failing call, before another file call can change
    // it.
    EXPECT_EQ(GetLastFileError(), ENOENT);
}

TEST(FileOpsTest, CopyCreatesAndOverwrites) {
    TempDir dir;
    std::string source = dir.File("source.pgr");
    std::string target = dir.File("target.pgr");
    // A large body with a distinct tail, so a copy that stopped early or lost the end would not
    // compare equal.
    Write(source, std::string(200000, 'a') + "end");
    ASSERT_TRUE(CopyFileA(source.c_str(), target.c_str(), false));
    EXPECT_EQ(Read(target), Read(source));

    // The second copy writes a shorter file over the longer target; the equality check shows none
    // of the old tail was kept, and two entries show no temporary name survived.
    Write(source, "second");
    ASSERT_TRUE(CopyFileA(source.c_str(), target.c_str(), false));
    EXPECT_EQ(Read(target), "second");
    EXPECT_EQ(EntryCount(dir.path()), 2);
}

TEST(FileOpsTest, CopyKeepsTheSourceMode) {
    TempDir dir;
    std::string source = dir.File("source");
    Write(source, "x");
    // 0600 is set so that a copy made with any mode other than the source's shows up in the check.
    chmod(source.c_str(), 0600);
    ASSERT_TRUE(CopyFileA(source.c_str(), dir.File("copy").c_str(), false));
    struct stat info;
    ASSERT_EQ(stat(dir.File("copy").c_str(), &info), 0);
    // Only the permission bits are compared, since st_mode also carries the file type.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(FileOpsTest, CopyOntoItselfKeepsTheData) {
    TempDir dir;
    std::string file = dir.File("same");
    Write(file, "data");
    // Copying a file onto its own name must succeed without emptying the file first.
    EXPECT_TRUE(CopyFileA(file.c_str(), file.c_str(), false));
    EXPECT_EQ(Read(file), "data");
}

TEST(FileOpsTest, CopyFailIfExistsLeavesTargetAlone) {
    TempDir dir;
    std::string source = dir.File("source");
    std::string target = dir.File("target");
    Write(source, "new");
    Write(target, "old");
    // With the fail-if-exists flag an existing target is refused with EEXIST and keeps its bytes,
    // while a new name is still created; three entries show no temporary file was left.
    EXPECT_FALSE(CopyFileA(source.c_str(), target.c_str(), true));
    EXPECT_EQ(GetLastFileError(), EEXIST);
    EXPECT_EQ(Read(target), "old");
    EXPECT_TRUE(CopyFileA(source.c_str(), dir.File("fresh").c_str(), true));
    EXPECT_EQ(Read(dir.File("fresh")), "new");
    EXPECT_EQ(EntryCount(dir.path()), 3);
}

TEST(FileOpsTest, FailedCopiesLeaveNothingBehind) {
    TempDir dir;
    std::string source = dir.File("source");
    Write(source, "data");
    // Missing source.
    EXPECT_FALSE(CopyFileA(dir.File("missing").c_str(), dir.File("target").c_str(), false));
    EXPECT_EQ(GetLastFileError(), ENOENT);
    // A folder as source.
    EXPECT_FALSE(CopyFileA(dir.path().c_str(), dir.File("target").c_str(), false));
    EXPECT_EQ(GetLastFileError(), EISDIR);
    // A missing target folder.
    EXPECT_FALSE(CopyFileA(source.c_str(), dir.File("no/such/target").c_str(), false));
    // A folder in the target's place: the copy cannot take its name, and the folder stays.
    fs::create_directory(dir.File("folder"));
    EXPECT_FALSE(CopyFileA(source.c_str(), dir.File("folder").c_str(), false));
    EXPECT_TRUE(fs::is_directory(dir.File("folder")));
    // Only the source and the folder remain: none of the four failures left a target or a
    // temporary file.
    EXPECT_EQ(EntryCount(dir.path()), 2);
}

// A copy killed just before it takes its place leaves the old file as it was, or no file, and no
// temporary file that nothing would remove: the data waits in an unnamed file until then.
TEST(FileOpsTest, ACopyKilledBeforeItTakesItsPlaceLeavesNothingBehind) {
    // Runs once creating a new target and once replacing an existing one; a fresh TempDir for each
    // run keeps the counts apart.
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "replacing" : "new");
        TempDir dir;
        const std::string source = dir.File("source");
        const std::string target = dir.File("target");
        Write(source, "new data");
        if (replacing)
            Write(target, "old data");
        // The copy runs in a forked child so the kill ends only that process; if the child is not
        // killed, _exit(0) ends it normally and the status check fails.
        const pid_t child = fork();
        if (child == 0) {
            // Arms the fault at the first file step; the test requires the child to die by
            // SIGKILL, so that step has to come before the copy takes the target name.
            KillAtFileStep(0);
            CopyFileA(source.c_str(), target.c_str(), false);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        // One entry is the source alone and two are the source plus the untouched target; any
        // further entry would be a named temporary left by the dead child.
        EXPECT_EQ(EntryCount(dir.path()), replacing ? 2 : 1);
        if (replacing) {
            EXPECT_EQ(Read(target), "old data");
        }
    }
}

// A second delete of the same name fails with ENOENT, and a folder is refused and left standing.
TEST(FileOpsTest, DeleteRemovesFilesOnly) {
    TempDir dir;
    std::string file = dir.File("file");
    Write(file, "x");
    EXPECT_TRUE(DeleteFileA(file.c_str()));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(DeleteFileA(file.c_str()));
    EXPECT_EQ(GetLastFileError(), ENOENT);
    EXPECT_FALSE(DeleteFileA(dir.path().c_str()));
    EXPECT_TRUE(fs::is_directory(dir.path()));
}

// With a backup name, the old contents move to the backup and the replacement name disappears, so
// two entries remain.
TEST(FileOpsTest, ReplaceKeepsTheOldFileUnderTheBackupName) {
    TempDir dir;
    std::string replaced = dir.File("Plans.pgr");
    std::string replacement = dir.File("Plans.new");
    std::string backup = dir.File("Plans.pgr.ver1");
    Write(replaced, "version 1");
    Write(replacement, "version 2");
    ASSERT_TRUE(
        ReplaceFileA(replaced.c_str(), replacement.c_str(), backup.c_str(), REPLACEFILE_WRITE_THROUGH));
    EXPECT_EQ(Read(replaced), "version 2");
    EXPECT_EQ(Read(backup), "version 1");
    EXPECT_FALSE(fs::exists(replacement));
    EXPECT_EQ(EntryCount(dir.path()), 2);
}

// An existing backup is overwritten with the current contents rather than making the replace fail.
TEST(FileOpsTest, ReplaceOverwritesAnOldBackup) {
    TempDir dir;
    std::string replaced = dir.File("doc");
    std::string replacement = dir.File("doc.new");
    std::string backup = dir.File("doc.bak");
    Write(replaced, "current");
    Write(replacement, "next");
    Write(backup, "stale");
    ASSERT_TRUE(ReplaceFileA(replaced.c_str(), replacement.c_str(), backup.c_str()));
    EXPECT_EQ(Read(replaced), "next");
    EXPECT_EQ(Read(backup), "current");
}

// A null backup name discards the old contents, leaving only the replaced name.
TEST(FileOpsTest, ReplaceWithoutBackupDropsTheOldData) {
    TempDir dir;
    std::string replaced = dir.File("doc");
    std::string replacement = dir.File("doc.new");
    Write(replaced, "current");
    Write(replacement, "next");
    ASSERT_TRUE(ReplaceFileA(replaced.c_str(), replacement.c_str(), nullptr));
    EXPECT_EQ(Read(replaced), "next");
    EXPECT_EQ(EntryCount(dir.path()), 1);
}

// Either name missing makes the replace fail before anything moves: the other file keeps its
// contents, no backup appears, and the missing replaced name is not created.
TEST(FileOpsTest, ReplaceWithAMissingFileChangesNothing) {
    TempDir dir;
    std::string replaced = dir.File("doc");
    std::string backup = dir.File("doc.bak");
    Write(replaced, "current");
    EXPECT_FALSE(ReplaceFileA(replaced.c_str(), dir.File("missing").c_str(), backup.c_str()));
    EXPECT_EQ(Read(replaced), "current");
    EXPECT_FALSE(fs::exists(backup));

    std::string replacement = dir.File("doc.new");
    Write(replacement, "next");
    EXPECT_FALSE(ReplaceFileA(dir.File("gone").c_str(), replacement.c_str(), backup.c_str()));
    EXPECT_EQ(Read(replacement), "next");
    EXPECT_FALSE(fs::exists(dir.File("gone")));
}

// A replacement on another device cannot be renamed into place, so the call fails with EXDEV and
// both files keep their data.
TEST(FileOpsTest, ReplacementOnAnotherFileSystemFailsWithoutLosingAFile) {
    TempDir dir;
    OtherFileSystemDir other;
    // Skips rather than fails when /dev/shm is missing or on the same device as the temp folder.
    if (!other.Available())
        GTEST_SKIP() << "no second file system";
    std::string replaced = dir.File("doc");
    std::string replacement = other.File("doc.new");
    std::string backup = dir.File("doc.bak");
    Write(replaced, "current");
    Write(replacement, "next");
    EXPECT_FALSE(ReplaceFileA(replaced.c_str(), replacement.c_str(), backup.c_str()));
    EXPECT_EQ(GetLastFileError(), EXDEV);
    EXPECT_EQ(Read(replaced), "current");
    EXPECT_EQ(Read(replacement), "next");
}

// A backup name on another device also fails the replace; both files keep their data and no backup
// is left there.
TEST(FileOpsTest, BackupOnAnotherFileSystemFailsWithoutLosingAFile) {
    TempDir dir;
    OtherFileSystemDir other;
    if (!other.Available())
        GTEST_SKIP() << "no second file system";
    std::string replaced = dir.File("doc");
    std::string replacement = dir.File("doc.new");
    std::string backup = other.File("doc.bak");
    Write(replaced, "current");
    Write(replacement, "next");
    EXPECT_FALSE(ReplaceFileA(replaced.c_str(), replacement.c_str(), backup.c_str()));
    EXPECT_EQ(Read(replaced), "current");
    EXPECT_EQ(Read(replacement), "next");
    EXPECT_FALSE(fs::exists(backup));
}

} // namespace
