/*
 * Tests the vCard reader and the document's import of card files at two levels. The first level
 * drives CWabImporter directly through ReadText or ReadFixture (Open or OpenText, then Read, then
 * Persons). It checks how card properties, versions, encodings, charsets and malformed input map
 * onto CPerson fields. The second level goes through the WabImport fixture: g_doc.ImportWab runs
 * against a real database, and the tests check group memberships, progress reports, counts, and
 * what survives a refused write, a failed disk write, a full document or a killed child process.
 * ExpectConsistent is the shared check of the database after each of these. The parameterised
 * suites pair a card or a fixture file with a pointer to the CPerson member that must hold the
 * expected text.
 */
#include "data/IdMaker.h"
#include "data/Schema.h"
#include "data/SqlBuffer.h"
#include "data/SqlException.h"
#include "data/SqlQuery.h"
#include "exchange/WabImporter.h"
#include "tests/data/records_document.h"
#include "tests/support/FileStepFault.h"
#include "tests/support/ProgressRecorder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Joins the directory given by the PELM_FIXTURES_DIR macro, which the build must define, with the
// exchange subfolder and the file name.
std::string Fixture(const char* name) {
    return std::string(PELM_FIXTURES_DIR) + "/exchange/" + name;
}

// OpenText must return 0. Read's value is the number of persons kept, or -1 when no card was
// usable, and it is passed back through result when a pointer is given. Persons is returned even
// after a failed Read, so callers can check that it is empty.
std::vector<CPerson> ReadText(const std::string& text, int* result = nullptr) {
    CWabImporter importer;
    EXPECT_EQ(importer.OpenText(text), 0);
    const int read = importer.Read();
    if (result)
        *result = read;
    return importer.Persons();
}

// Uses EXPECT rather than ASSERT, so a fixture that fails to open still returns an empty list and
// the caller's size check reports the failure.
std::vector<CPerson> ReadFixture(const char* name) {
    CWabImporter importer;
    EXPECT_EQ(importer.Open(Fixture(name).c_str()), 0) << name;
    EXPECT_NE(importer.Read(), -1) << name;
    return importer.Persons();
}

// One small card and the fields it must give.
struct CardCase {
    const char* label;
    std::string text;
    // A pointer to a CString member of CPerson, applied with .* in the test body, so one body can
    // check any field.
    CString CPerson::*member;
    const char* expected;
};

class SmallCards : public testing::TestWithParam<CardCase> {};

// Each small card must yield exactly one person; the ASSERT stops before persons[0] is read from
// an empty vector.
TEST_P(SmallCards, FillTheirField) {
    const CardCase& c = GetParam();
    const std::vector<CPerson> persons = ReadText(c.text);
    ASSERT_EQ(persons.size(), 1u) << c.label;
    EXPECT_EQ(persons[0].*c.member, c.expected) << c.label;
}

// Every card already carries N:Doe;Jane, so it has a name and survives the naming rule. The body's
// lines must end in CR LF themselves, and an empty body gives a minimal card.
std::string Card(const char* version, const std::string& body) {
    return std::string("BEGIN:VCARD\r\nVERSION:") + version + "\r\nN:Doe;Jane\r\n" + body + "END:VCARD\r\n";
}

// The cases pin down the mapping rules. An untyped phone is the home phone, and the first of two
// home phones is kept, while a later business fax replaces an earlier one. A 3.0 \n escape becomes
// CR LF, but 2.1 keeps backslashes. A folded line loses its leading tab, group prefixes and
// lower-case property names are accepted, and a second untyped address goes to the work fields.
// Test names come from the case index because the labels hold spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Versions, SmallCards,
    testing::Values(
        CardCase{"2.1 bare home phone", Card("2.1", "TEL;HOME:111\r\n"), &CPerson::m_HmPhone, "111"},
        CardCase{"3.0 typed work phone", Card("3.0", "TEL;TYPE=WORK,VOICE:222\r\n"), &CPerson::m_WkPhone,
                 "222"},
        CardCase{"4.0 quoted types, tel uri",
                 Card("4.0", "TEL;VALUE=uri;TYPE=\"cell,voice\":tel:+49-170\r\n"), &CPerson::m_CelPhone,
                 "+49-170"},
        CardCase{"work cell is the one cell field", Card("3.0", "TEL;TYPE=work;TYPE=cell:333\r\n"),
                 &CPerson::m_CelPhone, "333"},
        CardCase{"pager", Card("3.0", "TEL;TYPE=pager:444\r\n"), &CPerson::m_Pager, "444"},
        CardCase{"home fax", Card("2.1", "TEL;HOME;FAX:555\r\n"), &CPerson::m_HmFax, "555"},
        CardCase{"fax without kind is the business fax", Card("3.0", "TEL;TYPE=fax:556\r\n"),
                 &CPerson::m_WkFax, "556"},
        CardCase{"later business fax wins", Card("3.0", "TEL;TYPE=fax:1\r\nTEL;TYPE=work,fax:2\r\n"),
                 &CPerson::m_WkFax, "2"},
        CardCase{"untyped phone is the home phone", Card("4.0", "TEL:777\r\n"), &CPerson::m_HmPhone, "777"},
        CardCase{"first of two home phones", Card("3.0", "TEL;TYPE=home:1\r\nTEL;TYPE=home:2\r\n"),
                 &CPerson::m_HmPhone, "1"},
        CardCase{"name prefix is the title", Card("3.0", "N:Doe;Jane;;Dr.;PhD\r\n"), &CPerson::m_Title,
                 "Dr."},
        CardCase{"organisation without its unit", Card("3.0", "ORG:Acme;Labs\r\n"), &CPerson::m_Company,
                 "Acme"},
        CardCase{"job title is the position", Card("4.0", "TITLE:Engineer\r\n"), &CPerson::m_Position,
                 "Engineer"},
        CardCase{"work web page", Card("3.0", "URL;TYPE=work:http://w\r\n"), &CPerson::m_WkWebPage,
                 "http://w"},
        CardCase{"personal web page", Card("3.0", "URL:http://p\r\n"), &CPerson::m_WebPage, "http://p"},
        CardCase{"3.0 escapes", Card("3.0", "NOTE:a\\, b\\; c\\\\d\\ne\r\n"), &CPerson::m_Notes,
                 "a, b; c\\d\r\ne"},
        CardCase{"2.1 keeps backslashes", Card("2.1", "NOTE:C:\\temp\\new\r\n"), &CPerson::m_Notes,
                 "C:\\temp\\new"},
        CardCase{"folded line with a tab", Card("4.0", "NOTE:one\r\n\ttwo\r\n"), &CPerson::m_Notes, "onetwo"},
        CardCase{"quoted-printable soft break",
                 Card("2.1", "NOTE;QUOTED-PRINTABLE:caf=C3=A9 =\r\nau lait\r\n"), &CPerson::m_Notes,
                 "caf\xC3\xA9 au lait"},
        CardCase{"Latin-1 charset", Card("2.1", "NOTE;CHARSET=ISO-8859-1:K\xF6ln\r\n"), &CPerson::m_Notes,
                 "K\xC3\xB6ln"},
        CardCase{"group prefix and lower-case names", Card("3.0", "item1.email;type=internet:j@d.org\r\n"),
                 &CPerson::m_Email, "j@d.org"},
        CardCase{"line ends of any kind", "BEGIN:VCARD\nVERSION:3.0\rN:Doe;Jane\r\nTITLE:Boss\nEND:VCARD",
                 &CPerson::m_Position, "Boss"},
        CardCase{"untyped address is the home address", Card("4.0", "ADR:;;1 Road;Town;;12345;\r\n"),
                 &CPerson::m_City, "Town"},
        CardCase{"second untyped address is the work address",
                 Card("3.0", "ADR:;;1 Road;Town;;;\r\nADR:;;2 Road;City;;;\r\n"), &CPerson::m_WkCity,
                 "City"}),
    [](const testing::TestParamInfo<CardCase>& param) { return "case" + std::to_string(param.index); });

// The 2.1 fixture must give two persons, the second being a card that holds nothing but an e-mail
// address.
TEST(VCardFiles, Version21WithQuotedPrintableCharsetsAndSoftBreaks) {
    const std::vector<CPerson> persons = ReadFixture("contacts-2.1.vcf");
    ASSERT_EQ(persons.size(), 2u);
    const CPerson& p = persons[0];
    // Expected texts are written as UTF-8 bytes: whatever charset or encoding the card used, the
    // fields come out as UTF-8.
    EXPECT_EQ(p.m_LName, "M\xC3\xBCller");
    EXPECT_EQ(p.m_FName, "J\xC3\xB6rg");
    // The display name is built as the last name, a comma and a space, then the first name.
    EXPECT_EQ(p.m_DisplayName, "M\xC3\xBCller, J\xC3\xB6rg");
    EXPECT_EQ(p.m_Title, "Dr.");
    EXPECT_EQ(p.m_Company, "Acme GmbH");
    EXPECT_EQ(p.m_Position, "Chemist");
    // No charset and no valid UTF-8: the old Windows code page.
    EXPECT_EQ(p.m_Addr1, "Hauptstra\xC3\x9F"
                         "e 5");
    EXPECT_EQ(p.m_City, "Berlin");
    EXPECT_EQ(p.m_State, "BE");
    EXPECT_EQ(p.m_Zip, "10115");
    // The two street lines of the work address come back joined by CR LF.
    EXPECT_EQ(p.m_WkAddr1, "Werkweg 1\r\nHof 2");
    EXPECT_EQ(p.m_WkCity, "Potsdam");
    EXPECT_EQ(p.m_WkZip, "14467");
    EXPECT_EQ(p.m_HmPhone, "030 111");
    EXPECT_EQ(p.m_WkPhone, "030 222");
    EXPECT_EQ(p.m_CelPhone, "0170 333");
    EXPECT_EQ(p.m_HmFax, "030 444");
    EXPECT_EQ(p.m_WkFax, "030 555");
    EXPECT_EQ(p.m_Pager, "0160 666");
    EXPECT_EQ(p.m_Email, "joerg@example.org");
    EXPECT_EQ(p.m_WebPage, "http://joerg.example.org");
    EXPECT_EQ(p.m_WkWebPage, "http://acme.example.com");
    EXPECT_EQ(p.m_Notes, "Gr\xC3\xBC\xC3\x9F"
                         "e\r\naus Berlin und mehr");
    // These work-side fields stay empty for this card; a work cell number, for one, goes to
    // m_CelPhone, as a small-card case shows.
    for (const CString* never : {&p.m_WkExt, &p.m_WkCelPhone, &p.m_WkPager, &p.m_WkEmail})
        EXPECT_TRUE(never->IsEmpty());

    // Only an e-mail address: it becomes the first name and the display name.
    EXPECT_EQ(persons[1].m_FName, "only@example.net");
    EXPECT_EQ(persons[1].m_DisplayName, "only@example.net");
    EXPECT_TRUE(persons[1].m_LName.IsEmpty());
}

// Escaped commas and semicolons survive in the company and the position. A work-typed address
// fills only the work fields, leaving m_Addr1 empty. The folded note joins without the fold's
// whitespace.
TEST(VCardFiles, Version30EscapesFoldingAndAGroupEntrySkipped) {
    const std::vector<CPerson> persons = ReadFixture("contacts-3.0.vcf");
    ASSERT_EQ(persons.size(), 2u);
    const CPerson& p = persons[0];
    EXPECT_EQ(p.m_DisplayName, "Smith, Anna");
    EXPECT_EQ(p.m_Title, "Ms.");
    EXPECT_EQ(p.m_Company, "Smith, Jones & Co");
    EXPECT_EQ(p.m_Position, "Head of Sales; EMEA");
    EXPECT_EQ(p.m_WkAddr1, "1 Main St, Suite 9");
    EXPECT_EQ(p.m_WkAddr2, "PO Box 7");
    EXPECT_EQ(p.m_WkCity, "Springfield");
    EXPECT_EQ(p.m_WkState, "IL");
    EXPECT_EQ(p.m_WkZip, "62701");
    EXPECT_TRUE(p.m_Addr1.IsEmpty());
    EXPECT_EQ(p.m_WkPhone, "+1 217 555 0100");
    EXPECT_EQ(p.m_WkFax, "+1 217 555 0199");
    EXPECT_EQ(p.m_Email, "anna@smith.example");
    EXPECT_EQ(p.m_Notes,
              "First line\r\nsecond line with a very long text that the writer folded over two lines");

    // Only a display name: it becomes the first name.
    EXPECT_EQ(persons[1].m_FName, "Springfield Chess Club");
    EXPECT_EQ(persons[1].m_DisplayName, "Springfield Chess Club");
}

// A single person is expected from the 4.0 file; its tel: URIs come back as bare numbers.
TEST(VCardFiles, Version40UrisAndAGroupSkipped) {
    const std::vector<CPerson> persons = ReadFixture("contacts-4.0.vcf");
    ASSERT_EQ(persons.size(), 1u);
    const CPerson& p = persons[0];
    EXPECT_EQ(p.m_DisplayName, "Li, Wei");
    EXPECT_EQ(p.m_Addr1, "12 Garden Rd");
    EXPECT_EQ(p.m_City, "Hong Kong");
    EXPECT_EQ(p.m_Zip, "999077");
    EXPECT_EQ(p.m_HmPhone, "+852-2123-4567");
    EXPECT_EQ(p.m_CelPhone, "+852-9123-4567");
    // An e-mail text without "@" is not kept.
    EXPECT_TRUE(p.m_Email.IsEmpty());
}

// Files as other programs write them: one field of one person of a fixture.
struct FileCase {
    const char* file;
    // An index into Persons(), which holds the kept cards in file order.
    size_t person;
    CString CPerson::*member;
    const char* expected;
};

class RealFiles : public testing::TestWithParam<FileCase> {};

TEST_P(RealFiles, GiveTheFieldAsWritten) {
    const FileCase& c = GetParam();
    const std::vector<CPerson> persons = ReadFixture(c.file);
    // Guards the index, so a file that gives fewer persons fails here instead of reading past the
    // end.
    ASSERT_LT(c.person, persons.size()) << c.file;
    EXPECT_EQ(persons[c.person].*c.member, c.expected) << c.file << " person " << c.person;
}

// Each fixture file is read once per case, so one file's cases can fail independently and show
// which field broke.
INSTANTIATE_TEST_SUITE_P(Fixtures, RealFiles,
                         testing::Values(
                             // Shift_JIS as a Japanese phone writes it: plain, quoted-printable and base64
                             // values; the katakana "so" and the kanji "hyou" end in the byte of a backslash.
                             FileCase{"charset-shift_jis.vcf", 0, &CPerson::m_DisplayName, "山田, 太郎"},
                             FileCase{"charset-shift_jis.vcf", 0, &CPerson::m_Company, "ソニー表示"},
                             FileCase{"charset-shift_jis.vcf", 0, &CPerson::m_Addr1, "港区1-2"},
                             FileCase{"charset-shift_jis.vcf", 0, &CPerson::m_City, "東京都"},
                             FileCase{"charset-shift_jis.vcf", 0, &CPerson::m_Zip, "105-0001"},
                             FileCase{"charset-shift_jis.vcf", 0, &CPerson::m_Notes, "こんにちは"},
                             FileCase{"charset-shift_jis.vcf", 0, &CPerson::m_Position, "営業部長、東京"},
                             FileCase{"charset-shift_jis.vcf", 0, &CPerson::m_CelPhone, "090-1234-5678"},
                             FileCase{"charset-shift_jis.vcf", 1, &CPerson::m_DisplayName, "佐藤, 花子"},
                             FileCase{"charsets.vcf", 0, &CPerson::m_DisplayName, "Иванов, Иван"},
                             FileCase{"charsets.vcf", 0, &CPerson::m_Addr1, "ул. Тверская 7"},
                             FileCase{"charsets.vcf", 0, &CPerson::m_City, "Москва"},
                             FileCase{"charsets.vcf", 1, &CPerson::m_DisplayName, "Петров, Пётр"},
                             FileCase{"charsets.vcf", 2, &CPerson::m_DisplayName, "Wałęsa, Łucja"},
                             // "ISO-8859-1" from Outlook holds Windows-1252's euro sign.
                             FileCase{"charsets.vcf", 3, &CPerson::m_Notes, "5 € für Jürgen"},
                             FileCase{"charsets.vcf", 4, &CPerson::m_FName, "Сидоров Олег"},
                             // A charset nobody knows: its UTF-8 text is kept.
                             FileCase{"charsets.vcf", 5, &CPerson::m_DisplayName, "Øster, Åsa"},
                             // A value typed HOME wins over an untyped one before it; the untyped address is
                             // then the work address unless one is typed WORK.
                             FileCase{"home-typed.vcf", 0, &CPerson::m_HmPhone, "222"},
                             FileCase{"home-typed.vcf", 0, &CPerson::m_WkPhone, "333"},
                             FileCase{"home-typed.vcf", 0, &CPerson::m_Addr1, "Home St 2"},
                             FileCase{"home-typed.vcf", 0, &CPerson::m_City, "Hometown"},
                             FileCase{"home-typed.vcf", 0, &CPerson::m_WkCity, "Othertown"},
                             FileCase{"home-typed.vcf", 1, &CPerson::m_City, "Homeville"},
                             FileCase{"home-typed.vcf", 1, &CPerson::m_WkCity, "Workville"},
                             FileCase{"home-typed.vcf", 1, &CPerson::m_HmPhone, "1"},
                             // The preferred e-mail address wins; one without "@" never empties a good one.
                             FileCase{"email-pref.vcf", 0, &CPerson::m_Email, "pref@example.org"},
                             FileCase{"email-pref.vcf", 1, &CPerson::m_Email, "one@example.org"},
                             FileCase{"email-pref.vcf", 2, &CPerson::m_Email, "good@example.org"},
                             FileCase{"email-pref.vcf", 3, &CPerson::m_Email, "jane@example.org"},
                             // A card without END:VCARD is lost, the cards after it are not; a soft break
                             // before END keeps its card; a 3.0 agent written on one line ends nothing.
                             FileCase{"cards-cut-short.vcf", 0, &CPerson::m_DisplayName, "Kept, Bert"},
                             FileCase{"cards-cut-short.vcf", 1, &CPerson::m_DisplayName, "Soft, Sally"},
                             FileCase{"cards-cut-short.vcf", 1, &CPerson::m_Notes, "ends here"},
                             FileCase{"cards-cut-short.vcf", 2, &CPerson::m_DisplayName, "Agent, Boss"},
                             FileCase{"cards-cut-short.vcf", 3, &CPerson::m_DisplayName, "Last, Lara"},
                             // CR CR LF line ends unfold like CR LF.
                             FileCase{"crcrlf.vcf", 0, &CPerson::m_Notes, "folded over two lines"},
                             FileCase{"crcrlf.vcf", 0, &CPerson::m_Addr1, "Long Street 1"},
                             FileCase{"crcrlf.vcf", 0, &CPerson::m_City, "Softtown"},
                             FileCase{"crcrlf.vcf", 0, &CPerson::m_HmPhone, "555"}),
                         [](const testing::TestParamInfo<FileCase>& param) {
                             return "case" + std::to_string(param.index);
                         });

// The last names, in file order, show which cards were kept: the card without END:VCARD is dropped
// without taking any later card with it.
TEST(VCardFiles, CardsCutShortLoseOnlyThemselves) {
    const std::vector<CPerson> persons = ReadFixture("cards-cut-short.vcf");
    std::vector<std::string> names;
    for (const CPerson& person : persons)
        names.push_back(person.m_LName.str());
    EXPECT_EQ(names, (std::vector<std::string>{"Kept", "Soft", "Agent", "Last"}));
    // The agent card in the file carries a number; if it leaked into the outer card, it would
    // appear as the outer card's home phone.
    EXPECT_TRUE(persons[2].m_HmPhone.IsEmpty()); // the agent's number is not the boss's
}

// A missing path and a directory both fail already at Open, with CannotRead. The binary, non-vCard
// and truncated files open, but Read finds no complete card and reports NoContacts.
TEST(VCardFiles, UnreadableFilesNameTheirProblem) {
    const struct {
        std::string path;
        CWabImporter::Problem problem;
    } cases[] = {
        {"/nonexistent/folder/contacts.vcf", CWabImporter::Problem::CannotRead},
        {PELM_FIXTURES_DIR, CWabImporter::Problem::CannotRead},
        {Fixture("binary.vcf"), CWabImporter::Problem::NoContacts},
        {Fixture("not-a-vcard.vcf"), CWabImporter::Problem::NoContacts},
        {Fixture("truncated.vcf"), CWabImporter::Problem::NoContacts},
    };
    for (const auto& c : cases) {
        CWabImporter importer;
        // Read is only tried after a successful Open; either way LastProblem must name the cause
        // and Persons must stay empty.
        if (importer.Open(c.path.c_str()) == 0) {
            EXPECT_EQ(importer.Read(), -1) << c.path;
        }
        EXPECT_EQ(importer.LastProblem(), c.problem) << c.path;
        EXPECT_TRUE(importer.Persons().empty()) << c.path;
    }

    // After a successful read of one card, LastProblem reports None.
    CWabImporter importer;
    EXPECT_EQ(importer.Open(Fixture("contacts-4.0.vcf").c_str()), 0);
    EXPECT_EQ(importer.Read(), 1);
    EXPECT_EQ(importer.LastProblem(), CWabImporter::Problem::None);
}

// The first card has only a phone and an e-mail text without "@", so it has no name and is
// dropped. The second card's N gives only a first name: FName and the display name are both "Solo"
// with no comma, and FN does not override them. result counts only the kept card.
TEST(VCardReader, NamingRuleDropsCardsWithoutAnyName) {
    int result = 0;
    const std::vector<CPerson> persons =
        ReadText("BEGIN:VCARD\r\nVERSION:3.0\r\nEMAIL:not-an-address\r\nTEL:123\r\nEND:VCARD\r\n"
                 "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Solo;;;\r\nFN:Ignored Name\r\nEND:VCARD\r\n",
                 &result);
    ASSERT_EQ(persons.size(), 1u);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(persons[0].m_FName, "Solo");
    EXPECT_EQ(persons[0].m_DisplayName, "Solo");
}

TEST(VCardReader, UnicodeFilesWithByteOrderMarks) {
    // A UTF-8 byte-order mark in front of the first BEGIN must not stop the card from being
    // recognised.
    const std::string utf8 = "\xEF\xBB\xBF" + Card("3.0", "");
    ASSERT_EQ(ReadText(utf8).size(), 1u);
    EXPECT_EQ(ReadText(utf8)[0].m_DisplayName, "Doe, Jane");

    // The note holds the three UTF-8 bytes of the sign that the UTF-16 text below writes as one
    // code unit.
    const std::string plain = Card("3.0", "NOTE:\xE2\x82\xAC\r\n");
    // Builds UTF-16 little-endian text after the FF FE mark. Each ASCII byte is followed by a zero
    // byte. The three-byte sequence is skipped until its last byte, which is replaced by the code
    // unit with its low byte first.
    std::string utf16 = "\xFF\xFE";
    for (char ch : plain) {
        if (ch == '\xE2' || ch == '\x82')
            continue;
        if (ch == '\xAC') {
            utf16 += std::string("\xAC\x20", 2); // the euro sign, U+20AC
            continue;
        }
        utf16 += ch;
        utf16 += '\0';
    }
    const std::vector<CPerson> persons = ReadText(utf16);
    ASSERT_EQ(persons.size(), 1u);
    // The UTF-16 note comes back as the same three UTF-8 bytes.
    EXPECT_EQ(persons[0].m_Notes, "\xE2\x82\xAC");
}

// A webmail's export: UTF-16 in either byte order without a byte-order mark.
TEST(VCardReader, Utf16WithoutAByteOrderMark) {
    const std::u16string card =
        u"BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\u00fcller;J\u00f6rg\r\nNOTE:\u20ac\r\nEND:VCARD\r\n";
    // Neither byte order has a mark, so the importer has to tell the encoding and the byte order
    // from the bytes alone.
    for (const bool bigEndian : {false, true}) {
        std::string bytes;
        for (const char16_t unit : card) {
            // Splits each 16-bit unit into its two bytes; little endian puts the low byte first.
            // The non-ASCII letters and the sign give units with a nonzero high byte.
            const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
            bytes += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        const std::vector<CPerson> persons = ReadText(bytes);
        ASSERT_EQ(persons.size(), 1u) << bigEndian;
        EXPECT_EQ(persons[0].m_DisplayName, "M\xC3\xBCller, J\xC3\xB6rg");
        EXPECT_EQ(persons[0].m_Notes, "\xE2\x82\xAC");
    }
}

// The inner END:VCARD must not close the outer card, because TEL;WORK after it still fills the
// outer work phone. The inner untyped TEL:999 would land in the outer home phone if the nested
// card were read as part of the outer one.
TEST(VCardReader, NestedAgentCardDoesNotEndOrFillTheOuterOne) {
    const std::vector<CPerson> persons =
        ReadText("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Boss;Big\r\n"
                 "AGENT:BEGIN:VCARD\r\nN:Helper;Little\r\nTEL:999\r\nEND:VCARD\r\n"
                 "TEL;WORK:111\r\nEND:VCARD\r\n");
    ASSERT_EQ(persons.size(), 1u);
    EXPECT_EQ(persons[0].m_DisplayName, "Boss, Big");
    EXPECT_EQ(persons[0].m_WkPhone, "111");
    EXPECT_TRUE(persons[0].m_HmPhone.IsEmpty());
}

TEST(VCardReader, MalformedInput) {
    int result = 0;
    // No card at all: not an address book.
    EXPECT_TRUE(ReadText("", &result).empty());
    EXPECT_EQ(result, -1);
    // The length is given because the text starts with a NUL byte; 14 bytes reach up to the first
    // semicolon.
    EXPECT_TRUE(ReadText(std::string("\x00\xFF\x01garbage:\r\n;;;", 14), &result).empty());
    EXPECT_EQ(result, -1);
    // A card cut off before its end is dropped; the complete ones before it stay.
    const std::vector<CPerson> persons =
        ReadText(Card("3.0", "") + "BEGIN:VCARD\r\nN:Cut;Off\r\nTEL:1", &result);
    ASSERT_EQ(persons.size(), 1u);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(persons[0].m_LName, "Doe");
    // Stray END lines, lines without a colon, a dangling escape and a broken quoted-printable code.
    const std::vector<CPerson> odd = ReadText("END:VCARD\r\nBEGIN:VCARD\r\nno colon here\r\nN:Odd;One\\\r\n"
                                              "NOTE;ENCODING=QUOTED-PRINTABLE:50=ZZ=4\r\nEND:VCARD\r\n",
                                              &result);
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_EQ(odd[0].m_FName, "One\\");
    EXPECT_EQ(odd[0].m_Notes, "50=ZZ=4");
}

// Read without a successful Open returns -1. Open returns 2 both for a missing path and for a
// directory and leaves the importer unopened. Clear drops the opened state and the persons, after
// which Read needs a new Open.
TEST(VCardReader, OpenFailsForMissingFilesAndReadNeedsAnOpen) {
    CWabImporter importer;
    EXPECT_EQ(importer.Read(), -1);
    EXPECT_EQ(importer.Open("/nonexistent/folder/contacts.vcf"), 2);
    EXPECT_FALSE(importer.IsOpened());
    EXPECT_EQ(importer.Open(PELM_FIXTURES_DIR), 2);
    EXPECT_EQ(importer.Open(Fixture("contacts-4.0.vcf").c_str()), 0);
    EXPECT_TRUE(importer.IsOpened());
    EXPECT_EQ(importer.Read(), 1);
    importer.Clear();
    EXPECT_FALSE(importer.IsOpened());
    EXPECT_TRUE(importer.Persons().empty());
    EXPECT_EQ(importer.Read(), -1);
}

// Imports into a real document.
class WabImport : public RecordsDocument {
protected:
    // Lists a person's group ids ordered by id, so the expected lists below must be written in
    // that order too.
    static std::vector<CString> GroupsOf(const CString& id) {
        std::vector<CString> groups;
        SqlQuery rows = g_db.ExecQuery(
            ("select PhGroupID from PersonPhGroup where PersonID = '" + id.str() + "' order by PhGroupID")
                .c_str());
        for (; !rows.Eof(); rows.NextRow())
            groups.push_back(rows.GetStringField(0, ""));
        return groups;
    }

    static std::vector<CPerson> Persons() { return StoredPersons("FName"); }
};

// Import choice 0 adds each person to All and Yellow Pages, 1 to All and White Pages, and 2 to all
// three.
TEST_F(WabImport, EachChoiceGivesItsGroupsAndTheCount) {
    const std::vector<std::pair<int, std::vector<CString>>> choices = {
        {0, {Schema::kGroupAllId, Schema::kGroupYellowPagesId}},
        {1, {Schema::kGroupAllId, Schema::kGroupWhitePagesId}},
        {2, {Schema::kGroupAllId, Schema::kGroupYellowPagesId, Schema::kGroupWhitePagesId}},
    };
    for (const auto& [choice, groups] : choices) {
        // Memberships and persons are emptied before each choice, so every pass sees only its own
        // two persons.
        g_db.ExecDml("delete from PersonPhGroup");
        g_db.ExecDml("delete from Person");
        int count = 0;
        ASSERT_TRUE(g_doc.ImportWab(count, choice, Fixture("contacts-3.0.vcf").c_str())) << choice;
        EXPECT_EQ(count, 2) << choice;
        const std::vector<CPerson> persons = Persons();
        ASSERT_EQ(persons.size(), 2u);
        EXPECT_EQ(persons[0].m_DisplayName, "Smith, Anna");
        EXPECT_EQ(persons[0].m_WkCity, "Springfield");
        EXPECT_EQ(persons[1].m_DisplayName, "Springfield Chess Club");
        for (const CPerson& person : persons) {
            // Each imported person gets an id of the GUID string length.
            EXPECT_EQ(person.m_ID.GetLength(), kGuidStringLength);
            EXPECT_EQ(GroupsOf(person.m_ID), groups) << choice;
        }
    }
    // No prompt of any kind may appear during a successful import.
    EXPECT_EQ(Prompt().Calls().size(), 0u);
}

TEST_F(WabImport, TheImportTellsOfItselfCardByCard) {
    int count = 0;
    // The recorder captures the progress texts and steps reported while it is alive.
    ProgressRecorder progress;
    ASSERT_TRUE(g_doc.ImportWab(count, 1, Fixture("contacts-3.0.vcf").c_str()));
    // The text names the file by its base name, not its full path, and the progress display is
    // cleared at the end.
    EXPECT_EQ(progress.texts,
              (std::vector<std::string>{"Importing the contacts of contacts-3.0.vcf...", "<cleared>"}));
    // Of the card file's text, how much its cards took.
    ASSERT_FALSE(progress.steps.empty());
    // The total comes from the first step; every later step must carry the same total and never
    // report more done than that total.
    const long long size = progress.steps.front().second;
    EXPECT_GT(size, 0);
    for (const auto& [done, total] : progress.steps) {
        EXPECT_EQ(total, size);
        EXPECT_LE(done, total);
    }
}

// count starts at 5 and each one-card import adds 1, giving 7. Importing the same card twice gives
// two persons with two distinct ids, so there is no duplicate detection by name.
TEST_F(WabImport, CountAddsToTheCallersValueAndEveryImportMakesNewIds) {
    int count = 5;
    ASSERT_TRUE(g_doc.ImportWab(count, 1, Fixture("contacts-4.0.vcf").c_str()));
    ASSERT_TRUE(g_doc.ImportWab(count, 1, Fixture("contacts-4.0.vcf").c_str()));
    EXPECT_EQ(count, 7);
    EXPECT_EQ(Count("select count(*) from Person where LName = 'Li' and FName = 'Wei'"), 2);
    EXPECT_EQ(Count("select count(distinct ID) from Person"), 2);
}

TEST_F(WabImport, UnreadableOrForeignFilesImportNothing) {
    int count = 0;
    // A missing file and a foreign file both make ImportWab return false, without touching count
    // or the Person table.
    EXPECT_FALSE(g_doc.ImportWab(count, 1, m_dir.File("missing.vcf").c_str()));
    EXPECT_FALSE(g_doc.ImportWab(count, 1, Fixture("not-a-vcard.vcf").c_str()));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Count("select count(*) from Person"), 0);

    // A file of cards none of which has a name: read, nothing added.
    const std::string empty = m_dir.File("nameless.vcf");
    // The only card in this file has no name: the file is read, so ImportWab returns true, but
    // count stays 0. Reading the file and adding persons are reported separately.
    std::ofstream(empty) << "BEGIN:VCARD\nVERSION:3.0\nTEL:1\nEND:VCARD\n";
    EXPECT_TRUE(g_doc.ImportWab(count, 1, empty.c_str()));
    EXPECT_EQ(count, 0);
}

TEST_F(WabImport, FilesWithoutACompleteCardImportNothing) {
    int count = 0;
    for (const char* name : {"truncated.vcf", "binary.vcf"})
        EXPECT_FALSE(g_doc.ImportWab(count, 1, Fixture(name).c_str())) << name;

    // A file beyond the limit is not read at all (a sparse file costs no disk).
    const std::string huge = m_dir.File("huge.vcf");
    std::ofstream(huge) << "BEGIN:VCARD\nN:Big;Ben\nEND:VCARD\n";
    // Grows the file to one byte past kMaxFileSize; the added bytes are zeros.
    std::filesystem::resize_file(huge, CWabImporter::kMaxFileSize + 1);
    EXPECT_FALSE(g_doc.ImportWab(count, 1, huge.c_str()));
    CWabImporter importer;
    // Open returns 2 for the oversized file, and LastProblem tells it apart from an unreadable one
    // as TooLarge.
    EXPECT_EQ(importer.Open(huge.c_str()), 2);
    EXPECT_EQ(importer.LastProblem(), CWabImporter::Problem::TooLarge);

    EXPECT_EQ(count, 0);
    EXPECT_EQ(Count("select count(*) from Person"), 0);
}

TEST_F(WabImport, JapaneseNamesReachTheDocument) {
    int count = 0;
    ASSERT_TRUE(g_doc.ImportWab(count, 1, Fixture("charset-shift_jis.vcf").c_str()));
    EXPECT_EQ(count, 2);
    // The Shift_JIS names must match as UTF-8 text in an SQL equality, which shows the conversion
    // reached the stored columns.
    EXPECT_EQ(
        Count(
            "select count(*) from Person where LName = '山田' and FName = '太郎' and Company = 'ソニー表示'"),
        1);
}

// A file of count cards named Card1, Card2, ...
std::string Cards(int count) {
    // Each card is 256 bytes plus the digits of its number, e.g. 257 bytes for Card1; 600 cards
    // therefore make 153600 + 1692 = 155292 bytes.
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Card" + std::to_string(i) +
                ";Ann\r\nNOTE:" + std::string(200, 'n') + "\r\nEND:VCARD\r\n";
    return text;
}

// Every person in "All" and "White Pages", no membership without its person, a whole file and no
// transaction left open.
void ExpectConsistent(int persons) {
    // The importer must have put every person into All and White Pages, which is what import
    // choice 1 gives.
    EXPECT_EQ(g_db.ExecScalar("select count(*) from Person"), persons);
    SqlBuffer sql;
    for (const char* group : {Schema::kGroupAllId, Schema::kGroupWhitePagesId})
        EXPECT_EQ(
            g_db.ExecScalar(sql.Format("select count(*) from PersonPhGroup where PhGroupID = '%s'", group)),
            persons);
    // No membership row may point at a person that is not stored.
    EXPECT_EQ(
        g_db.ExecScalar("select count(*) from PersonPhGroup where PersonID not in (select ID from Person)"),
        0);
    EXPECT_STREQ(g_db.ExecQuery("pragma integrity_check").GetStringField(0, ""), "ok");
    // A nonzero autocommit means no transaction was left open by the import.
    EXPECT_NE(sqlite3_get_autocommit(g_db.Handle()), 0);
}

// A write that fails stops the import at that card with one message; the cards before it stay.
TEST_F(WabImport, AFailedWriteStopsTheImportWithOneMessage) {
    const std::string file = m_dir.File("cards.vcf");
    std::ofstream(file) << Cards(600);
    // The trigger aborts the insert of the 300th card only; the 299 cards before it must stay, and
    // nothing after it may be added.
    g_db.ExecDml("create trigger Refuse before insert on Person when new.LName = 'Card300' "
                 "begin select raise(abort, 'refused'); end");
    int count = 0;
    ASSERT_TRUE(g_doc.ImportWab(count, 1, file.c_str()));
    // The count covers only the cards stored before the refused one.
    EXPECT_EQ(count, 299);
    ASSERT_EQ(Prompt().MessageBoxes().size(), 1u);
    EXPECT_EQ(Prompt().MessageBoxes()[0].caption, "Error Adding Address Book Entry");
    g_db.ExecDml("drop trigger Refuse");
    ExpectConsistent(299);
    EXPECT_EQ(Count("select count(*) from Person where LName = 'Card301'"), 0);
}

// One write of the import fails, as on a disk that filled up: the import ends there with one
// message (through the caller's report when it asks for the error), and the document holds exactly
// the persons before it.
TEST_F(WabImport, AFullDiskEndsTheImportAtTheFirstFailedWrite) {
    const std::string file = m_dir.File("cards.vcf");
    std::ofstream(file) << Cards(600);
    std::vector<std::string> steps;
    int count = 0;
    {
        // A FileStepFault made without an action only records the named write steps.
        const FileStepFault recorder;
        ASSERT_TRUE(g_doc.ImportWab(count, 1, file.c_str()));
        steps = recorder.Steps();
    }
    ASSERT_EQ(count, 600);
    // 602 steps are one begin, one step per card for all 600 cards, and one commit. Step k from 1
    // to 600 is therefore card k.
    ASSERT_EQ(steps.size(), 602u);
    EXPECT_EQ(steps.front(), "begin import");
    EXPECT_EQ(steps.back(), "commit import");

    struct Case {
        size_t failing;
        int kept;
    };
    for (const Case& c :
         {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{257, 256}, Case{258, 257}, Case{300, 299}, Case{601, 0}}) {
        SCOPED_TRACE("the write at step " + std::to_string(c.failing) + " fails");
        g_db.ExecDml("delete from PersonPhGroup");
        g_db.ExecDml("delete from Person");
        count = 0;
        CString writeError;
        bool read = false;
        {
            // The fault lives only for the import call, so the database checks that follow run
            // without it.
            const FileStepFault fault(FileStepFault::Action::Fail, c.failing);
            // This overload hands the write error back through writeError instead of showing a
            // message box; true means the file itself was read.
            read = g_doc.ImportWab(count, 1, file.c_str(), writeError);
        }
        EXPECT_TRUE(read);
        EXPECT_EQ(count, c.kept);
        EXPECT_EQ(writeError, "SQLITE_IOERR[10]: disk I/O error");
        ExpectConsistent(c.kept);
    }
    // Every failure, the begin's and the commit's too, is left to the caller's one report.
    EXPECT_TRUE(Prompt().MessageBoxes().empty());
}

// A document that may not grow: the import fails part-way with one message and keeps exactly what
// it reports.
TEST_F(WabImport, AFullDocumentGivesOneMessage) {
    const std::string file = m_dir.File("cards.vcf");
    std::ofstream(file) << Cards(3000);
    // Caps the database at its current page count plus 40, so the 3000 cards run out of room
    // part-way through.
    const int pages = g_db.ExecScalar("pragma page_count");
    g_db.ExecQuery(("pragma max_page_count = " + std::to_string(pages + 40)).c_str());
    int count = 0;
    ASSERT_TRUE(g_doc.ImportWab(count, 1, file.c_str()));
    // Fewer than all cards are stored, but exactly as many as count reports, and only one message
    // is shown.
    EXPECT_LT(count, 3000);
    EXPECT_EQ(Prompt().MessageBoxes().size(), 1u);
    ExpectConsistent(count);
}

// The import in a child process killed at a write (the kill stands for a power cut or a user's
// kill -9): the document then holds none of the file's persons, and importing again gives each
// person once.
TEST_F(WabImport, KilledPartWayTheImportKeepsNothingAndAgainImportsEachOnce) {
    const std::string file = m_dir.File("cards.vcf");
    std::ofstream(file) << Cards(2000);
    const std::string document = g_dbPath.str();
    for (const size_t killAt : {size_t{0}, size_t{1}, size_t{700}, size_t{1999}, size_t{2001}}) {
        SCOPED_TRACE("killed at step " + std::to_string(killAt));
        // The parent closes its connection before the fork, so only the child has the document
        // open while it writes; the parent reopens it after the child ends.
        g_db.Close();
        const pid_t child = fork();
        // In the child: open the document, set up the kill, import, and leave through _exit; exit
        // codes 2 and 3 mark a setup failure.
        if (child == 0) {
            // Nothing of the test framework runs here: the child ends by the kill or by _exit.
            if (!g_doc.OnOpenDocument(document.c_str()))
                _exit(2);
            try {
                // A small cache writes pages into the file long before the commit, as a large
                // import does: the case the journal must undo.
                g_db.ExecDml("pragma cache_size = 20");
            } catch (const SqlException&) {
                _exit(3);
            }
            // With 2000 cards, step 0 is the begin and 2001 the commit, so the chosen steps range
            // from before the first card to the commit itself.
            KillAtFileStep(killAt);
            int count = 0;
            g_doc.ImportWab(count, 1, file.c_str());
            // Reaching this exit means the kill never happened, and the parent's SIGKILL check
            // then fails.
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // Only death by SIGKILL counts; a normal exit or any other signal fails the case.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        // Reopening in the parent must bring the document back with none of the file's persons and
        // no open transaction.
        ASSERT_TRUE(g_doc.OnOpenDocument(document.c_str()));
        ExpectConsistent(0);
    }
    // After all the killed runs, a clean import stores each of the 2000 cards exactly once.
    int count = 0;
    ASSERT_TRUE(g_doc.ImportWab(count, 1, file.c_str()));
    EXPECT_EQ(count, 2000);
    ExpectConsistent(2000);
}

} // namespace
