/*
 * Tests the date and time text that the GetDateFormatA and GetTimeFormatA calls write from a
 * picture, and the helpers built on them. These helpers are the user's short, long and time
 * pictures, the strftime-to-picture conversion, the English day and month names, year widening and
 * a short date the program can read back. The free tests call the formatting functions directly.
 * The UserPictureTest cases install an in-memory registry first, so the regional settings each
 * test writes are the only ones the picture lookups can find. The DateText and TimeText helpers
 * turn a failed call into the text "<failed>", so a failure shows up in the expectation's message.
 */
#include "platform/core/DateFormat.h"
#include "platform/core/Registry.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// The key under which the tests write sShortDate and sLongDate; values written here change what
// the User*Picture functions return.
constexpr const char* kInternational = "Control Panel\\International";

// Only year through second are set; hour, minute and second default to midnight for date-only
// cases.
SYSTEMTIME Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    SYSTEMTIME time;
    time.wYear = static_cast<uint16_t>(year);
    time.wMonth = static_cast<uint16_t>(month);
    time.wDay = static_cast<uint16_t>(day);
    time.wHour = static_cast<uint16_t>(hour);
    time.wMinute = static_cast<uint16_t>(minute);
    time.wSecond = static_cast<uint16_t>(second);
    return time;
}

// The returned count must include the terminating NUL: "3/5/2006" has 8 characters, so the call
// must answer 9.
std::string DateText(const SYSTEMTIME& time, const char* picture, uint32_t flags = 0) {
    char buffer[256];
    const int written = GetDateFormatA(LOCALE_USER_DEFAULT, flags, &time, picture, buffer, sizeof buffer);
    if (written == 0)
        return "<failed>";
    EXPECT_EQ(written, static_cast<int>(std::string(buffer).size()) + 1);
    return buffer;
}

std::string TimeText(const SYSTEMTIME& time, const char* picture, uint32_t flags = 0) {
    char buffer[256];
    const int written = GetTimeFormatA(LOCALE_USER_DEFAULT, flags, &time, picture, buffer, sizeof buffer);
    if (written == 0)
        return "<failed>";
    EXPECT_EQ(written, static_cast<int>(std::string(buffer).size()) + 1);
    return buffer;
}

// A fresh MemoryRegistry for each test means no regional setting survives into the next test;
// TearDown unhooks it before the member is destroyed.
class UserPictureTest : public ::testing::Test {
protected:
    void SetUp() override { SetRegistry(&m_registry); }
    void TearDown() override { SetRegistry(nullptr); }
    MemoryRegistry m_registry;
};

} // namespace

// The cases cover each letter count and the quoting rules: a doubled quote gives one quote, quoted
// text is copied as is, an unclosed quote runs to the end, and time letters in a date picture
// ("h:mm d") are copied unchanged.
TEST(GetDateFormatA, WritesEveryDatePicture) {
    const SYSTEMTIME sunday = Make(2006, 3, 5, 14, 7, 9);
    const struct {
        const char* picture;
        const char* expected;
    } cases[] = {
        {"d", "5"},
        {"dd", "05"},
        {"ddd", "Sun"},
        {"dddd", "Sunday"},
        {"ddddd", "Sunday"},
        {"M", "3"},
        {"MM", "03"},
        {"MMM", "Mar"},
        {"MMMM", "March"},
        {"y", "6"},
        {"yy", "06"},
        {"yyy", "2006"},
        {"yyyy", "2006"},
        {"M/d/yyyy", "3/5/2006"},
        {"MMM d, yyyy", "Mar 5, 2006"},
        {"dddd, MMMM dd, yyyy", "Sunday, March 05, 2006"},
        {"dd.MM.yyyy", "05.03.2006"},
        {"d 'de' MMMM", "5 de March"},
        {"'o''clock' d", "o'clock 5"},
        {"''d''", "'5'"},
        {"'dd MM yyyy'", "dd MM yyyy"},
        {"'unclosed d", "unclosed d"},
        {"gg yyyy", "A.D. 2006"},
        {"h:mm d", "h:mm 5"},
        {"", ""},
    };
    for (const auto& test : cases)
        EXPECT_EQ(DateText(sunday, test.picture), test.expected) << test.picture;
    // One "y" gives the year modulo 100 without a leading zero: 2006 gives "6", 2010 gives "10".
    EXPECT_EQ(DateText(Make(2010, 12, 31), "yy y ddd"), "10 10 Fri");
    // Years 100 and 9999 are the edges checked for weekday and unpadded year output.
    EXPECT_EQ(DateText(Make(100, 1, 1), "dddd d/M/yyyy"), "Friday 1/1/100");
    EXPECT_EQ(DateText(Make(9999, 12, 31), "ddd yyyy"), "Fri 9999");
}

TEST(GetDateFormatA, AnswersLengthsAndFailuresAsWindowsDoes) {
    const SYSTEMTIME date = Make(2006, 3, 15);
    // A null buffer of size 0 asks only for the length: "March 15" is 8 characters plus the NUL,
    // so the answer is 9.
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, 0, &date, "MMMM d", nullptr, 0), 9);
    char small[8] = "xxxxxxx";
    // The 8-byte buffer is one short of the 9 needed, so the call fails with 0 instead of
    // truncating.
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, 0, &date, "MMMM d", small, sizeof small), 0);
    char exact[9];
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, 0, &date, "MMMM d", exact, sizeof exact), 9);
    EXPECT_STREQ(exact, "March 15");
    const SYSTEMTIME february30 = Make(2006, 2, 30);
    char buffer[64];
    // February 30 is no real date, so the call writes nothing and answers 0.
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, 0, &february30, "d", buffer, sizeof buffer), 0);
    // A picture and a picture flag together are refused.
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, "d", buffer, sizeof buffer), 0);
}

TEST(GetTimeFormatA, WritesEveryTimePicture) {
    const SYSTEMTIME afternoon = Make(2006, 3, 5, 14, 7, 9);
    const struct {
        const char* picture;
        const char* expected;
    } cases[] = {
        {"h", "2"},
        {"hh", "02"},
        {"H", "14"},
        {"HH", "14"},
        {"m", "7"},
        {"mm", "07"},
        {"s", "9"},
        {"ss", "09"},
        {"t", "P"},
        {"tt", "PM"},
        {"h:mm:ss tt", "2:07:09 PM"},
        {"HH:mm", "14:07"},
        {"hh 'h' mm", "02 h 07"},
        {"d h", "d 2"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(TimeText(afternoon, test.picture), test.expected) << test.picture;
    // Hour 0 reads as 12 with AM on the 12-hour clock and as 0 with "H".
    EXPECT_EQ(TimeText(Make(2006, 3, 5, 0, 5), "h:mm tt"), "12:05 AM");
    EXPECT_EQ(TimeText(Make(2006, 3, 5, 0, 5), "H:mm"), "0:05");
    EXPECT_EQ(TimeText(Make(2006, 3, 5, 12, 0), "h:mm tt"), "12:00 PM");
    EXPECT_EQ(TimeText(Make(2006, 3, 5, 9, 0), "hh:mm t"), "09:00 A");
    // A null picture falls back to the user's time picture, which in the C locale is "h:mm:ss tt".
    EXPECT_EQ(TimeText(afternoon, nullptr), "2:07:09 PM");
    // Hour 24 is out of range, so formatting fails.
    EXPECT_EQ(TimeText(Make(2006, 3, 5, 24, 0), "h"), "<failed>");
}

TEST(GetTimeFormatA, FlagsDropPartsWithTheirSeparators) {
    const SYSTEMTIME afternoon = Make(2006, 3, 5, 14, 7, 9);
    // Each flag removes its part together with the separator before it: "h:mm:ss tt" without
    // seconds becomes "2:07 PM", not "2:07: PM".
    EXPECT_EQ(TimeText(afternoon, "h:mm:ss tt", TIME_NOSECONDS), "2:07 PM");
    EXPECT_EQ(TimeText(afternoon, "h:mm:ss tt", TIME_NOMINUTESORSECONDS), "2 PM");
    EXPECT_EQ(TimeText(afternoon, "h:mm:ss tt", TIME_NOTIMEMARKER), "2:07:09");
    EXPECT_EQ(TimeText(afternoon, "h:mm:ss tt", TIME_FORCE24HOURFORMAT), "14:07:09");
    // With the marker first, the space after the marker goes with it, leaving "2:07" with no
    // leading blank.
    EXPECT_EQ(TimeText(afternoon, "tt h:mm", TIME_NOTIMEMARKER), "2:07");
    EXPECT_EQ(TimeText(afternoon, nullptr, TIME_NOSECONDS), "2:07 PM");
}

TEST(FormatPicture, GivesTextOrEmpty) {
    EXPECT_EQ(FormatDatePicture(Make(2006, 3, 15), "MMM d, yyyy"), "Mar 15, 2006");
    // 2006 is no leap year, so February 29 is invalid and gives the empty text; the same holds for
    // minute 60 below.
    EXPECT_EQ(FormatDatePicture(Make(2006, 2, 29), "MMM d, yyyy"), "");
    EXPECT_EQ(FormatTimePicture(Make(2006, 3, 15, 23, 59, 59), "HH:mm:ss"), "23:59:59");
    EXPECT_EQ(FormatTimePicture(Make(2006, 3, 15, 23, 60), "HH:mm"), "");
}

TEST_F(UserPictureTest, DefaultsInTheCLocale) {
    // The test depends on the process still being in the "C" locale for LC_TIME, with no registry
    // values set.
    ASSERT_STREQ(std::setlocale(LC_TIME, nullptr), "C");
    EXPECT_EQ(UserShortDatePicture(), "M/d/yyyy");
    EXPECT_EQ(UserLongDatePicture(), "dddd, MMMM dd, yyyy");
    EXPECT_EQ(UserTimePicture(), "h:mm:ss tt");
    const SYSTEMTIME date = Make(2006, 3, 5);
    EXPECT_EQ(DateText(date, nullptr), "3/5/2006");
    EXPECT_EQ(DateText(date, nullptr, DATE_SHORTDATE), "3/5/2006");
    EXPECT_EQ(DateText(date, nullptr, DATE_LONGDATE), "Sunday, March 05, 2006");
}

TEST_F(UserPictureTest, TheUtf8CLocaleIsNoUserLocale) {
    // When the C.UTF-8 locale is missing, setlocale returns null and the test is skipped.
    if (!std::setlocale(LC_TIME, "C.UTF-8"))
        GTEST_SKIP() << "no C.UTF-8 locale";
    // The picture is read before the locale goes back to "C", so the expectation after it cannot
    // leave the process in C.UTF-8.
    const CString shortDate = UserShortDatePicture();
    std::setlocale(LC_TIME, "C");
    EXPECT_EQ(shortDate, "M/d/yyyy");
}

TEST_F(UserPictureTest, WithoutRegionalSettingsFollowTheProcessLocale) {
    ScopedGermanLocale german(LC_TIME);
    if (!german.Active())
        GTEST_SKIP() << "no German locale can be made here";
    // With no registry values, the pictures come from the process locale, yet the names stay
    // English ("Sunday, 5 March 2006").
    EXPECT_EQ(UserShortDatePicture(), "dd.MM.yyyy");
    EXPECT_EQ(UserLongDatePicture(), "dddd, d MMMM yyyy");
    const SYSTEMTIME date = Make(2006, 3, 5);
    EXPECT_EQ(DateText(date, nullptr), "05.03.2006");
    EXPECT_EQ(DateText(date, nullptr, DATE_LONGDATE), "Sunday, 5 March 2006");
    double value = 0;
    // Under the day-first picture, "4/3/2006" is read as 4 March, whose variant date is 38780.
    ASSERT_EQ(VarDateFromStr("4/3/2006", LOCALE_USER_DEFAULT, 0, &value), S_OK);
    EXPECT_EQ(value, 38780.0); // 4 March 2006
    // A registry value takes precedence over the process locale.
    m_registry.WriteString(kInternational, "sShortDate", "M/d/yyyy");
    EXPECT_EQ(UserShortDatePicture(), "M/d/yyyy");
}

TEST_F(UserPictureTest, ReadsTheRegionalSettings) {
    m_registry.WriteString(kInternational, "sShortDate", "dd.MM.yyyy");
    m_registry.WriteString(kInternational, "sLongDate", "dddd, d. MMMM yyyy");
    EXPECT_EQ(UserShortDatePicture(), "dd.MM.yyyy");
    EXPECT_EQ(UserLongDatePicture(), "dddd, d. MMMM yyyy");
    const SYSTEMTIME date = Make(2006, 3, 5);
    EXPECT_EQ(DateText(date, nullptr), "05.03.2006");
    EXPECT_EQ(DateText(date, nullptr, DATE_LONGDATE), "Sunday, 5. March 2006");
}

TEST_F(UserPictureTest, IgnoresValuesThatAreNoStrings) {
    // DWORD values are ignored, so the C-locale defaults are kept.
    m_registry.WriteDword(kInternational, "sShortDate", 7);
    m_registry.WriteDword(kInternational, "sLongDate", 7);
    EXPECT_EQ(UserShortDatePicture(), "M/d/yyyy");
    EXPECT_EQ(UserLongDatePicture(), "dddd, MMMM dd, yyyy");
}

// Literal text is quoted and an apostrophe inside it is doubled. %e and %-d give a single "d", and
// the E and O modifiers are dropped. "%%" gives "%", and a lone "%" gives nothing.
TEST(DatePictureFromStrftime, TurnsLocalePatternsIntoPictures) {
    const struct {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"%m/%d/%Y", "MM/dd/yyyy"},
        {"%d.%m.%Y", "dd.MM.yyyy"},
        {"%Y-%m-%d", "yyyy-MM-dd"},
        {"%d/%m/%y", "dd/MM/yy"},
        {"%e %B %Y", "d MMMM yyyy"},
        {"%-d.%-m.%Y", "d.M.yyyy"},
        {"%A %d de %B", "dddd dd' de 'MMMM"},
        {"%a %b %d", "ddd MMM dd"},
        {"%F", "yyyy-MM-dd"},
        {"%D", "MM/dd/yy"},
        {"it's %d", "'it''s 'dd"},
        {"%Ey/%Om/%Od", "yy/MM/dd"},
        {"100%% %d", "100% dd"},
        {"%", ""},
        {"", ""},
    };
    for (const auto& test : cases)
        EXPECT_EQ(DatePictureFromStrftime(test.pattern).str(), test.expected) << test.pattern;
}

TEST(Names, AreTheEnglishNamesOfTheCLocale) {
    EXPECT_STREQ(MonthName(1), "January");
    EXPECT_STREQ(MonthName(12), "December");
    EXPECT_STREQ(MonthAbbreviation(9), "Sep");
    EXPECT_STREQ(WeekdayName(0), "Sunday");
    EXPECT_STREQ(WeekdayAbbreviation(6), "Sat");
    EXPECT_STREQ(MonthName(0), "");
    EXPECT_STREQ(MonthName(13), "");
    EXPECT_STREQ(WeekdayName(7), "");
    EXPECT_STREQ(WeekdayName(-1), "");
}

TEST(FullYearDatePicture, WidensEveryShortYearAndKeepsLiterals) {
    const struct {
        const char* picture;
        const char* widened;
    } cases[] = {
        {"dd/MM/yy", "dd/MM/yyyy"},     {"d/M/y", "d/M/yyyy"},
        {"M/d/yyyy", "M/d/yyyy"},       {"yy-MM-dd", "yyyy-MM-dd"},
        {"dd.MM.yyyyy", "dd.MM.yyyyy"}, {"dd 'yy' MM yy", "dd 'yy' MM yyyy"},
        {"'it''s' yy", "'it''s' yyyy"}, {"dd''yy", "dd''yyyy"},
        {"dd 'yy", "dd 'yy"},           {"", ""},
    };
    // One or two "y" become "yyyy", while longer runs and quoted or unclosed-quote text are left
    // alone; a null picture gives "".
    for (const auto& c : cases)
        EXPECT_EQ(FullYearDatePicture(c.picture).str(), c.widened) << c.picture;
    EXPECT_EQ(FullYearDatePicture(nullptr).str(), "");
}

// The text of a date that the program reads back itself: the user's picture with a four-digit year,
// and "yyyy-MM-dd" where the parser would read the picture's text as another day or not at all.
TEST_F(UserPictureTest, ReadableShortDatesComeBackInTheirCentury) {
    // A two-digit year widens to four. A picture with a month name but a year still keeps its own
    // layout ("29-Feb-2060"), while the last two cases fall back to "yyyy-MM-dd".
    const struct {
        const char* picture;
        SYSTEMTIME time;
        const char* text;
    } cases[] = {
        {"dd/MM/yy", Make(2030, 3, 1, 9, 30), "01/03/2030"},
        {"d/M/yy", Make(1999, 12, 31), "31/12/1999"},
        {"dd-MM-yy", Make(2050, 1, 1), "01-01-2050"},
        {"M/d/yyyy", Make(2049, 12, 31), "12/31/2049"},
        {"yy/MM/dd", Make(2000, 1, 1), "2000/01/01"},
        {"dd-MMM-yy", Make(2060, 2, 29), "29-Feb-2060"},
        {"dd 'de' MMMM", Make(2030, 3, 1), "2030-03-01"},
        {"yyyy'\xE5\xB9\xB4'M'\xE6\x9C\x88'd", Make(2030, 3, 1), "2030-03-01"},
    };
    // Each text is parsed back with VAR_DATEVALUEONLY. Year, month and day are packed as yyyymmdd,
    // so the 9:30 time in the first case plays no part in the comparison.
    for (const auto& c : cases) {
        m_registry.WriteString(kInternational, "sShortDate", c.picture);
        const CString text = ReadableShortDate(c.time);
        EXPECT_EQ(text.str(), c.text) << c.picture;
        double read = 0.0;
        ASSERT_EQ(VarDateFromStr(text, LOCALE_USER_DEFAULT, VAR_DATEVALUEONLY, &read), S_OK) << c.picture;
        SYSTEMTIME back;
        ASSERT_TRUE(VariantTimeToSystemTime(read, &back));
        EXPECT_EQ(back.wYear * 10000 + back.wMonth * 100 + back.wDay,
                  c.time.wYear * 10000 + c.time.wMonth * 100 + c.time.wDay)
            << c.picture;
    }
    // An invalid date gives the empty text rather than a fallback.
    EXPECT_EQ(ReadableShortDate(Make(2030, 2, 30)).str(), "");
}
