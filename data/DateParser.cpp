// The parser's frame: construction, the held-date tests, the calendar operations, the user's date
// patterns, the text helpers of the phrase matchers, Parse and the time phrases.
#include "data/DateParser.h"

#include "platform/core/DateFormat.h"
#include "platform/core/Registry.h"
#include "platform/core/SettingsCache.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <locale.h>

namespace {

// Registry key under which the user's date pictures are looked up by value name (sShortDate,
// sLongDate).
constexpr const char* kInternationalKey = "Control Panel\\International";
// Used when there is neither a registry picture nor a user time locale, or when a picture converts
// to nothing.
constexpr const char* kDefaultShortDate = "%m/%d/%Y";
constexpr const char* kDefaultLongDate = "%A %B %d, %Y";
// The registry value is read into a buffer of this size; the picture is cut before conversion.
constexpr size_t kRegistryBufferSize = 200;
// ConvertDatePicture reads at most this many characters of a picture and drops the rest.
constexpr size_t kMaxPictureLength = 197;

// Only these four count as blanks: unlike isspace, a form feed or vertical tab is kept as text.
bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

// A null text gives an empty string. Only trailing blanks are removed; leading ones stay.
std::string TrimRightCopy(const char* text) {
    std::string result = text ? text : "";
    while (!result.empty() && IsBlank(result.back()))
        result.pop_back();
    return result;
}

// Each char goes through unsigned char because passing a negative char to toupper is undefined.
// The mapping follows the current C locale.
std::string Upper(std::string text) {
    for (char& ch : text)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

// Names of the C library's "C" locale, whatever locale the program has set for everything else, so
// that the names shown always agree with the names the phrases accept.
CString FormatInCLocale(const char* pattern, const struct tm& time) {
    // Created once per process and reused by every call. If newlocale fails, the names come from
    // the program's current locale instead.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // Zero-filled. C locale month and weekday names fit easily in 64 bytes.
    char buffer[64] = {};
    if (cLocale)
        strftime_l(buffer, sizeof buffer, pattern, &time, cLocale);
    else
        std::strftime(buffer, sizeof buffer, pattern, &time);
    return CString(buffer);
}

// CDateTimeSpan counts in days, so Days(-1) is exactly one day back.
CDateTimeSpan Days(int64_t days) {
    return CDateTimeSpan(static_cast<double>(days));
}

// A day has 1440 minutes, so Minutes(90) is 0.0625 of a day.
CDateTimeSpan Minutes(int64_t minutes) {
    return CDateTimeSpan(static_cast<double>(minutes) / 1440.0);
}

// A Windows date picture token and its strftime equivalent, longest first where they overlap.
struct PictureToken {
    // Picture text as it appears in the Windows picture.
    const char* picture;
    // What is written in its place in the strftime pattern.
    const char* pattern;
};

// ConvertDatePicture takes the first entry that matches at the current position, so longer tokens
// must come before their prefixes ("dddd" before "ddd", "dd" and "d"). Example: "d/M/yy" becomes
// "%#d/%#m/%y". The '#' flag of the Microsoft C runtime's strftime drops the leading zero.
constexpr PictureToken kPictureTokens[] = {
    {"dddd", "%A"}, {"MMMM", "%B"}, {"yyyy", "%Y"}, {"ddd", "%a"}, {"MMM", "%b"}, {"dd", "%d"},
    {"MM", "%m"},   {"yy", "%y"},   {"''", "'"},    {"hh", "%I"},  {"HH", "%H"},  {"mm", "%M"},
    {"ss", "%S"},   {"tt", "%p"},   {"h", "%#I"},   {"H", "%#H"},  {"m", "%#M"},  {"s", "%#S"},
    {"t", "%p"},    {"d", "%#d"},   {"M", "%#m"},   {"y", "%#y"},
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

CDateParser::CDateParser() {
    // Touching the map here builds the function-local static on the first construction rather than
    // during a parse.
    Abbreviations();
}

CDateParser::CDateParser(const CDateTime& date) : m_date(date) {
    Abbreviations();
}

CDateParser::CDateParser(const CDateParser& other) : m_date(other.m_date) {
    Abbreviations();
}

// The phrase depth counter is not copied; it only counts recursion inside a running parse.
CDateParser& CDateParser::operator=(const CDateParser& other) {
    m_date = other.m_date;
    m_hourPolicy = other.m_hourPolicy;
    m_afternoonThreshold = other.m_afternoonThreshold;
    return *this;
}

const std::map<std::string, std::string>& CDateParser::Abbreviations() {
    // Keys are upper case and matched exactly, so lookups work only on text that Parse has already
    // upper-cased. The initialisation of a function-local static runs once and is thread-safe in
    // C++11.
    static const std::map<std::string, std::string> map = {
        {"T", "TODAY"},
        {"N", "NOW"},
        {"Y", "YESTERDAY"},
        {"TM", "TOMORROW"},
        {"NW", "NEXT WEEK"},
        {"NM", "NEXT MONTH"},
        {"N1", "NEXT SUNDAY"},
        {"N2", "NEXT MONDAY"},
        {"N3", "NEXT TUESDAY"},
        {"N4", "NEXT WEDNESDAY"},
        {"N5", "NEXT THURSDAY"},
        {"N6", "NEXT FRIDAY"},
        {"N7", "NEXT SATURDAY"},
        {"LW", "LAST WEEK"},
        {"LM", "LAST MONTH"},
        {"L1", "LAST SUNDAY"},
        {"L2", "LAST MONDAY"},
        {"L3", "LAST TUESDAY"},
        {"L4", "LAST WEDNESDAY"},
        {"L5", "LAST THURSDAY"},
        {"L6", "LAST FRIDAY"},
        {"L7", "LAST SATURDAY"},
        {"DY", "DAY BEFORE YESTERDAY"},
        {"DT", "DAY AFTER TOMORROW"},
        {"X", "CHRISTMAS"},
        {"XE", "CHRISTMAS EVE"},
        {"E", "EASTER"},
        {"GF", "GOOD FRIDAY"},
        {"AW", "ASH WEDNESDAY"},
        {"H", "HALLOWEEN"},
        {"NY", "NEW YEARS"},
        {"NYE", "NEW YEARS EVE"},
        {"J4", "JULY 4TH"},
        {"MD", "MEMORIAL DAY"},
        {"LD", "LABOR DAY"},
        {"VD", "VETERANS DAY"},
        {"CD", "COLUMBUS DAY"},
        {"TH", "THANKSGIVING"},
        {"PD", "PRESIDENTS DAY"},
    };
    return map;
}

// ---------------------------------------------------------------------------------------------
// Held date and its tests

void CDateParser::SetDate(const CDateTime& date) {
    // Built field by field through SetDateTime. Parse checks m_date.IsValid() after calling this,
    // so whatever SetDateTime leaves decides success.
    m_date.SetDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), date.GetHour(), date.GetMinute(),
                       date.GetSecond());
}

bool CDateParser::IsDayTypeOf(const CDateTime& date, int kind) {
    // GetDayOfWeek runs 1 for Sunday to 7 for Saturday.
    const int dayOfWeek = date.GetDayOfWeek();
    const bool weekend = dayOfWeek == 1 || dayOfWeek == 7;
    switch (kind) {
    case kAnyDay:
        return true;
    case kWeekday:
        return !weekend;
    case kWeekendDay:
        return weekend;
    default:
        // Kinds 3..9 map to days 1..7 by kind - kSundayKind + 1, so kind 5 is Tuesday (3). Any
        // other unknown kind, including negatives, is false.
        return kind >= kSundayKind && kind <= kSundayKind + 6 && dayOfWeek == kind - kSundayKind + 1;
    }
}

bool CDateParser::IsDayType(int kind) const {
    return IsDayTypeOf(m_date, kind);
}

bool CDateParser::IsWeekend() const {
    // Goes through the virtual IsSunday/IsSaturday, so an override of those changes this answer
    // too.
    return IsSunday() || IsSaturday();
}

bool CDateParser::IsWeekday() const {
    return !IsWeekend();
}

bool CDateParser::IsLeapYear() const {
    return IsLeapYearOf(m_date.GetYear());
}

bool CDateParser::IsLeapYearOf(int year) const {
    // Example: 1900 is divisible by 100 but not 400, so it is not a leap year; 2000 is.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

void CDateParser::SetAfternoonThreshold(int threshold) {
    // An out-of-range value leaves the previous threshold in place, which starts at 7.
    if (threshold >= 1 && threshold <= 11)
        m_afternoonThreshold = threshold;
}

void CDateParser::SetHourPolicy(int policy) {
    // An out-of-range value leaves the previous policy in place; 0 is the default.
    if (policy >= 0 && policy <= 3)
        m_hourPolicy = policy;
}

// ---------------------------------------------------------------------------------------------
// Calendar operations

int CDateParser::DaysInMonth(int month, int year) {
    switch (month) {
    case 2:
        // Same leap rule as IsLeapYearOf, repeated here because this function is static.
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    default:
        // Callers' day loops use this as their bound, so an unknown month makes them run zero
        // times.
        return 0;
    }
}

bool CDateParser::FindDayOfType(int month, int year, int ordinal, int kind) {
    // Ordinals 0..3 become the 1-based n of FindNthDayOfType, for example 1 means the second
    // matching day.
    if (ordinal >= 0 && ordinal < kLastOrdinal)
        return FindNthDayOfType(month, year, ordinal + 1, kind);
    if (ordinal == kLastOrdinal)
        return FindLastDayOfType(month, year, kind);
    // A negative ordinal or one above kLastOrdinal returns true and leaves the held date as it
    // was.
    return true;
}

// The scan stays inside the month: a month without an Nth day of the kind (or an unknown kind)
// leaves the held date invalid instead of running on into later months.
bool CDateParser::FindNthDayOfType(int month, int year, int n, int kind) {
    // Cleared first, so any path that finds nothing leaves the held date invalid.
    m_date.SetNull();
    int found = 0;
    for (int day = 1; day <= DaysInMonth(month, year); ++day) {
        const CDateTime date(year, month, day);
        // Stops at a day CDateTime cannot represent, such as a year outside its range.
        if (!date.IsValid())
            break;
        // found only advances on matching days, because && short-circuits. Example: n = 2 and kind
        // 4 (Monday) in a month whose first Monday is the 3rd gives the 10th.
        if (IsDayTypeOf(date, kind) && ++found == n) {
            m_date = date;
            break;
        }
    }
    return true;
}

bool CDateParser::FindLastDayOfType(int month, int year, int kind) {
    m_date.SetNull();
    // Walks back from the month's last day, so the first match is the last such day.
    for (int day = DaysInMonth(month, year); day >= 1; --day) {
        const CDateTime date(year, month, day);
        if (!date.IsValid())
            break;
        if (IsDayTypeOf(date, kind)) {
            m_date = date;
            break;
        }
    }
    return true;
}

// Parameters are ignored, and neither the held date nor the settings change.
bool CDateParser::ReturnTrue(int /*option*/, int /*year*/) {
    return true;
}

CDateTime CDateParser::NthWeekdayDate(int n, int dayOfWeek, int month, int year) {
    // Unlike FindNthDayOfType, this reads the held date nowhere and leaves it untouched. Callers
    // get an empty CDateTime and test IsValid.
    int found = 0;
    for (int day = 1; day <= DaysInMonth(month, year); ++day) {
        const CDateTime date(year, month, day);
        if (!date.IsValid())
            break;
        // dayOfWeek uses GetDayOfWeek's numbering, 1 Sunday to 7 Saturday, not the day kinds.
        if (date.GetDayOfWeek() == dayOfWeek && ++found == n)
            return date;
    }
    return CDateTime();
}

CDateTime CDateParser::LastWeekdayDate(int dayOfWeek, int month, int year) {
    for (int day = DaysInMonth(month, year); day >= 1; --day) {
        const CDateTime date(year, month, day);
        if (!date.IsValid())
            break;
        if (date.GetDayOfWeek() == dayOfWeek)
            return date;
    }
    return CDateTime();
}

bool CDateParser::NthWeekdayOfMonth(int n, int dayOfWeek, int month, int year) {
    const CDateTime found = NthWeekdayDate(n, dayOfWeek, month, year);
    // Unlike FindNthDayOfType, a month with fewer such days keeps the previous held date.
    if (found.IsValid())
        m_date = found;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Names and date patterns

CString CDateParser::GetMonthName(int month) {
    if (month < 1 || month > 12)
        return CString();
    struct tm time = {};
    // tm_year counts from 1900, so 100 is the year 2000. %B reads only tm_mon, and the other
    // fields just keep the struct a plausible date.
    time.tm_year = 100;
    time.tm_mon = month - 1;
    time.tm_mday = 1;
    return FormatInCLocale("%B", time);
}

CString CDateParser::GetWeekdayName(int dayOfWeek) {
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return CString();
    // 1 January 2000 was a Saturday: the first day of 2000 with that day of week.
    struct tm time = {};
    time.tm_year = 100;
    // With 1 January 2000 a Saturday, Sunday (1) maps to the 2nd, Monday (2) to the 3rd, and
    // Saturday (7) to the 1st.
    time.tm_mday = dayOfWeek == 7 ? 1 : dayOfWeek + 1;
    // %A takes the name from tm_wday, which counts from 0 for Sunday.
    time.tm_wday = dayOfWeek - 1;
    return FormatInCLocale("%A", time);
}

namespace {

// True when LC_TIME names a real user locale rather than the portable "C" one (or its UTF-8 form):
// the system's date routines then take the locale's date picture where the registry has none.
bool HasUserTimeLocale() {
    // Passing null only queries the current LC_TIME name without changing it.
    const char* name = std::setlocale(LC_TIME, nullptr);
    // "C.UTF-8" and similar names are caught by the "C." prefix test.
    return name && std::strcmp(name, "C") != 0 && std::strcmp(name, "POSIX") != 0 &&
           std::strncmp(name, "C.", 2) != 0;
}

// A registry picture converted to a pattern; an empty value counts as missing, since an empty pattern
// would show and store every date as empty text. Without a registry picture the pattern follows the
// picture the system's date parser and formatter use (the locale's, see platform/core/DateFormat.h),
// so that a date written with the short pattern reads back with day and month in their places; with
// neither the default pattern is used. `adjust`, when given, changes the picture before the conversion.
CString DatePatternFromRegistry(const char* valueName, CString (*userPicture)(), const char* fallback,
                                CString (*adjust)(const char*) = nullptr) {
    std::optional<CString> picture = Registry().ReadString(kInternationalKey, valueName);
    // Without a user locale the fallback is returned as is; it is already a strftime pattern and
    // needs no conversion.
    if (!picture || picture->IsEmpty()) {
        if (!HasUserTimeLocale())
            return fallback;
        picture = userPicture();
    }
    // Keeps at most 199 characters, as much as a 200-byte buffer holds with its terminator.
    // ConvertDatePicture then cuts to 197.
    std::string text = picture->str().substr(0, kRegistryBufferSize - 1);
    // The adjustment works on the Windows picture, before any token becomes a % pattern.
    if (adjust)
        text = adjust(text.c_str()).str();
    const CString pattern = CDateParser::ConvertDatePicture(text.c_str());
    // An empty conversion can come from an empty locale picture.
    return pattern.IsEmpty() ? CString(fallback) : pattern;
}

} // namespace

CString CDateParser::GetShortDateFormat() {
    // Each getter has its own static cache, so the short, full-year and long patterns are derived
    // separately.
    static SettingsCached<CString> pattern;
    return pattern.Get(
        [] { return DatePatternFromRegistry("sShortDate", UserShortDatePicture, kDefaultShortDate); });
}

CString CDateParser::GetFullYearShortDateFormat() {
    static SettingsCached<CString> pattern;
    return pattern.Get([] {
        // Reads the same sShortDate value as GetShortDateFormat but passes it through
        // FullYearDatePicture before conversion.
        return DatePatternFromRegistry("sShortDate", UserShortDatePicture, kDefaultShortDate,
                                       FullYearDatePicture);
    });
}

CString CDateParser::GetLongDateFormat() {
    static SettingsCached<CString> pattern;
    return pattern.Get(
        [] { return DatePatternFromRegistry("sLongDate", UserLongDatePicture, kDefaultLongDate); });
}

// A "%" of the picture is written as "%%" so that it reaches the date text as itself.
CString CDateParser::ConvertDatePicture(const char* picture) {
    // A null picture converts to empty text, which DatePatternFromRegistry turns into its
    // fallback.
    const std::string text = std::string(picture ? picture : "").substr(0, kMaxPictureLength);
    std::string result;
    size_t pos = 0;
    while (pos < text.size()) {
        // A doubled apostrophe outside a quoted part becomes one literal apostrophe.
        if (text.compare(pos, 2, "''") == 0) {
            result += '\'';
            pos += 2;
            continue;
        }
        // A quoted part is copied without token replacement, so "d 'de' MMMM" gives "%#d de %B". A
        // quote with no closing partner takes the rest of the picture.
        if (text[pos] == '\'') {
            const size_t close = text.find('\'', pos + 1);
            const std::string literal =
                text.substr(pos + 1, close == std::string::npos ? std::string::npos : close - pos - 1);
            for (char ch : literal)
                result += ch == '%' ? std::string("%%") : std::string(1, ch);
            pos = close == std::string::npos ? text.size() : close + 1;
            continue;
        }
        bool replaced = false;
        // Tokens are tried in table order at this position, and the first prefix match consumes
        // its length.
        for (const PictureToken& token : kPictureTokens) {
            const size_t length = std::strlen(token.picture);
            if (text.compare(pos, length, token.picture) == 0) {
                result += token.pattern;
                pos += length;
                replaced = true;
                break;
            }
        }
        // Separators and unknown letters pass through unchanged, for example the '.' in
        // "dd.MM.yyyy".
        if (!replaced) {
            result += text[pos] == '%' ? std::string("%%") : std::string(1, text[pos]);
            ++pos;
        }
    }
    return CString(result);
}

// ---------------------------------------------------------------------------------------------
// Text helpers

CString CDateParser::Normalize(const char* text, bool upper) {
    std::string result = TrimRightCopy(text);
    size_t first = 0;
    // Leading blanks are skipped after the trailing ones are gone, so an all-blank text ends up
    // empty.
    while (first < result.size() && IsBlank(result[first]))
        ++first;
    result.erase(0, first);
    return CString(upper ? Upper(std::move(result)) : result);
}

CString CDateParser::CollapseBlanks(const char* text) {
    std::string result;
    for (const char* p = text ? text : ""; *p; ++p) {
        // Only runs of spaces shrink to one; tabs stay, and a single leading space is kept. "A
        // B" becomes "A B".
        if (*p == ' ' && !result.empty() && result.back() == ' ')
            continue;
        result += *p;
    }
    return CString(result);
}

CString CDateParser::ExpandAbbreviations(const char* text) {
    std::string result;
    const char* p = text ? text : "";
    while (*p) {
        // Each maximal run of letters and digits is looked up as a whole word, so "N3" is one
        // word, and "TM+3" becomes "TOMORROW+3". Other characters are copied between words.
        if (std::isalnum(static_cast<unsigned char>(*p))) {
            const char* start = p;
            while (std::isalnum(static_cast<unsigned char>(*p)))
                ++p;
            result += LookupAbbreviation(CString(std::string(start, p))).str();
        } else {
            result += *p++;
        }
    }
    return CString(result);
}

CString CDateParser::LookupAbbreviation(const CString& word) {
    const auto& map = Abbreviations();
    const auto found = map.find(word.str());
    // A word with no entry comes back unchanged, so ordinary words and numbers pass through.
    return found == map.end() ? word : CString(found->second);
}

namespace {

// The length of the text without its trailing blanks.
size_t TrimmedRightLength(const char* text, size_t length) {
    // Uses IsBlank, so only space, tab, CR and LF are trimmed.
    while (length > 0 && IsBlank(text[length - 1]))
        --length;
    return length;
}

// Two ranges equal without regard to case once both are trimmed on the right; nothing is copied,
// so the phrase matchers stay linear in the length of what was typed.
bool RangesEqualNoCase(const char* a, size_t aLength, const char* b, size_t bLength) {
    aLength = TrimmedRightLength(a, aLength);
    bLength = TrimmedRightLength(b, bLength);
    // Equal lengths after trimming are needed first. "NOW " and "now" both trim to three
    // characters and then match.
    if (aLength != bLength)
        return false;
    for (size_t i = 0; i < aLength; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

bool CDateParser::EqualsNoCase(const char* a, const char* b) {
    // Null is treated as empty text on either side.
    a = a ? a : "";
    b = b ? b : "";
    return RangesEqualNoCase(a, std::strlen(a), b, std::strlen(b));
}

bool CDateParser::StartsWith(const char* text, const char* prefix) {
    text = text ? text : "";
    prefix = prefix ? prefix : "";
    const size_t length = std::strlen(prefix);
    // strnlen stops at the prefix length, so a long text is never scanned in full. Trailing blanks
    // of the prefix are trimmed too, so "TILL" alone starts with "TILL ", while "TILLX" does not.
    return RangesEqualNoCase(text, strnlen(text, length), prefix, length);
}

bool CDateParser::EndsWith(const char* text, const char* suffix) {
    text = text ? text : "";
    suffix = suffix ? suffix : "";
    const size_t whole = std::strlen(text);
    const size_t length = std::strlen(suffix);
    // A suffix longer than the text compares the whole text. Example: "5 MINUTES AGO" (13) against
    // "MINUTES AGO" (11) compares from offset 2.
    const size_t from = whole > length ? whole - length : 0;
    return RangesEqualNoCase(text + from, whole - from, suffix, length);
}

bool CDateParser::IsNumber(const char* text) {
    if (!text || !*text)
        return false;
    // A dash anywhere is allowed, so "555-1234" and "-" pass. Empty text does not.
    for (const char* p = text; *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p)) && *p != '-')
            return false;
    return true;
}

// atoi, with a count too large for an int held at the int's limit instead of overflowing.
int CDateParser::ToInt(const char* text) {
    if (!text)
        return 0;
    // strtoll skips leading blanks, reads an optional sign and digits, and stops at the first
    // other character: "12ABC" gives 12 and "ABC" gives 0.
    const long long value = std::strtoll(text, nullptr, 10);
    // Example: "99999999999" becomes INT_MAX rather than wrapping.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

CString CDateParser::IntToText(int n) {
    return CString(std::to_string(n));
}

bool CDateParser::FirstWordIsNumber(const char* text) {
    const std::string whole = text ? text : "";
    const size_t space = whole.find(' ');
    // A single word is never reported as a number here, so "5" is false while "5 MINUTES" is true.
    if (space == std::string::npos)
        return false;
    return IsNumber(Normalize(whole.substr(0, space).c_str(), false));
}

bool CDateParser::LastWordIsNumber(const char* text) {
    const std::string whole = text ? text : "";
    // With no space the whole text is the last word. "TODAY + 3" tests "3".
    const size_t space = whole.rfind(' ');
    return IsNumber(Normalize(whole.substr(space == std::string::npos ? 0 : space + 1).c_str(), false));
}

bool CDateParser::IsZeroDate(const CDateTime& date) {
    // 30 December 1899 is day zero of OLE Automation dates, where a time-only value lands.
    return date.GetYear() == 1899 && date.GetMonth() == 12 && date.GetDay() == 30;
}

int CDateParser::MonthFromName(const char* word) {
    static const char* const kMonths[] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                          "MAY",       "JUNE",     "JULY",     "AUGUST",
                                          "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
    for (int month = 1; month <= 12; ++month) {
        const std::string name = kMonths[month - 1];
        // Matches the full name or exactly its first three letters: "SEP" gives 9, but "SEPT"
        // gives 0.
        if (EqualsNoCase(word, name.c_str()) || EqualsNoCase(word, name.substr(0, 3).c_str()))
            return month;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Date helpers of the phrases

bool CDateParser::NthWeekdayInMonthAhead(int n, int dayOfWeek, int month, CDateTime& out) {
    const CDateTime now = CDateTime::GetCurrentTime();
    out = NthWeekdayDate(n, dayOfWeek, month, now.GetYear());
    // The comparison includes the time of day, so a match falling today at midnight is already
    // before now and moves to next year.
    if (out.IsValid() && out < now)
        out = NthWeekdayDate(n, dayOfWeek, month, now.GetYear() + 1);
    return out.IsValid();
}

namespace {

// Bounds the scan. The first match lies 1..7 days out, so the nth is at most 7(n-1)+7 days away.
// Every n up to 28 is reachable (196 days); larger n can fail.
constexpr int kWeekdayScanDays = 200;

bool NthWeekdayFrom(int n, int dayOfWeek, int step, CDateTime& out) {
    out.SetNull();
    // Zero or negative counts find nothing, and out stays null.
    if (n < 1)
        return false;
    CDateTime date = CDateTime::GetCurrentTime();
    int found = 0;
    for (int i = 0; i < kWeekdayScanDays; ++i) {
        // The first step is taken before testing, so today never counts. The current time of day
        // is kept.
        date += Days(step);
        if (!date.IsValid())
            return false;
        if (date.GetDayOfWeek() == dayOfWeek && ++found == n) {
            out = date;
            return true;
        }
    }
    return false;
}

// The date moved by a signed number of calendar months; a day the target month lacks becomes the
// month's last day (31 March one month back is 28 or 29 February), so the result always lies in the
// month asked for.
bool ShiftMonths(const CDateTime& date, int64_t months, CDateTime& out) {
    out.SetNull();
    if (!date.IsValid())
        return false;
    // Counts whole months from year 0. Example: 31 March 2024 minus one gives index 24289, which
    // is year 2024, month 2. The day becomes min(31, 29) = 29. int64_t keeps a large n from
    // overflowing.
    const int64_t index = static_cast<int64_t>(date.GetYear()) * 12 + (date.GetMonth() - 1) + months;
    // Only years 100..9999 are accepted, the range OLE Automation dates cover. This also keeps
    // index non-negative for / and %.
    if (index < 100 * 12 || index > 9999 * 12 + 11)
        return false;
    const int year = static_cast<int>(index / 12);
    const int month = static_cast<int>(index % 12) + 1;
    const int day = std::min(date.GetDay(), CDateParser::DaysInMonth(month, year));
    return out.SetDateTime(year, month, day, date.GetHour(), date.GetMinute(), date.GetSecond());
}

} // namespace

bool CDateParser::NthWeekdayBefore(int n, int dayOfWeek, CDateTime& out) {
    return NthWeekdayFrom(n, dayOfWeek, -1, out);
}

bool CDateParser::NthWeekdayAfter(int n, int dayOfWeek, CDateTime& out) {
    return NthWeekdayFrom(n, dayOfWeek, 1, out);
}

bool CDateParser::MonthsBack(const CDateTime& date, int n, CDateTime& out) {
    // The negation is done in 64 bits, so n = INT_MIN does not overflow.
    return ShiftMonths(date, -static_cast<int64_t>(n), out);
}

bool CDateParser::MonthsAhead(const CDateTime& date, int n, CDateTime& out) {
    return ShiftMonths(date, n, out);
}

// ---------------------------------------------------------------------------------------------
// Parse

CString CDateParser::NormalizeAmPm(const char* text) {
    // Dotted and spaced forms come before their shorter versions, and only the first marker found
    // in this order is rewritten. Plain "AM"/"PM" are not listed and stay as typed.
    static const char* const kMarkers[] = {"A.M.", "A M", "A.M", "A M.", "AM.",
                                           "P.M.", "P M", "P.M", "P M.", "PM."};
    const std::string upper = Upper(text ? text : "");
    for (const char* marker : kMarkers) {
        // The search starts at position 1, so a marker at the very start is not taken.
        const size_t at = upper.find(marker, 1);
        if (at == std::string::npos)
            continue;
        const std::string before = TrimRightCopy(upper.substr(0, at).c_str());
        std::string after = upper.substr(at + std::strlen(marker));
        size_t first = 0;
        while (first < after.size() && IsBlank(after[first]))
            ++first;
        after.erase(0, first);
        // Example: "8:30 a.m." becomes "8:30 AM " with a trailing space. The result is upper case
        // whether or not a marker was found.
        return CString(before + (marker[0] == 'A' ? " AM " : " PM ") + after);
    }
    return CString(upper);
}

bool CDateParser::Parse(const char* text, int mode, LCID locale) {
    // Cleared first, so every failing path leaves the held date invalid.
    m_date.SetNull();
    if (!text || mode < kDateOrTime || mode > kDateOnly)
        return false;
    // Date-only input skips the AM/PM rewrite, which is meaningful only for times.
    const CString prepared = mode == kDateOnly ? CString(text) : NormalizeAmPm(text);
    const uint32_t flags = mode == kTimeOnly ? VAR_TIMEVALUEONLY : mode == kDateOnly ? VAR_DATEVALUEONLY : 0;

    CDateTime result;
    result.ParseDateTimeEx(prepared, flags, locale);
    // In date-only mode a time such as "10:00" parses onto 30 December 1899, so that result is
    // rejected and the phrases get a try.
    if (result.IsValid() && !(mode == kDateOnly && IsZeroDate(result))) {
        SetDate(result);
        return m_date.IsValid();
    }

    // No field takes a phrase this long; refusing it keeps a pasted page from costing seconds. Blanks
    // around the phrase do not count.
    const CString trimmed = Normalize(prepared, true);
    if (trimmed.GetLength() > kMaxPhraseLength) {
        m_date.SetNull();
        return false;
    }
    // Blanks are collapsed before abbreviations are expanded. The expanded words are multi-word
    // phrases, so the phrase matchers always see single spaces.
    const CString phrase = ExpandAbbreviations(CollapseBlanks(trimmed));
    bool found = false;
    if (mode == kDateOnly)
        found = ParseDatePhrase(phrase, result);
    else if (mode == kTimeOnly)
        found = ParseTimePhrase(phrase, result);
    else
        found = ParsePhrase(phrase, result);
    if (found && result.IsValid()) {
        SetDate(result);
        return m_date.IsValid();
    }
    m_date.SetNull();
    return false;
}

bool CDateParser::ParsePhrase(const CString& text, CDateTime& out) const {
    // The date attempt writes to a local, so out is only touched when the date phrase succeeds or
    // by the time phrase.
    CDateTime date;
    if (ParseDatePhrase(text, date)) {
        out = date;
        return true;
    }
    return ParseTimePhrase(text, out);
}

// ---------------------------------------------------------------------------------------------
// Time phrases

namespace {

// A bare hour and its two-digit minutes as a time of day (on 30 December 1899).
bool TimeOfDay(int hour, const std::string& minutes, CDateTime& out) {
    // Hours beyond a day are capped, so "12345" ends as 23:00. The minutes text goes unchecked to
    // ParseDateTimeEx.
    if (hour > 23)
        hour = 23;
    char text[64];
    // Example: hour 8 with "30" gives "08:30".
    std::snprintf(text, sizeof text, "%02d:%s", hour, minutes.c_str());
    return out.ParseDateTimeEx(text, VAR_TIMEVALUEONLY, LOCALE_USER_DEFAULT);
}

} // namespace

bool CDateParser::ParseClockDigits(const CString& text, CDateTime& out) const {
    const std::string digits = text.str();
    const size_t length = digits.size();
    int hour = 0;
    std::string minutes = "00";
    // Three digits read as H MM ("830" is 8 and "30"), four as HH MM ("1415" is 14 and "15"), and
    // any other length as an hour alone ("9" is 9:00).
    if (length == 3) {
        hour = ToInt(digits.substr(0, 1).c_str());
        minutes = digits.substr(1);
    } else if (length == 4) {
        hour = ToInt(digits.substr(0, 2).c_str());
        minutes = digits.substr(2);
    } else {
        hour = ToInt(digits.c_str());
    }
    // The current hour is used only by policy 1.
    const int currentHour = CDateTime::GetCurrentTime().GetHour();
    switch (m_hourPolicy) {
    case 0:
        // Policy 0: hours 0..6 are taken as afternoon, so "230" is 14:30.
        if (hour < 7)
            hour += 12;
        break;
    case 1:
        // Policy 1: a morning hour earlier than the current hour moves to the afternoon. At 15:xx,
        // "9" becomes 21:00.
        if (hour < currentHour && hour < 12)
            hour += 12;
        break;
    case 2:
        // Policy 2: four-digit times are taken literally. With the default threshold 7, "0630"
        // stays 06:30 but "630" becomes 18:30. Policy 3 changes nothing.
        if (length != 4 && hour < m_afternoonThreshold && hour < 12)
            hour += 12;
        break;
    default:
        break;
    }
    return TimeOfDay(hour, minutes, out);
}

bool CDateParser::ParseTimePhrase(const CString& text, CDateTime& out) const {
    // The guard raises the mutable depth counter for this call and lowers it on every return. The
    // recursive TILL/PAST/HALF PAST forms therefore stop after kMaxPhraseDepth levels.
    DepthGuard guard(m_phraseDepth);
    if (guard.TooDeep() || text.GetLength() > kMaxPhraseLength)
        return false;
    return ParseTimePhraseForms(Normalize(text, true), out);
}

bool CDateParser::ParseTimePhraseForms(const CString& text, CDateTime& out) const {
    const CDateTime now = CDateTime::GetCurrentTime();
    // out starts at now, which is what "NOW" returns unchanged.
    out = now;
    if (EqualsNoCase(text, "NOW"))
        return true;
    if (EqualsNoCase(text, "NOON"))
        return out.ParseDateTimeEx("12:00 PM", 0, LOCALE_USER_DEFAULT);
    if (EqualsNoCase(text, "MIDNIGHT"))
        return out.ParseDateTimeEx("12:00 AM", 0, LOCALE_USER_DEFAULT);
    // Clock digits are digits only: a dashed number ("555-1234") is no time of day.
    if (IsNumber(text) && text.Find('-') == -1)
        return ParseClockDigits(text, out);

    // The hour or count is read from the text before the first blank as atoi reads it, so a word
    // there counts as 0 ("THREE O'CLOCK" is 12:00, "TWO MINUTES FROM NOW" is now), as the date
    // phrases read their counts.
    const std::string whole = text.str();
    const size_t space = whole.find(' ');
    // Without a blank, substr(0, npos) is the whole text, so "45 MINUTES..." and "45" both read
    // 45.
    const int firstNumber = ToInt(whole.substr(0, space).c_str());
    for (const char* clock : {"OCLOCK", "O'CLOCK", "O CLOCK"}) {
        const size_t at = whole.find(clock);
        // A clock word needs at least two characters before it. Hours 0..6 become afternoon: "3
        // O'CLOCK" is 15:00 and "10 OCLOCK" is 10:00.
        if (at != std::string::npos && at >= 2)
            return TimeOfDay(firstNumber < 7 ? firstNumber + 12 : firstNumber, "00", out);
    }

    if (EndsWith(text, "MINUTES FROM NOW"))
        return (out = now + Minutes(firstNumber)).IsValid();
    if (EndsWith(text, "HOURS FROM NOW"))
        return (out = now + Minutes(static_cast<int64_t>(firstNumber) * 60)).IsValid();
    if (EndsWith(text, "MINUTES AGO"))
        return (out = now - Minutes(firstNumber)).IsValid();
    if (EndsWith(text, "HOURS AGO"))
        return (out = now - Minutes(static_cast<int64_t>(firstNumber) * 60)).IsValid();

    if (FirstWordIsNumber(text)) {
        // Only 1..58 minutes are accepted, so "0 TILL NOON" and "60 PAST 3" fail.
        if (firstNumber <= 0 || firstNumber >= 59)
            return false;
        // FirstWordIsNumber guaranteed a blank, so space + 1 is within the text.
        const CString rest = Normalize(whole.substr(space + 1).c_str(), false);
        struct Relation {
            const char* prefix;
            int sign;
        };
        static const Relation kRelations[] = {
            {"MINUTES TILL ", -1},  {"TILL ", -1},         {"TIL ", -1},
            {"MINUTES UNTIL ", -1}, {"UNTIL ", -1},        {"MINUTES PAST ", 1},
            {"PAST ", 1},           {"MINUTES AFTER ", 1}, {"AFTER ", 1},
        };
        for (const Relation& relation : kRelations) {
            if (!StartsWith(rest, relation.prefix))
                continue;
            CDateTime base;
            // Recursing through ParseTimePhrase lets the base be any time phrase and counts toward
            // the depth limit. Example: "15 MINUTES TILL NOON" gives 12:00 - 15 = 11:45.
            if (!ParseTimePhrase(rest.Mid(static_cast<int>(std::strlen(relation.prefix))), base))
                return false;
            out = base + Minutes(relation.sign * firstNumber);
            return out.IsValid();
        }
        // A leading number followed by no known relation is not a time.
        return false;
    }

    if (StartsWith(text, "HALF PAST ")) {
        CDateTime base;
        // 10 is the length of "HALF PAST ". Under policy 0, "HALF PAST 3" reads "3" as 15:00 and
        // gives 15:30.
        if (!ParseTimePhrase(text.Mid(10), base))
            return false;
        out = base + Minutes(30);
        return out.IsValid();
    }
    return false;
}
