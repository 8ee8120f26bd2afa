/*
 * Tests the document's delimited-text import of persons, tasks and appointments, using files
 * written on the fly or taken from fixtures. Each test fills the fixture's CExportTableSpec with a
 * path, a header flag, a qualifier, a separator and column field names. It then writes the file,
 * calls one of the ImportXxxCsv methods and reads the stored rows back through g_db and g_doc to
 * compare them field by field. The fixture pins the short date picture in an in-memory registry
 * and fixes today's date, so date parsing, defaults and rounding give fixed results. Failure tests
 * use SQLite triggers or a page limit to make inserts fail part-way, then check the returned
 * count, the single message box and the database's consistency.
 */
#include "data/IdMaker.h"
#include "data/SqlQuery.h"
#include "exchange/DelimitedText.h"
#include "exchange/ExportTableSpec.h"
#include "platform/core/Registry.h"
#include "tests/data/records_document.h"
#include "tests/support/ProgressRecorder.h"

#include <algorithm>

#include <fstream>
#include <string>
#include <vector>

namespace {

// A new document with en-US short dates, fixed on Wednesday 15 March 2006 at 10:20, and import
// options as the wizard fills them.
class DelimitedImport : public RecordsDocument {
protected:
    // The registry and the fixed day are installed before the base fixture's setup, so the
    // M/d/yyyy picture and 15 March 2006 are in effect from the start. The spec defaults to no
    // header line, a double-quote qualifier and a comma separator, and each test changes only what
    // it needs.
    void SetUp() override {
        SetRegistry(&m_registry);
        m_registry.WriteString("Control Panel\\International", "sShortDate", "M/d/yyyy");
        FixToday(2006, 3, 15);
        RecordsDocument::SetUp();
        // The modified flag is cleared after setup, so later IsModified checks report only what
        // the import did.
        g_doc.SetModifiedFlag(false, false);
        m_spec.m_header = 0;
        m_spec.m_qualifier = "\"";
        m_spec.m_separator = ",";
        m_spec.m_filePath = m_dir.File("in.csv");
    }
    void TearDown() override {
        // Teardown undoes SetUp in reverse: the base teardown runs while the registry is still
        // installed, and only then is the global pointer to the member m_registry dropped.
        RecordsDocument::TearDown();
        SetRegistry(nullptr);
    }

    void WriteFile(const std::string& text) {
        // Binary mode writes the bytes exactly as built, with no "\n" to "\r\n" translation. The
        // tests rely on this for their line ends, for the UTF-16 bytes and for the file length
        // compared with the progress steps.
        std::ofstream out(m_spec.m_filePath.c_str(), std::ios::binary);
        out << text;
    }

    // The column fields; the column count follows them.
    void Columns(std::vector<CString> fields) {
        // The count is taken before the move, because the size of a moved-from vector is not to be
        // relied on.
        m_spec.m_columnCount = static_cast<int>(fields.size());
        m_spec.m_columnFields = std::move(fields);
    }

    // Stored persons are sorted by first name, then company; tests that index the result depend on
    // this order.
    static std::vector<CPerson> Persons() { return StoredPersons("FName, Company"); }

    // Reads the task IDs in description order, then loads each full task through the document. A
    // failed load fails the test but still appends the partly filled task.
    static std::vector<CTask> Tasks() {
        std::vector<CTask> tasks;
        SqlQuery ids = g_db.ExecQuery("select ID from Task order by Desc");
        for (; !ids.Eof(); ids.NextRow()) {
            CTask task;
            task.m_ID = ids.GetStringField(0, "");
            EXPECT_TRUE(g_doc.GetTask(task));
            tasks.push_back(task);
        }
        return tasks;
    }

    // Same as Tasks for appointments: IDs in description order, each loaded through GetAppt.
    static std::vector<CAppt> Appts() {
        std::vector<CAppt> appts;
        SqlQuery ids = g_db.ExecQuery("select ID from Appt order by Desc");
        for (; !ids.Eof(); ids.NextRow()) {
            CAppt appt;
            appt.m_ID = ids.GetStringField(0, "");
            EXPECT_TRUE(g_doc.GetAppt(appt));
            appts.push_back(appt);
        }
        return appts;
    }

    static std::string Text(const CDateTime& value) {
        // An invalid date prints as "unset", so a date never set is told apart from midnight.
        return value.IsValid() ? value.Format("%Y-%m-%d %H:%M:%S").str() : "unset";
    }

    // Installed as the process registry for the fixture's lifetime; tests rewrite sShortDate in it
    // to change the date picture.
    MemoryRegistry m_registry;
    CExportTableSpec m_spec;
};

TEST_F(DelimitedImport, SpreadsheetFileWithHeaderCrLfAndMarkers) {
    m_spec.m_filePath = CString(PELM_FIXTURES_DIR "/exchange/persons_crlf.csv");
    // The fixture file has CRLF line ends, and its first line is skipped as a header.
    m_spec.m_header = 1;
    Columns({"FirstName", "LastName", "Company", "HomePhone", "HomeE-Mail"});

    // The nameless line is skipped; the last line has no line end and is read all the same.
    EXPECT_EQ(g_doc.ImportAddressBookCsv(m_spec), 4);
    const std::vector<CPerson> persons = Persons();
    ASSERT_EQ(persons.size(), 4u);
    EXPECT_EQ(persons[0].m_Company, "Acme, Inc.");
    EXPECT_EQ(persons[0].m_HmPhone, "555-9999");
    EXPECT_EQ(persons[1].m_FName, "Ann");
    EXPECT_EQ(persons[1].m_LName, "Baker");
    EXPECT_EQ(persons[1].m_Email, "ann@example.org");
    EXPECT_EQ(persons[2].m_LName, "O\"Neil");
    EXPECT_EQ(persons[2].m_Email, "");
    EXPECT_EQ(persons[3].m_FName, "Dora");
    EXPECT_EQ(persons[3].m_LName, "");
    EXPECT_EQ(persons[3].m_Email, "dora@example.org");
    // Each imported person gets a fresh GUID string as its ID.
    EXPECT_EQ(persons[1].m_ID.GetLength(), kGuidStringLength);

    // Every imported person is in the group "All" only.
    for (CPerson person : persons) {
        std::vector<CPhGroup> groups;
        ASSERT_TRUE(g_doc.GetPersonWithGroups(person, groups));
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].m_Desc, "All");
    }
    EXPECT_TRUE(g_doc.IsModified());
    // A clean import raises no prompt of any kind.
    EXPECT_TRUE(Prompt().Calls().empty());
}

TEST_F(DelimitedImport, IgnoredColumnsStillConsumeTheirField) {
    WriteFile("x,Smith,y,John\n");
    // An empty field name marks a column with no target. The x and y cells are read and dropped,
    // yet they still push John into the fourth column.
    Columns({"", "LastName", "", "FirstName"});
    EXPECT_EQ(g_doc.ImportAddressBookCsv(m_spec), 1);
    const std::vector<CPerson> persons = Persons();
    ASSERT_EQ(persons.size(), 1u);
    EXPECT_EQ(persons[0].m_LName, "Smith");
    EXPECT_EQ(persons[0].m_FName, "John");
}

TEST_F(DelimitedImport, ShortLinesLeaveTheLastColumnsEmptyAndUnknownNamesAreIgnored) {
    WriteFile("\"Smith\"\n");
    // The single cell fills LastName. Nickname is not a field the import maps, and HomeCity has no
    // cell left, so it stays empty.
    Columns({"LastName", "Nickname", "HomeCity"});
    EXPECT_EQ(g_doc.ImportAddressBookCsv(m_spec), 1);
    const std::vector<CPerson> persons = Persons();
    ASSERT_EQ(persons.size(), 1u);
    EXPECT_EQ(persons[0].m_LName, "Smith");
    EXPECT_EQ(persons[0].m_City, "");
}

TEST_F(DelimitedImport, TabSeparatorKeepsAnEmptyCellBetweenTwoTabs) {
    // Two tabs in a row give an empty LastName rather than being merged, so Acme still lands in
    // Company. No qualifier is set for this file.
    WriteFile("John\t\tAcme\n");
    m_spec.m_separator = "\t";
    m_spec.m_qualifier = "";
    Columns({"FirstName", "LastName", "Company"});
    EXPECT_EQ(g_doc.ImportAddressBookCsv(m_spec), 1);
    const std::vector<CPerson> persons = Persons();
    ASSERT_EQ(persons.size(), 1u);
    EXPECT_EQ(persons[0].m_LName, "");
    EXPECT_EQ(persons[0].m_Company, "Acme");
}

// A file that went away after the wizard read its first line is said to be gone, in one box per
// import; nothing is added and nothing marked modified.
TEST_F(DelimitedImport, AMissingFileIsSaidAndMarksNothing) {
    // No file is ever written at this path, so each of the three imports below finds it missing.
    m_spec.m_filePath = m_dir.File("nothing-here.csv");
    Columns({"LastName"});
    EXPECT_EQ(g_doc.ImportAddressBookCsv(m_spec), 0);
    EXPECT_EQ(g_doc.ImportTasksCsv(m_spec), 0);
    EXPECT_EQ(g_doc.ImportApptsCsv(m_spec), 0);
    EXPECT_FALSE(g_doc.IsModified());
    const auto boxes = Prompt().MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    // Captions follow the order of the three calls above, and every text names the full path.
    const char* const captions[] = {"Error Adding Address Book Entry", "Error Importing Tasks",
                                    "Error Importing Appointments"};
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].caption, captions[i]);
        EXPECT_EQ(boxes[i].text.str(),
                  "The file " + m_spec.m_filePath.str() + " could not be read: it no longer exists.");
    }
}

TEST_F(DelimitedImport, HeaderOnlyFileImportsNothing) {
    // The only line is the header, which m_header = 1 skips. Nothing is inserted and the document
    // stays unmodified.
    WriteFile("\"LastName\"\n");
    m_spec.m_header = 1;
    Columns({"LastName"});
    EXPECT_EQ(g_doc.ImportAddressBookCsv(m_spec), 0);
    EXPECT_FALSE(g_doc.IsModified());
}

TEST_F(DelimitedImport, EveryKindTellsHowMuchOfTheFileItHasRead) {
    const struct {
        const char* kind;
        std::vector<CString> columns;
        std::string line;
        // The imports take a second CString* argument. A call through a member pointer gets no
        // default arguments, so the loop passes nullptr explicitly.
        int (CDbDoc::*import)(const CExportTableSpec&, CString*);
    } kinds[] = {
        {"persons", {"LastName", "FirstName"}, "Smith,Anna\n", &CDbDoc::ImportAddressBookCsv},
        {"tasks", {"Task", "DateDue"}, "Call,3/16/2006\n", &CDbDoc::ImportTasksCsv},
        {"appointments",
         {"Appointment", "Date", "StartTime", "EndTime"},
         "Meet,3/16/2006,9:00 AM,10:00 AM\n",
         &CDbDoc::ImportApptsCsv},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.kind);
        std::string text;
        // Fifty copies of one line make the file; each kind must return 50.
        for (int i = 0; i < 50; ++i)
            text += kind.line;
        WriteFile(text);
        Columns(kind.columns);
        ProgressRecorder progress;
        EXPECT_EQ((g_doc.*kind.import)(m_spec, nullptr), 50);
        // Progress shows the file's name once and is cleared at the end.
        EXPECT_EQ(progress.texts, (std::vector<std::string>{"Importing in.csv...", "<cleared>"}));
        // The file's length is the whole; the last record read reaches it.
        EXPECT_TRUE(progress.StepsReachTheEnd(static_cast<long long>(text.size())));
    }
}

TEST_F(DelimitedImport, LongLinesAreReadWhole) {
    // A 10000-character cell checks that a long line is read as one record, not split into
    // several.
    const std::string notes(10000, 'n');
    WriteFile("Smith," + notes + "\nBaker,short\n");
    m_spec.m_qualifier = "";
    Columns({"LastName", "Notes"});
    EXPECT_EQ(g_doc.ImportAddressBookCsv(m_spec), 2);
    const std::vector<CPerson> persons = Persons();
    ASSERT_EQ(persons.size(), 2u);
    // Both persons have empty first names and companies, so their order from Persons() is not
    // fixed. The sum 10000 + 5 (for "short") holds in either order.
    EXPECT_EQ(persons[0].m_Notes.GetLength() + persons[1].m_Notes.GetLength(), 10005);
}

TEST_F(DelimitedImport, AFailedInsertIsNotCountedAndEndsTheImportWithOneMessage) {
    WriteFile("Smith\nBaker\n");
    Columns({"LastName"});
    // With the Person table gone, the first insert fails; nothing is counted, one box is shown and
    // nothing is marked modified.
    g_db.ExecDml("drop table Person");
    EXPECT_EQ(g_doc.ImportAddressBookCsv(m_spec), 0);
    const auto boxes = Prompt().MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error Adding Address Book Entry");
    EXPECT_FALSE(g_doc.IsModified());
}

// Lines of persons named Person1, Person2, ..., each with a note of noteLength characters.
std::string PersonLines(int count, size_t noteLength = 10) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "Person" + std::to_string(i) + "," + std::string(noteLength, 'n') + "\n";
    return text;
}

// The document holds what the import reported, every person in "All" and no membership of a missing
// person, passes its integrity check and has no transaction left open.
void ExpectConsistentAfterImport(int reported) {
    // The stored row count must equal the count the import returned.
    EXPECT_EQ(g_db.ExecScalar("select count(*) from Person"), reported);
    // Every person needs a membership row for the group id named in the query. A person without
    // one is a half-written person that survived.
    EXPECT_EQ(
        g_db.ExecScalar("select count(*) from Person where ID not in (select PersonID from PersonPhGroup "
                        "where PhGroupID = '04E27641-0068-11da-BBFB-9C5F0D33683A')"),
        0);
    // No membership may point at a removed person; one would be left behind if a person were taken
    // out without its membership.
    EXPECT_EQ(
        g_db.ExecScalar("select count(*) from PersonPhGroup where PersonID not in (select ID from Person)"),
        0);
    // SQLite's integrity_check returns the single row "ok" when the file has no structural damage.
    EXPECT_STREQ(g_db.ExecQuery("pragma integrity_check").GetStringField(0, ""), "ok");
    // A nonzero autocommit state means the failed import left no transaction open.
    EXPECT_NE(sqlite3_get_autocommit(g_db.Handle()), 0);
}

// A write that fails part-way through the persons stops the import with one message naming the
// failure; the persons before the failing one are kept whole (a person whose membership failed is
// taken out again), it and those after are not.
TEST_F(DelimitedImport, AWriteFailurePartWayStopsWithOneMessageAndKeepsThePersonsBefore) {
    struct Case {
        const char* name;
        int lines;
        const char* trigger; // the table and condition of the failing insert
        int kept;
    };
    // First case: the trigger fires once 100 persons exist, so on the 101st, and 100 are kept.
    // Second: the fifth membership insert fails, and its already inserted person must be removed
    // again, leaving 4. Third: Person400 fails, so 399 of 700 are kept.
    const Case cases[] = {
        {"the hundred-and-first row", 300, "Person when (select count(*) from Person) >= 100", 100},
        {"a membership", 10, "PersonPhGroup when (select count(*) from PersonPhGroup) >= 4", 4},
        {"deep inside a later batch", 700, "Person when new.LName = 'Person400'", 399},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty tables, an unmodified document and no recorded prompts.
        g_db.ExecDml("delete from PersonPhGroup");
        g_db.ExecDml("delete from Person");
        g_doc.SetModifiedFlag(false, false);
        Prompt().Clear();
        WriteFile(PersonLines(c.lines));
        Columns({"LastName", "Notes"});
        // The trigger aborts the matching insert with the text "disk I/O error", which the message
        // box must carry.
        g_db.ExecDml((std::string("create trigger Failing before insert on ") + c.trigger +
                      " begin select raise(abort, 'disk I/O error'); end")
                         .c_str());
        EXPECT_EQ(g_doc.ImportAddressBookCsv(m_spec), c.kept);
        const auto boxes = Prompt().MessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Error Adding Address Book Entry");
        EXPECT_GE(boxes[0].text.Find("disk I/O error"), 0);
        // The trigger is dropped before the consistency checks, and before the next case creates
        // its own trigger under the same name.
        g_db.ExecDml("drop trigger Failing");
        ExpectConsistentAfterImport(c.kept);
        const std::string last = "Person" + std::to_string(c.kept);
        const std::string next = "Person" + std::to_string(c.kept + 1);
        // The last kept person is present exactly once, and the one after it is absent.
        EXPECT_EQ(Count(("select count(*) from Person where LName = '" + last + "'").c_str()), 1);
        EXPECT_EQ(Count(("select count(*) from Person where LName = '" + next + "'").c_str()), 0);
        EXPECT_TRUE(g_doc.IsModified());
    }
}

TEST_F(DelimitedImport, ATaskOrAppointmentThatCannotBeAddedStopsTheImportWithOneMessage) {
    // The Taxes insert is aborted. Pay rent, before it, stays; Call Bob, after it, is never added,
    // so the count is 1.
    WriteFile("Pay rent,3/31/2006\nTaxes,4/1/2006\nCall Bob,4/2/2006\n");
    Columns({"Task", "DateDue"});
    g_db.ExecDml("create trigger Failing before insert on Task when new.Desc = 'Taxes' "
                 "begin select raise(abort, 'disk I/O error'); end");
    EXPECT_EQ(g_doc.ImportTasksCsv(m_spec), 1);
    EXPECT_EQ(Count("select count(*) from Task"), 1);

    WriteFile("Dentist,3/20/2006,9:00 AM,10:00 AM\nBarber,3/21/2006,9:00 AM,10:00 AM\n");
    Columns({"Appointment", "Date", "StartTime", "EndTime"});
    g_db.ExecDml(
        "create trigger FailingAppt before insert on Appt begin select raise(abort, 'disk full'); end");
    EXPECT_EQ(g_doc.ImportApptsCsv(m_spec), 0);
    EXPECT_EQ(Count("select count(*) from Appt"), 0);

    const auto boxes = Prompt().MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Error Importing Tasks");
    EXPECT_EQ(boxes[1].caption, "Error Importing Appointments");
    // Neither failed import may leave a transaction open.
    EXPECT_TRUE(InAutocommit());
}

TEST_F(DelimitedImport, AFullDatabaseStopsWithOneMessageAndReportsWhatItHolds) {
    // 3000 persons, each with a 200-character note.
    WriteFile(PersonLines(3000, 200));
    Columns({"LastName", "Notes"});
    // The file may grow by a few pages only: the inserts fail with SQLITE_FULL part-way.
    const int pages = g_db.ExecScalar("pragma page_count");
    g_db.ExecQuery(("pragma max_page_count = " + std::to_string(pages + 40)).c_str());

    // Whatever number comes back must match the rows actually stored, which
    // ExpectConsistentAfterImport checks below.
    const int added = g_doc.ImportAddressBookCsv(m_spec);
    EXPECT_LT(added, 3000);
    const auto boxes = Prompt().MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error Adding Address Book Entry");
    ExpectConsistentAfterImport(added);
}

TEST_F(DelimitedImport, TasksDatesPriorityAndSkippedLines) {
    // Of four lines, the third has an empty task text and is skipped, so 3 are imported.
    WriteFile("\"Pay rent\",3/31/2006,,2\n"
              "\"Taxes\",1/2/2006,1/20/2006,7\n"
              ",3/1/2006,,1\n"
              "\"Odd dates\",someday,32/1/2006,x\n");
    Columns({"Task", "DateDue", "DateDone", "Priority"});

    EXPECT_EQ(g_doc.ImportTasksCsv(m_spec), 3);
    // Sorted by description, the rows are "Odd dates", "Pay rent", then "Taxes".
    const std::vector<CTask> tasks = Tasks();
    ASSERT_EQ(tasks.size(), 3u);
    // A date that does not parse leaves the fresh task's value: due today, not done.
    EXPECT_EQ(tasks[0].m_Desc, "Odd dates");
    EXPECT_EQ(Text(tasks[0].m_DateDue), "2006-03-15 00:00:00");
    EXPECT_EQ(Text(tasks[0].m_DateDone), "unset");
    // "x" is no number, so the priority keeps its fresh value of 0.
    EXPECT_EQ(tasks[0].m_Priority, 0);
    EXPECT_EQ(tasks[1].m_Desc, "Pay rent");
    EXPECT_EQ(Text(tasks[1].m_DateDue), "2006-03-31 00:00:00");
    EXPECT_EQ(Text(tasks[1].m_DateDone), "unset");
    EXPECT_EQ(tasks[1].m_Priority, 2);
    EXPECT_EQ(tasks[2].m_Desc, "Taxes");
    EXPECT_EQ(Text(tasks[2].m_DateDone), "2006-01-20 00:00:00");
    EXPECT_EQ(tasks[2].m_Priority, 0); // 7 is no priority
    EXPECT_TRUE(g_doc.IsModified());
}

TEST_F(DelimitedImport, AppointmentTimesRoundToQuarterHours) {
    // The start and end times are rounded to the nearest quarter hour: 9:08 becomes 9:15, 9:05
    // becomes 9:00 and 10:52 becomes 10:45.
    WriteFile("\"Early\",3/20/2006,9:08 AM,9:05 AM,FALSE,0\n"
              "\"Late\",3/20/2006,9:05 AM,10:52 AM,Yes,13\n"
              "\"Alarm\",3/20/2006,2:00 PM,3:00 PM,tRuE,90\n");
    Columns({"Appointment", "Date", "StartTime", "EndTime", "Alarmed", "AlarmTime"});

    EXPECT_EQ(g_doc.ImportApptsCsv(m_spec), 3);
    const std::vector<CAppt> appts = Appts();
    ASSERT_EQ(appts.size(), 3u);

    // Sorted by description, the rows are Alarm, Early, then Late; "tRuE" below counts as set.
    const CAppt& alarm = appts[0];
    EXPECT_TRUE(alarm.m_Alarm);
    // 90 minutes lie outside 0 to 60: the alarm stays at the start.
    EXPECT_EQ(Text(alarm.m_AlarmTime), "2006-03-20 14:00:00");

    const CAppt& early = appts[1];
    EXPECT_EQ(Text(early.m_DateDue), "2006-03-20 00:00:00");
    // 9:08 is 8 minutes past 9:00 but only 7 before 9:15, so it rounds up.
    EXPECT_EQ(Text(early.m_StartTime), "2006-03-20 09:15:00");
    // The end (9:05 rounds to 9:00) lies before the start and becomes the start.
    EXPECT_EQ(Text(early.m_EndTime), "2006-03-20 09:15:00");
    // "FALSE" with 0 minutes gives no alarm, and the alarm time equals the start.
    EXPECT_FALSE(early.m_Alarm);
    EXPECT_EQ(Text(early.m_AlarmTime), "2006-03-20 09:15:00");

    const CAppt& late = appts[2];
    EXPECT_EQ(Text(late.m_StartTime), "2006-03-20 09:00:00");
    // 10:52 is 7 minutes past 10:45 and 8 before 11:00, so it rounds down.
    EXPECT_EQ(Text(late.m_EndTime), "2006-03-20 10:45:00");
    EXPECT_TRUE(late.m_Alarm);
    // 13 minutes round to 15 before the start.
    EXPECT_EQ(Text(late.m_AlarmTime), "2006-03-20 08:45:00");
}

TEST_F(DelimitedImport, AlarmMinutesRoundToFive) {
    struct Case {
        const char* cell;
        const char* alarm;
    };
    // The start is 9:15. 13 and 14 round to 15, giving 9:00; 12 and 11 round to 10, giving 9:05;
    // 60 and 61 round to 60, giving 8:15. 63 rounds to 65, past 60, so the alarm stays at 9:15, as
    // it does for junk. Rounding therefore comes before the 0 to 60 range check.
    for (const Case& c :
         {Case{"13", "09:00:00"}, Case{"12", "09:05:00"}, Case{"11", "09:05:00"}, Case{"14", "09:00:00"},
          Case{"60", "08:15:00"}, Case{"61", "08:15:00"}, Case{"63", "09:15:00"}, Case{"junk", "09:15:00"}}) {
        // Clearing Appt on each pass keeps Appts().at(0) the row from this pass.
        g_db.ExecDml("delete from Appt");
        WriteFile(std::string("Meet,3/20/2006,9:15 AM,9:30 AM,TRUE,") + c.cell + "\n");
        Columns({"Appointment", "Date", "StartTime", "EndTime", "Alarmed", "AlarmTime"});
        ASSERT_EQ(g_doc.ImportApptsCsv(m_spec), 1) << c.cell;
        EXPECT_EQ(Text(Appts().at(0).m_AlarmTime), std::string("2006-03-20 ") + c.alarm) << c.cell;
    }
}

TEST_F(DelimitedImport, AppointmentLinesWithoutTextDateStartOrEndAreSkipped) {
    // Lines with an empty text, a date that does not parse, a start that does not parse or an
    // empty end are skipped; only D is stored.
    WriteFile(",3/20/2006,9:00 AM,10:00 AM\n"
              "A,never,9:00 AM,10:00 AM\n"
              "B,3/20/2006,late,10:00 AM\n"
              "C,3/20/2006,9:00 AM,\n"
              "D,3/20/2006,9:00 AM,10:00 AM\n");
    Columns({"Appointment", "Date", "StartTime", "EndTime"});
    EXPECT_EQ(g_doc.ImportApptsCsv(m_spec), 1);
    ASSERT_EQ(Appts().size(), 1u);
    EXPECT_EQ(Appts()[0].m_Desc, "D");
}

TEST_F(DelimitedImport, AlarmedWordsInAnyCase) {
    // Each of these words sets the alarm, whatever its case.
    for (const char* word : {"true", "T", "YES", "1"}) {
        g_db.ExecDml("delete from Appt");
        WriteFile(std::string("Meet,3/20/2006,9:15 AM,9:30 AM,") + word + "\n");
        Columns({"Appointment", "Date", "StartTime", "EndTime", "Alarmed"});
        ASSERT_EQ(g_doc.ImportApptsCsv(m_spec), 1);
        EXPECT_TRUE(Appts().at(0).m_Alarm) << word;
    }
    // Only exact words count: "yes please" and an empty cell leave the alarm off.
    for (const char* word : {"no", "0", "", "yes please"}) {
        g_db.ExecDml("delete from Appt");
        // There is no Columns call here; m_spec still holds the five fields from the first loop's
        // last pass.
        WriteFile(std::string("Meet,3/20/2006,9:15 AM,9:30 AM,") + word + "\n");
        ASSERT_EQ(g_doc.ImportApptsCsv(m_spec), 1);
        EXPECT_FALSE(Appts().at(0).m_Alarm) << word;
    }
}

TEST_F(DelimitedImport, ExportedFilesReadBackWithTheirValues) {
    // The last name has a quote and a comma, and the notes hold a CRLF, so the export must quote
    // them for the import to read them back.
    CPerson person;
    ASSERT_TRUE(NewGuidString(person.m_ID));
    person.m_Title = "Dr.";
    person.m_FName = "Ann";
    person.m_LName = "O\"Neil, Jr.";
    person.m_City = "Bonn";
    person.m_Email = "ann@example.org";
    person.m_Notes = "line one\r\nline two";
    ASSERT_TRUE(g_doc.InsertPerson(person, {}));
    CTask task;
    ASSERT_TRUE(NewGuidString(task.m_ID));
    task.m_Desc = "Report, part 2";
    task.m_DateDue = CDateTime(2006, 4, 1);
    task.m_Priority = kPriorityLow;
    ASSERT_TRUE(g_doc.InsertTask(task));
    CAppt appt;
    ASSERT_TRUE(NewGuidString(appt.m_ID));
    appt.m_Desc = "Dentist";
    appt.m_DateDue = CDateTime(2006, 3, 22);
    appt.m_StartTime = CDateTime(2006, 3, 22, 14, 30, 0);
    appt.m_EndTime = CDateTime(2006, 3, 22, 15, 15, 0);
    appt.m_Alarm = true;
    appt.m_AlarmTime = CDateTime(2006, 3, 22, 14, 0, 0);
    ASSERT_TRUE(g_doc.InsertAppt(appt));

    m_spec.m_header = 1;
    const std::vector<CString> personFields = {"Title",    "FirstName",  "LastName",
                                               "HomeCity", "HomeE-Mail", "Notes"};
    const std::vector<CString> taskFields = {"Task", "DateDue", "DateDone", "Priority"};
    const std::vector<CString> apptFields = {"Appointment", "Date",    "StartTime",
                                             "EndTime",     "Alarmed", "AlarmTime"};
    // The copies share the header, qualifier and separator; each gets its own path and fields.
    CExportTableSpec persons = m_spec, tasks = m_spec, appts = m_spec;
    persons.m_filePath = m_dir.File("persons.csv");
    persons.m_columnFields = personFields;
    tasks.m_filePath = m_dir.File("tasks.csv");
    tasks.m_columnFields = taskFields;
    appts.m_filePath = m_dir.File("appts.csv");
    appts.m_columnFields = apptFields;
    ASSERT_EQ(g_doc.ExportAddressBookCsv(persons), 1);
    ASSERT_EQ(g_doc.ExportTasksCsv(tasks), 1);
    ASSERT_EQ(g_doc.ExportApptsCsv(appts), 1);
    // The tables are cleared so the rows read back can only have come from the import.
    g_db.ExecDml("delete from Person");
    g_db.ExecDml("delete from Task");
    g_db.ExecDml("delete from Appt");

    // The column count is set to match the fields only now, before importing; the exports above
    // ran with the fixture's count untouched.
    for (CExportTableSpec* spec : {&persons, &tasks, &appts})
        spec->m_columnCount = static_cast<int>(spec->m_columnFields.size());
    EXPECT_EQ(g_doc.ImportAddressBookCsv(persons), 1);
    EXPECT_EQ(g_doc.ImportTasksCsv(tasks), 1);
    EXPECT_EQ(g_doc.ImportApptsCsv(appts), 1);

    const CPerson back = Persons().at(0);
    EXPECT_EQ(back.m_Title, "Dr.");
    EXPECT_EQ(back.m_FName, "Ann");
    EXPECT_EQ(back.m_LName, "O\"Neil, Jr.");
    EXPECT_EQ(back.m_City, "Bonn");
    EXPECT_EQ(back.m_Email, "ann@example.org");
    EXPECT_EQ(back.m_Notes, "line one\r\nline two");
    // The import gives the person a new ID instead of reusing the exported one.
    EXPECT_NE(back.m_ID, person.m_ID);

    const CTask taskBack = Tasks().at(0);
    EXPECT_EQ(taskBack.m_Desc, "Report, part 2");
    EXPECT_EQ(Text(taskBack.m_DateDue), "2006-04-01 00:00:00");
    EXPECT_EQ(Text(taskBack.m_DateDone), "unset");
    EXPECT_EQ(taskBack.m_Priority, kPriorityLow);

    const CAppt apptBack = Appts().at(0);
    EXPECT_EQ(apptBack.m_Desc, "Dentist");
    EXPECT_EQ(Text(apptBack.m_DateDue), "2006-03-22 00:00:00");
    EXPECT_EQ(Text(apptBack.m_StartTime), "2006-03-22 14:30:00");
    EXPECT_EQ(Text(apptBack.m_EndTime), "2006-03-22 15:15:00");
    EXPECT_TRUE(apptBack.m_Alarm);
    EXPECT_EQ(Text(apptBack.m_AlarmTime), "2006-03-22 14:00:00");
}

// The export writes dates that its import reads back: under every short date picture, also those with
// a two-digit year, tasks and appointments from 1999 to 2060 come back on their own days.
TEST_F(DelimitedImport, ExportedDatesReadBackInTheirCenturyUnderEveryPicture) {
    // The days sit on both sides of 2029/2030 and 2049/2050 and include the leap day of 2060, so a
    // two-digit year must be placed in the right century.
    const std::vector<CDateTime> days = {
        CDateTime(1999, 12, 31), CDateTime(2000, 1, 1), CDateTime(2029, 12, 31), CDateTime(2030, 3, 1),
        CDateTime(2049, 12, 31), CDateTime(2050, 1, 1), CDateTime(2060, 2, 29)};
    const std::vector<CString> taskFields = {"Task", "DateDue", "DateDone", "Priority"};
    const std::vector<CString> apptFields = {"Appointment", "Date", "StartTime", "EndTime"};
    for (const char* picture : {"M/d/yyyy", "d/M/yy", "dd/MM/yy", "dd.MM.yyyy", "yyyy-MM-dd", "dd-MM-yy",
                                "yy/MM/dd", "dd-MMM-yy"}) {
        SCOPED_TRACE(picture);
        // The picture is rewritten on each pass, so both the export and the import of that pass
        // run under it.
        m_registry.WriteString("Control Panel\\International", "sShortDate", picture);
        std::vector<std::string> expected;
        for (const CDateTime& day : days) {
            // Each task and appointment is named by its own day text. Both tables then sort by
            // description in date order, which pairs row i of each with days[i].
            const std::string name = Text(day);
            CTask task;
            ASSERT_TRUE(NewGuidString(task.m_ID));
            task.m_Desc = name.c_str();
            task.m_DateDue = day;
            // The done date is one day after the due date, and the priority marks the task done.
            task.m_DateDone = day + CDateTimeSpan(1, 0, 0, 0);
            task.m_Priority = kPriorityDone;
            ASSERT_TRUE(g_doc.InsertTask(task));
            CAppt appt;
            ASSERT_TRUE(NewGuidString(appt.m_ID));
            appt.m_Desc = name.c_str();
            appt.m_DateDue = day;
            appt.m_StartTime = day + CDateTimeSpan(0, 9, 0, 0);
            appt.m_EndTime = day + CDateTimeSpan(0, 9, 30, 0);
            ASSERT_TRUE(g_doc.InsertAppt(appt));
            expected.push_back(name + " due " + name + " done " + Text(task.m_DateDone) + " from " +
                               Text(appt.m_StartTime) + " to " + Text(appt.m_EndTime));
        }
        CExportTableSpec tasks = m_spec, appts = m_spec;
        tasks.m_filePath = m_dir.File("tasks.csv");
        tasks.m_columnFields = taskFields;
        tasks.m_columnCount = static_cast<int>(taskFields.size());
        appts.m_filePath = m_dir.File("appts.csv");
        appts.m_columnFields = apptFields;
        appts.m_columnCount = static_cast<int>(apptFields.size());
        // Each export must write one record per day.
        ASSERT_EQ(g_doc.ExportTasksCsv(tasks), static_cast<int>(days.size()));
        ASSERT_EQ(g_doc.ExportApptsCsv(appts), static_cast<int>(days.size()));
        g_db.ExecDml("delete from Task");
        g_db.ExecDml("delete from Appt");
        EXPECT_EQ(g_doc.ImportTasksCsv(tasks), static_cast<int>(days.size()));
        EXPECT_EQ(g_doc.ImportApptsCsv(appts), static_cast<int>(days.size()));

        const std::vector<CTask> taskRows = Tasks();
        const std::vector<CAppt> apptRows = Appts();
        ASSERT_EQ(taskRows.size(), days.size());
        ASSERT_EQ(apptRows.size(), days.size());
        std::vector<std::string> back;
        for (size_t i = 0; i < days.size(); ++i)
            back.push_back(taskRows[i].m_Desc.str() + " due " + Text(taskRows[i].m_DateDue) + " done " +
                           Text(taskRows[i].m_DateDone) + " from " + Text(apptRows[i].m_StartTime) + " to " +
                           Text(apptRows[i].m_EndTime));
        EXPECT_EQ(back, expected);
        // The tables are emptied so the next picture starts with no rows.
        g_db.ExecDml("delete from Task");
        g_db.ExecDml("delete from Appt");
    }
}

TEST_F(DelimitedImport, SingleQuoteAndSemicolonWithHeaderLine) {
    // The header line is skipped. The semicolon inside quotes stays part of the value, the doubled
    // '' gives one quote, and the unquoted 3 is read as well.
    WriteFile("'Task';'Priority'\n'Buy milk; and bread';'1'\n'It''s done';3\n");
    m_spec.m_header = 1;
    m_spec.m_qualifier = "'";
    m_spec.m_separator = ";";
    Columns({"Task", "Priority"});
    EXPECT_EQ(g_doc.ImportTasksCsv(m_spec), 2);
    const std::vector<CTask> tasks = Tasks();
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0].m_Desc, "Buy milk; and bread");
    EXPECT_EQ(tasks[0].m_Priority, 1);
    EXPECT_EQ(tasks[1].m_Desc, "It's done");
    EXPECT_EQ(tasks[1].m_Priority, 3);
}

TEST_F(DelimitedImport, NamesAndMarkersAreCaseSensitive) {
    WriteFile("Smith,eof,Empty Field\n");
    // "lastname" is not matched, so LName stays empty. The markers are matched with their exact
    // case, so eof and Empty Field stay as ordinary text.
    Columns({"lastname", "FirstName", "Company"});
    EXPECT_EQ(g_doc.ImportAddressBookCsv(m_spec), 1);
    const std::vector<CPerson> persons = Persons();
    ASSERT_EQ(persons.size(), 1u);
    EXPECT_EQ(persons[0].m_LName, "");
    EXPECT_EQ(persons[0].m_FName, "eof");
    EXPECT_EQ(persons[0].m_Company, "Empty Field");
}

// A file from a writer that does not escape backslashes: a value that ends in one before its
// closing quote is the value, and the next line stays the next person.
TEST_F(DelimitedImport, AValueEndingInABackslashKeepsTheNextRecord) {
    WriteFile("\"Smith\",\"C:\\Users\\\"\r\n\"Baker\",\"D:\\\"\n\"Clark\",\"say \\\"hi\\\" now\"\n");
    Columns({"LastName", "Notes"});
    EXPECT_EQ(g_doc.ImportAddressBookCsv(m_spec), 3);
    // Sorted by last name, the rows are Baker, Clark, then Smith.
    const std::vector<CPerson> persons = StoredPersons("LName");
    ASSERT_EQ(persons.size(), 3u);
    EXPECT_EQ(persons[0].m_LName, "Baker");
    EXPECT_EQ(persons[0].m_Notes, "D:\\");
    EXPECT_EQ(persons[1].m_LName, "Clark");
    EXPECT_EQ(persons[1].m_Notes, "say \"hi\" now"); // an escaped quote inside a value stays one
    EXPECT_EQ(persons[2].m_LName, "Smith");
    EXPECT_EQ(persons[2].m_Notes, "C:Users\\");
}

// Values that end in backslashes or are exactly a marker come back from the program's own file as
// they were; older files' markers, quoted or not, still read as empty cells.
TEST_F(DelimitedImport, BackslashesAndMarkerWordsSurviveTheProgramsOwnRoundTrip) {
    const std::vector<std::pair<const char*, const char*>> values = {
        {"Path", "C:\\Users\\"},  {"Doubled", "\\\\server\\share\\\\"},
        {"Quote", "a\\\"b\""},    {"Eof", "EOF"},
        {"Empty", "EMPTY FIELD"}, {"Spaced", " EOF"}};
    for (const auto& [name, notes] : values) {
        CPerson person;
        ASSERT_TRUE(NewGuidString(person.m_ID));
        person.m_LName = name;
        // Company and Notes carry the same value, so two columns are checked for each one.
        person.m_Company = notes;
        person.m_Notes = notes;
        ASSERT_TRUE(g_doc.InsertPerson(person, {}));
    }
    m_spec.m_filePath = m_dir.File("round.csv");
    Columns({"LastName", "Company", "Notes"});
    ASSERT_EQ(g_doc.ExportAddressBookCsv(m_spec), static_cast<int>(values.size()));
    g_db.ExecDml("delete from PersonPhGroup");
    g_db.ExecDml("delete from Person");
    // The export and the import must agree on how marker words and trailing backslashes are
    // written, for every value to come back intact.
    ASSERT_EQ(g_doc.ImportAddressBookCsv(m_spec), static_cast<int>(values.size()));
    const std::vector<CPerson> back = StoredPersons("LName");
    for (const auto& [name, notes] : values) {
        const char* const wanted = name;
        const auto found = std::find_if(back.begin(), back.end(),
                                        [wanted](const CPerson& p) { return p.m_LName == wanted; });
        ASSERT_NE(found, back.end()) << name;
        EXPECT_EQ(found->m_Notes, notes) << name;
        EXPECT_EQ(found->m_Company, notes) << name;
    }

    g_db.ExecDml("delete from PersonPhGroup");
    g_db.ExecDml("delete from Person");
    // This line is an old-style file: a quoted "EOF" in Company and an unquoted EMPTY FIELD in
    // Notes, both meant as empty cells.
    WriteFile("\"Old\",\"EOF\",EMPTY FIELD\n");
    ASSERT_EQ(g_doc.ImportAddressBookCsv(m_spec), 1);
    const CPerson old = Persons().at(0);
    EXPECT_EQ(old.m_Company, "");
    EXPECT_EQ(old.m_Notes, "");
}

// A file written as UTF-16 without a byte-order mark (every other byte of the first line zero), in
// either byte order, reads as the text it holds.
TEST_F(DelimitedImport, Utf16WithoutAByteOrderMarkIsRead) {
    const std::u16string text =
        u"\"LastName\",\"FirstName\"\r\n\"M\u00fcller\",\"J\u00f6rg\"\r\n\"Li\",\"\u5a01\"\r\n";
    for (const bool bigEndian : {false, true}) {
        std::string bytes;
        for (const char16_t unit : text) {
            // Each 16-bit unit is split into two bytes, ordered by the flag. ASCII characters have
            // a zero high byte, which makes every other byte of the first line zero.
            const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
            bytes += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        WriteFile(bytes);
        g_db.ExecDml("delete from PersonPhGroup");
        g_db.ExecDml("delete from Person");
        m_spec.m_header = 1;
        Columns({"LastName", "FirstName"});
        ASSERT_EQ(g_doc.ImportAddressBookCsv(m_spec), 2) << bigEndian;
        const std::vector<CPerson> persons = StoredPersons("LName");
        EXPECT_EQ(persons.at(0).m_LName, "Li");
        EXPECT_EQ(persons.at(0).m_FName, "\xE5\xA8\x81");
        // The display name is built as last name, comma, first name, stored as UTF-8.
        EXPECT_EQ(persons.at(1).m_DisplayName, "M\xC3\xBCller, J\xC3\xB6rg");

        CString firstLine;
        // ReadDelimitedFirstLine detects the same encoding and returns the header line as narrow
        // text without its line end.
        ASSERT_EQ(ReadDelimitedFirstLine(m_spec.m_filePath, firstLine), DelimitedFileResult::Ok);
        EXPECT_EQ(firstLine, "\"LastName\",\"FirstName\"") << bigEndian;
    }
}

} // namespace
