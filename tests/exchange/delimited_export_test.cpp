/*
 * Tests the delimited export of persons, tasks and appointments against the exact bytes it writes.
 * The fixture puts an in-memory registry in place with an M/d/yyyy short date, then sets up the
 * document and fills the spec as the wizard would: a header, double-quote qualifier, comma
 * separator, and out.csv in the test folder. Each test inserts records through g_doc, picks
 * columns with Choose, exports, and compares Written() byte for byte and the boxes that Prompt()
 * recorded. ExportFails covers the failure paths: a missing folder, a read-only folder and a full
 * disk.
 */
#include "data/IdMaker.h"
#include "exchange/ExportTableSpec.h"
#include "platform/core/Registry.h"
#include "tests/data/records_document.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/Unprivileged.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// A new document with en-US short dates; the export options are filled as the wizard would.
class DelimitedExport : public RecordsDocument {
protected:
    // The registry and its date pattern are in place before the base setup runs; every expected
    // date below, such as 3/15/2006 with no leading zeros, rests on this pattern.
    void SetUp() override {
        SetRegistry(&m_registry);
        m_registry.WriteString("Control Panel\\International", "sShortDate", "M/d/yyyy");
        RecordsDocument::SetUp();
        m_spec.m_header = 1;
        m_spec.m_qualifier = "\"";
        m_spec.m_separator = ",";
        m_spec.m_filePath = m_dir.File("out.csv");
    }
    // The base teardown runs while the registry is still installed; clearing the pointer
    // afterwards means nothing refers to m_registry once the fixture is destroyed.
    void TearDown() override {
        RecordsDocument::TearDown();
        SetRegistry(nullptr);
    }

    void Choose(std::vector<CString> fields) { m_spec.m_columnFields = std::move(fields); }

    // Each person gets a fresh GUID and a built display name before insertion. The ASSERTs leave
    // only this helper, not the calling test.
    static void AddPerson(const char* title, const char* first, const char* last) {
        CPerson person;
        ASSERT_TRUE(NewGuidString(person.m_ID));
        person.m_Title = title;
        person.m_FName = first;
        person.m_LName = last;
        person.BuildDisplayName();
        ASSERT_TRUE(g_doc.InsertPerson(person, {}));
    }

    // Reads in binary so that the \r\n kept inside values and the bare \n line ends compare
    // exactly. A missing file yields an empty string.
    std::string Written() const {
        std::ifstream in(m_spec.m_filePath.c_str(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool Exists() const { return std::filesystem::exists(m_spec.m_filePath.c_str()); }

    // Files in the temp folder besides the document.
    std::vector<std::string> OtherFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.File("")))
            if (entry.path().filename().string().rfind("Records", 0) != 0)
                names.push_back(entry.path().filename().string());
        return names;
    }

    MemoryRegistry m_registry;
    CExportTableSpec m_spec;
};

TEST_F(DelimitedExport, PersonsHeaderAndRowsWithQuotesAndComma) {
    AddPerson("", "John", "Smith");
    AddPerson("Dr.", "Ann", "Baker");
    Choose({"Title", "LastName"});

    // Two persons give two rows; the header line is not counted.
    EXPECT_EQ(g_doc.ExportAddressBookCsv(m_spec), 2);
    // Rows come by last name; an empty title is written as nothing, not as two quotes.
    EXPECT_EQ(Written(), "\"Title\",\"LastName\"\n\"Dr.\",\"Baker\"\n,\"Smith\"\n");
    EXPECT_TRUE(Prompt().Calls().empty());
    EXPECT_EQ(OtherFiles(), std::vector<std::string>{"out.csv"});
}

TEST_F(DelimitedExport, WithoutHeaderFlagOnlyRowsAreWritten) {
    AddPerson("", "John", "Smith");
    m_spec.m_header = 0;
    Choose({"FirstName", "LastName"});
    EXPECT_EQ(g_doc.ExportAddressBookCsv(m_spec), 1);
    EXPECT_EQ(Written(), "\"John\",\"Smith\"\n");
}

// A backslash is doubled as well as the qualifier, so C:\new becomes C:\\new in the file. The CRLF
// inside the value stays within the quotes, while the row itself ends in \n.
TEST_F(DelimitedExport, QuotedValuesKeepLineBreaksAndDoubleEveryQualifierAndBackslash) {
    CPerson person;
    ASSERT_TRUE(NewGuidString(person.m_ID));
    person.m_LName = "O\"Neil";
    person.m_HmPhone = "555 \"home\"";
    person.m_Notes = "first line\r\nsays \"hello\" to C:\\new";
    ASSERT_TRUE(g_doc.InsertPerson(person, {}));
    Choose({"LastName", "HomePhone", "Notes"});

    EXPECT_EQ(g_doc.ExportAddressBookCsv(m_spec), 1);
    EXPECT_EQ(Written(),
              "\"LastName\",\"HomePhone\",\"Notes\"\n"
              "\"O\"\"Neil\",\"555 \"\"home\"\"\",\"first line\r\nsays \"\"hello\"\" to C:\\\\new\"\n");
}

TEST_F(DelimitedExport, NothingQualifierWritesBareValues) {
    CPerson person;
    ASSERT_TRUE(NewGuidString(person.m_ID));
    person.m_LName = "Smith, Jr.";
    person.m_City = "Bonn";
    ASSERT_TRUE(g_doc.InsertPerson(person, {}));
    m_spec.m_qualifier = "";
    Choose({"LastName", "HomeCity"});

    EXPECT_EQ(g_doc.ExportAddressBookCsv(m_spec), 1);
    // With no qualifier, values are neither quoted nor escaped, so the comma in "Smith, Jr." goes
    // out as it stands.
    EXPECT_EQ(Written(), "LastName,HomeCity\nSmith, Jr.,Bonn\n");
}

TEST_F(DelimitedExport, TabSeparatorWithoutQualifier) {
    AddPerson("Mr.", "John", "Smith");
    m_spec.m_qualifier = "";
    m_spec.m_separator = "\t";
    Choose({"Title", "FirstName", "LastName"});
    EXPECT_EQ(g_doc.ExportAddressBookCsv(m_spec), 1);
    EXPECT_EQ(Written(), "Title\tFirstName\tLastName\nMr.\tJohn\tSmith\n");
}

// Nickname appears in the header but gives no cell in the row. The empty name appears in neither.
TEST_F(DelimitedExport, RowsFollowTheTableOrderAndSkipUnknownNames) {
    AddPerson("Mr.", "John", "Smith");
    Choose({"LastName", "Nickname", "", "Title"});
    EXPECT_EQ(g_doc.ExportAddressBookCsv(m_spec), 1);
    // The header lists the names as given; the row writes Title before LastName, as the table does.
    EXPECT_EQ(Written(), "\"LastName\",\"Nickname\",\"Title\"\n\"Mr.\",\"Smith\"\n");
}

// Each empty table returns 0 and shows its own box. Only the address-book box carries the
// information icon.
TEST_F(DelimitedExport, EmptyTablesShowTheirBoxAndWriteNoFile) {
    Choose({"Title"});
    EXPECT_EQ(g_doc.ExportAddressBookCsv(m_spec), 0);
    Choose({"Task"});
    EXPECT_EQ(g_doc.ExportTasksCsv(m_spec), 0);
    Choose({"Appointment"});
    EXPECT_EQ(g_doc.ExportApptsCsv(m_spec), 0);
    EXPECT_FALSE(Exists());

    const auto boxes = Prompt().MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "There is no one in the address book to export");
    EXPECT_EQ(boxes[0].caption, "Empty Address Book");
    EXPECT_EQ(boxes[0].flags, unsigned(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(boxes[1].text, "There are no tasks to export");
    EXPECT_EQ(boxes[1].caption, "Empty Task Table");
    EXPECT_EQ(boxes[1].flags, unsigned(MB_OK));
    EXPECT_EQ(boxes[2].text, "There are no appointments to export");
    EXPECT_EQ(boxes[2].caption, "Empty Appointment Table");
    EXPECT_EQ(boxes[2].flags, unsigned(MB_OK));
}

// The expected text shows kPriorityLow written as 2 and kPriorityDone as 3. The done task comes
// out first, and the open task's missing DateDone is written as nothing.
TEST_F(DelimitedExport, TasksWriteDatesPriorityAndText) {
    CTask open;
    ASSERT_TRUE(NewGuidString(open.m_ID));
    open.m_Desc = "Call \"Bob\"\r\nabout it";
    open.m_DateDue = CDateTime(2006, 3, 15);
    open.m_Priority = kPriorityLow;
    ASSERT_TRUE(g_doc.InsertTask(open));
    CTask done;
    ASSERT_TRUE(NewGuidString(done.m_ID));
    done.m_Desc = "Taxes";
    done.m_DateDue = CDateTime(2006, 1, 2);
    done.m_DateDone = CDateTime(2006, 1, 20);
    done.m_Priority = kPriorityDone;
    ASSERT_TRUE(g_doc.InsertTask(done));
    Choose({"Task", "DateDue", "DateDone", "Priority"});

    EXPECT_EQ(g_doc.ExportTasksCsv(m_spec), 2);
    EXPECT_EQ(Written(), "\"Task\",\"DateDue\",\"DateDone\",\"Priority\"\n"
                         "\"Taxes\",\"1/2/2006\",\"1/20/2006\",\"3\"\n"
                         "\"Call \"\"Bob\"\"\r\nabout it\",\"3/15/2006\",,\"2\"\n");
}

// The end is one hour after the start at the same minute, so startHour must stay below 23. The
// alarm lies alarmMinutesBefore ahead of the start, and a negative value puts it after.
// NewGuidString's result is not checked here.
CAppt Appt(const char* desc, int startHour, int startMinute, bool alarm, int alarmMinutesBefore) {
    CAppt appt;
    NewGuidString(appt.m_ID);
    appt.m_Desc = desc;
    appt.m_DateDue = CDateTime(2006, 3, 15);
    appt.m_StartTime = CDateTime(2006, 3, 15, startHour, startMinute, 0);
    appt.m_EndTime = CDateTime(2006, 3, 15, startHour + 1, startMinute, 0);
    appt.m_Alarm = alarm;
    appt.m_AlarmTime = appt.m_StartTime - CDateTimeSpan(0, 0, alarmMinutesBefore, 0);
    return appt;
}

TEST_F(DelimitedExport, AppointmentsWriteTimesAlarmFlagAndMinutesBefore) {
    ASSERT_TRUE(g_doc.InsertAppt(Appt("Dentist", 9, 15, false, 10)));
    m_spec.m_header = 0;
    Choose({"Appointment", "Date", "StartTime", "EndTime", "Alarmed", "AlarmTime"});

    // With the alarm off, AlarmTime is written as 0 even though the alarm lies 10 minutes before.
    EXPECT_EQ(g_doc.ExportApptsCsv(m_spec), 1);
    EXPECT_EQ(Written(), "\"Dentist\",\"3/15/2006\",\"9:15 AM\",\"10:15 AM\",\"FALSE\",\"0\"\n");
}

TEST_F(DelimitedExport, AlarmMinutesAreExactAndHeldBetweenZeroAndSixty) {
    struct Case {
        int before;
        const char* written;
    };
    // 90 minutes is written as 60 and -30 as 0, while 15 and 45 come out exact. Clearing Appt each
    // round leaves exactly one row to export.
    for (const Case& c : {Case{15, "15"}, Case{45, "45"}, Case{90, "60"}, Case{-30, "0"}, Case{0, "0"}}) {
        g_db.ExecDml("delete from Appt");
        ASSERT_TRUE(g_doc.InsertAppt(Appt("Meeting", 14, 0, true, c.before)));
        m_spec.m_header = 0;
        Choose({"Alarmed", "AlarmTime"});
        EXPECT_EQ(g_doc.ExportApptsCsv(m_spec), 1);
        EXPECT_EQ(Written(), std::string("\"TRUE\",\"") + c.written + "\"\n") << c.before;
    }
}

// An export that cannot write its file says so in one box that names the file and the cause, claims
// no row and leaves no file: a missing folder, a folder the user may not write, a full disk. The
// result is 0 when all holds, else the number of the first check that failed.
int ExportFails(const CExportTableSpec& spec, ScriptedPrompt& prompt, const char* cause) {
    const size_t boxesBefore = prompt.MessageBoxes().size();
    if (g_doc.ExportAddressBookCsv(spec) != 0)
        return 1;
    if (prompt.MessageBoxes().size() != boxesBefore + 1)
        return 2;
    // The newest box must name the caption, contain the file path and contain the cause as a
    // substring.
    const ScriptedPrompt::Call box = prompt.MessageBoxes().back();
    if (box.caption != "Error Exporting Address Book" || box.text.Find(spec.m_filePath) < 0 ||
        box.text.Find(cause) < 0)
        return 3;
    // Checked last, so a box that was shown but with a file left behind still fails, with code 4.
    return std::filesystem::exists(spec.m_filePath.c_str()) ? 4 : 0;
}

TEST_F(DelimitedExport, AFileThatCannotBeWrittenIsSaidWithItsCause) {
    AddPerson("", "John", "Smith");
    Choose({"LastName"});
    m_spec.m_filePath = m_dir.File("missing/out.csv");
    EXPECT_EQ(ExportFails(m_spec, Prompt(), "The folder does not exist."), 0);

    // Mode 0555 lets the folder be read and entered but not written. Running as an unprivileged
    // user keeps the superuser's bypass of file modes out of the check.
    EXPECT_EQ(RunAsUnprivilegedUser([&](const std::string& folder) {
                  chmod(folder.c_str(), 0555);
                  m_spec.m_filePath = (folder + "/out.csv").c_str();
                  return ExportFails(m_spec, Prompt(), "You may not write the file or its folder.");
              }),
              0);

    // A 256 KiB file system is filled before the export. If none can be mounted, the test is
    // skipped only after the first two checks have already run.
    const int full = RunOnSmallDisk(256 * 1024, [&](const std::string& folder) {
        FillDisk(folder);
        m_spec.m_filePath = (folder + "/out.csv").c_str();
        return ExportFails(m_spec, Prompt(), "The disk is full.");
    });
    if (full == kNoSmallDisk)
        GTEST_SKIP() << "no small file system can be mounted here";
    EXPECT_EQ(full, 0);
}

TEST_F(DelimitedExport, ExistingFileIsReplacedWhole) {
    {
        // The old content is longer than the new, so any tail left over from an in-place overwrite
        // would appear in Written().
        std::ofstream old(m_spec.m_filePath.c_str());
        old << "an old and much longer text that must not survive in any part\n";
    }
    AddPerson("", "John", "Smith");
    Choose({"LastName"});
    EXPECT_EQ(g_doc.ExportAddressBookCsv(m_spec), 1);
    EXPECT_EQ(Written(), "\"LastName\"\n\"Smith\"\n");
    EXPECT_EQ(OtherFiles(), std::vector<std::string>{"out.csv"});
}

TEST_F(DelimitedExport, DatabaseErrorIsShownAndWhatWasCollectedIsWritten) {
    AddPerson("", "John", "Smith");
    Choose({"LastName"});
    // John stays in the renamed table Gone. The new Person table has only an ID column and one
    // row.
    g_db.ExecDml("alter table Person rename to Gone");
    g_db.ExecDml("create table Person(ID text)");
    g_db.ExecDml("insert into Person(ID) values('x')");

    // The count works, the row query's order column is missing.
    EXPECT_EQ(g_doc.ExportAddressBookCsv(m_spec), 0);
    const auto boxes = Prompt().MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error Exporting Address Book");
    EXPECT_EQ(boxes[0].flags, unsigned(MB_OK | MB_ICONERROR));
    EXPECT_EQ(Written(), "\"LastName\"\n");
}

} // namespace
