// The files the programs write in the place of a name keep the privacy the user gave that place:
// the export, the conversion, the backup and the saved copy alike, under a loose and a strict umask.
// A new file gets the mode the umask gives; a file that is replaced keeps its mode, owner and group;
// a symbolic link stays a link and the file it leads to is written.

#include "convert/Conversion.h"
#include "data/DbDoc.h"
#include "data/SqlDb.h"
#include "exchange/ExportTableSpec.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr gid_t kUsers = 100;

enum class Writer { Export, Converter, Backup, SaveCopy };
enum class Place { New, Replaced0600, Replaced0640WithGroup, Symlink };

const char* Name(Writer writer) {
    static const char* const names[] = {"export", "converter", "backup", "save a copy"};
    return names[static_cast<int>(writer)];
}

const char* Name(Place place) {
    static const char* const names[] = {"new file", "replaced 0600 file", "replaced 0640 file with a group",
                                        "symbolic link"};
    return names[static_cast<int>(place)];
}

std::string Fixture(const char* name) {
    return ReadFile(std::string(PELM_FIXTURES_DIR) + "/convert/" + name);
}

class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : m_old(umask(mask)) {}
    ~UmaskScope() { umask(m_old); }

private:
    mode_t m_old;
};

struct Outcome {
    std::string expected;
    bool written = false;
    bool linkKept = true;
    std::string content;
    struct stat info {};
};

class WrittenFiles : public testing::Test {
protected:
    void TearDown() override {
        g_db.Close();
        SetPasswordBuffer(g_typedPassword, "");
        SetPasswordBuffer(g_openPassword, "");
    }

    // The open document, keyed, with one person.
    void CreateDocument(const TempDir& dir) {
        SetPasswordBuffer(g_typedPassword, "secret");
        bool error = true;
        ASSERT_TRUE(g_doc.CreateDocument(dir.File("Plans").c_str(), error));
        g_db.ExecDml("insert into Person (ID, LName) values ('p1', 'Baker')");
        m_document = dir.File("Plans.pgr");
    }

    // Writes with the writer at path (which the place has prepared); for the converter the file there
    // is a version-1 file.
    bool Write(Writer writer, const std::string& path) {
        switch (writer) {
        case Writer::Export: {
            CExportTableSpec spec;
            spec.m_header = 1;
            spec.m_separator = ",";
            spec.m_qualifier = "\"";
            spec.m_filePath = path.c_str();
            spec.m_columnFields = {"LastName"};
            return g_doc.ExportAddressBookCsv(spec) == 1;
        }
        case Writer::Converter: {
            ScriptedPrompt prompt;
            prompt.AnswerMessageBox(IDOK);
            NullView view;
            CConversion conversion(view);
            return conversion.Run(path.c_str());
        }
        case Writer::Backup:
            return g_doc.Backup(path.c_str());
        case Writer::SaveCopy: {
            ScriptedPrompt prompt;
            prompt.AnswerFileDialog(path.c_str());
            bool error = true;
            const bool saved = g_doc.SaveCopyAs(error) && !error;
            // Back to the document itself for the next case.
            g_db.Close();
            SetPasswordBuffer(g_typedPassword, "secret");
            EXPECT_TRUE(g_doc.OnOpenDocument(m_document.c_str()));
            return saved;
        }
        }
        return false;
    }

    // What a correct write leaves in the file.
    std::string Expected(Writer writer) const {
        switch (writer) {
        case Writer::Export:
            return "\"LastName\"\n\"Baker\"\n";
        case Writer::Converter:
            return "SQLite format 3";
        default:
            return ReadFile(m_document);
        }
    }

    // Prepares the place in the folder, writes there and reads what became of it.
    Outcome Run(const TempDir& dir, Writer writer, Place place) {
        const std::string name = dir.File(std::string(Name(writer)) + " " + Name(place));
        const std::string old = writer == Writer::Converter ? Fixture("v1.xml") : std::string("old data");
        std::string written = name;
        if (place == Place::Symlink) {
            fs::create_directories(dir.File("real"));
            written = dir.File("real/target of " + std::string(Name(writer)));
            fs::create_symlink(written, name);
        }
        if (place != Place::New || writer == Writer::Converter)
            WriteFile(written, old);
        if (place == Place::Replaced0600) {
            EXPECT_EQ(chown(written.c_str(), kNobody, kNobody) | chmod(written.c_str(), 0600), 0);
        }
        if (place == Place::Replaced0640WithGroup || place == Place::Symlink) {
            EXPECT_EQ(chown(written.c_str(), 0, kUsers) | chmod(written.c_str(), 0640), 0);
        }

        Outcome outcome;
        outcome.expected = Expected(writer);
        outcome.written = Write(writer, name);
        struct stat link {};
        outcome.linkKept =
            place != Place::Symlink ||
            (lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && fs::read_symlink(name) == written);
        outcome.content = ReadFile(written).substr(0, writer == Writer::Converter ? 15 : std::string::npos);
        stat(written.c_str(), &outcome.info);
        return outcome;
    }

    class NullView : public ConversionView {
    public:
        void ShowStatus(bool) override {}
        void SetStatusText(const char*) override {}
        void ShowProgress(bool) override {}
        void SetProgressRange(int) override {}
        void SetProgressPos(int) override {}
        WindowHandle Owner() const override { return nullptr; }
    };

    std::string m_document;
};

TEST_F(WrittenFiles, EveryWriterGivesTheModeOwnerAndLinkOfItsPlace) {
    ASSERT_EQ(geteuid(), 0u) << "owners and groups are given by root only";
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        const UmaskScope scope(mask);
        TempDir dir;
        CreateDocument(dir);
        if (HasFatalFailure())
            return;
        for (const Writer writer : {Writer::Export, Writer::Converter, Writer::Backup, Writer::SaveCopy})
            for (const Place place :
                 {Place::New, Place::Replaced0600, Place::Replaced0640WithGroup, Place::Symlink}) {
                SCOPED_TRACE(std::string("umask 0") + std::to_string(mask == 022 ? 22 : 77) + ", " +
                             Name(writer) + ", " + Name(place));
                const Outcome outcome = Run(dir, writer, place);
                EXPECT_TRUE(outcome.written);
                EXPECT_TRUE(outcome.linkKept);
                EXPECT_EQ(outcome.content, outcome.expected);
                struct Access {
                    mode_t mode;
                    uid_t owner;
                    gid_t group;
                } expected{0666 & ~mask, 0, 0};
                if (place == Place::Replaced0600)
                    expected = {0600, kNobody, kNobody};
                if (place == Place::Replaced0640WithGroup || place == Place::Symlink)
                    expected = {0640, 0, kUsers};
                EXPECT_EQ(outcome.info.st_mode & 07777, expected.mode);
                EXPECT_EQ(outcome.info.st_uid, expected.owner);
                EXPECT_EQ(outcome.info.st_gid, expected.group);
            }
        g_db.Close();
    }
}

// A user who may not give the replaced file's group still writes it: the group's permissions go
// with the group, so that the user's own group gains nothing the old file did not give.
TEST_F(WrittenFiles, AGroupTheUserMayNotGiveTakesItsPermissionsAlong) {
    ASSERT_EQ(geteuid(), 0u) << "the file of another group is made by root";
    for (const Writer writer : {Writer::Export, Writer::Converter, Writer::Backup, Writer::SaveCopy}) {
        SCOPED_TRACE(Name(writer));
        // The user's file in a folder the user may write, in root's group, which the user is not in.
        TempDir shared;
        ASSERT_EQ(chmod(shared.path().c_str(), 0777), 0);
        const std::string path = shared.File("target");
        WriteFile(path, writer == Writer::Converter ? Fixture("v1.xml") : "old data");
        ASSERT_EQ(chown(path.c_str(), kNobody, 0) | chmod(path.c_str(), 0640), 0);
        const int result = RunAsUnprivilegedUser([&](const std::string& folder) {
            const UmaskScope scope(022);
            SetPasswordBuffer(g_typedPassword, "secret");
            bool error = true;
            if (!g_doc.CreateDocument((folder + "/Plans").c_str(), error))
                return 90;
            g_db.ExecDml("insert into Person (ID, LName) values ('p1', 'Baker')");
            m_document = folder + "/Plans.pgr";
            const bool written = Write(writer, path);
            g_db.Close();
            return written ? 0 : 1;
        });
        EXPECT_EQ(result, 0);
        struct stat after {};
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, kNobody);
        EXPECT_EQ(after.st_gid, kNobody);
        EXPECT_EQ(after.st_mode & 07777, 0600u);
    }
}

} // namespace
