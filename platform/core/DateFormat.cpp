/*
 * Formats dates and times from pictures: runs of the letters d, M, y and g for dates, or h, H, m,
 * s and t for times, are replaced by fields of a SYSTEMTIME, and all other text, including quoted
 * text, is copied. SplitPicture breaks a picture into elements, and DateText and TimeText render
 * them; TimeText first drops seconds, minutes or the AM/PM marker as the flags ask. GetDateFormatA
 * and GetTimeFormatA add buffer-size rules on top. When no picture is given, the user's date
 * picture is taken from the registry, else derived from the C locale's strftime date format, else
 * a fixed default, and held in a SettingsCached static.
 */
#include "platform/core/DateFormat.h"

#include "platform/core/CalendarMath.h"
#include "platform/core/Registry.h"
#include "platform/core/SettingsCache.h"

#include <cctype>
#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <string>
#include <vector>

namespace {

constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kMonthAbbreviations[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kWeekdayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};
constexpr const char* kWeekdayAbbreviations[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

constexpr const char* kInternationalKey = "Control Panel\\International";
constexpr const char* kDefaultShortDate = "M/d/yyyy";
constexpr const char* kDefaultLongDate = "dddd, MMMM dd, yyyy";
constexpr const char* kTimePicture = "h:mm:ss tt";

// One element of a picture: a run of one picture letter, or literal text.
struct Element {
    char letter = 0; // 0 for literal text
    // The length of the letter run, for example 3 for "MMM".
    int count = 0;
    std::string text;
};

bool IsDateLetter(char ch) {
    return ch == 'd' || ch == 'M' || ch == 'y' || ch == 'g';
}
bool IsTimeLetter(char ch) {
    return ch == 'h' || ch == 'H' || ch == 'm' || ch == 's' || ch == 't';
}

// Splits a picture into letter runs of the wanted kind and literals ('...' quoted, '' a quote).
std::vector<Element> SplitPicture(const char* picture, bool (*isLetter)(char)) {
    std::vector<Element> elements;
    // Merges consecutive pieces of literal text into one element, so two literal elements are
    // never adjacent.
    auto appendLiteral = [&elements](const std::string& text) {
        if (text.empty())
            return;
        if (elements.empty() || elements.back().letter != 0)
            elements.push_back({});
        elements.back().text += text;
    };
    // For example "d 'de' MMMM" becomes d with count 1, the literal " de ", and M with count 4.
    for (const char* p = picture; *p;) {
        if (*p == '\'') {
            if (p[1] == '\'') {
                appendLiteral("'");
                p += 2;
                continue;
            }
            ++p;
            std::string literal;
            // An unclosed quote runs to the end of the picture.
            while (*p) {
                if (*p == '\'') {
                    if (p[1] == '\'') {
                        literal += '\'';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                literal += *p++;
            }
            appendLiteral(literal);
        } else if (isLetter(*p)) {
            const char letter = *p;
            int count = 0;
            // A run covers only one repeated letter, so "dM" gives two elements, and "ddddd" gives
            // a count of 5, which renders like 4.
            while (*p == letter) {
                ++count;
                ++p;
            }
            elements.push_back({letter, count, {}});
        } else {
            // Letters of the other kind are copied unchanged; for example 'h' in a date picture is
            // plain text.
            appendLiteral(std::string(1, *p++));
        }
    }
    return elements;
}

// Pads only to two digits: 5 gives "05" and 2024 stays "2024".
std::string TwoDigits(int value) {
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

std::string DateElementText(const Element& element, const SYSTEMTIME& time) {
    const int dayOfWeek = calendar::DayOfWeek(time.wYear, time.wMonth, time.wDay);
    switch (element.letter) {
    // One or two 'd's give the day number; three give the weekday abbreviation, and four or more
    // the full weekday name, looked up in tables that start with Sunday.
    case 'd':
        if (element.count == 1)
            return std::to_string(time.wDay);
        if (element.count == 2)
            return TwoDigits(time.wDay);
        if (element.count == 3)
            return kWeekdayAbbreviations[dayOfWeek];
        return kWeekdayNames[dayOfWeek];
    case 'M':
        if (element.count == 1)
            return std::to_string(time.wMonth);
        if (element.count == 2)
            return TwoDigits(time.wMonth);
        if (element.count == 3)
            return kMonthAbbreviations[time.wMonth - 1];
        return kMonthNames[time.wMonth - 1];
    case 'y':
        // "y" for 2005 gives "5", "yy" gives "05", and three or more y's give the full year.
        if (element.count == 1)
            return std::to_string(time.wYear % 100);
        if (element.count == 2)
            return TwoDigits(time.wYear % 100);
        return std::to_string(time.wYear);
    case 'g':
        // The era is always "A.D.", whatever the count.
        return "A.D.";
    default:
        return element.text;
    }
}

std::string TimeElementText(const Element& element, const SYSTEMTIME& time, bool force24) {
    // The force-24 flag renders every 'h' run as 'H'.
    const char letter = force24 && element.letter == 'h' ? 'H' : element.letter;
    switch (letter) {
    case 'h': {
        // Converts to a 12-hour clock: hour 0 gives 12, 12 stays 12, and 13 gives 1.
        const int hour = time.wHour % 12 == 0 ? 12 : time.wHour % 12;
        return element.count == 1 ? std::to_string(hour) : TwoDigits(hour);
    }
    case 'H':
        return element.count == 1 ? std::to_string(time.wHour) : TwoDigits(time.wHour);
    case 'm':
        return element.count == 1 ? std::to_string(time.wMinute) : TwoDigits(time.wMinute);
    case 's':
        return element.count == 1 ? std::to_string(time.wSecond) : TwoDigits(time.wSecond);
    case 't': {
        const char* marker = time.wHour < 12 ? "AM" : "PM";
        // A single 't' gives "A" or "P"; "tt" gives "AM" or "PM".
        return element.count == 1 ? std::string(1, marker[0]) : std::string(marker);
    }
    default:
        return element.text;
    }
}

// Removes the elements of `letter` together with the literal text that joins them to what comes before
// (or, at the start, after).
void DropElements(std::vector<Element>& elements, char letter) {
    for (size_t i = 0; i < elements.size();) {
        if (elements[i].letter != letter) {
            ++i;
            continue;
        }
        if (i > 0 && elements[i - 1].letter == 0) {
            elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(i - 1),
                           elements.begin() + static_cast<std::ptrdiff_t>(i + 1));
            --i;
        } else if (i + 1 < elements.size() && elements[i + 1].letter == 0) {
            elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(i),
                           elements.begin() + static_cast<std::ptrdiff_t>(i + 2));
        } else {
            elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// A size of 0 only asks for the length needed, including the terminator; "5/1/2024" needs 9. A
// null buffer or a size that is too small returns 0 and writes nothing.
int WriteResult(const std::string& text, char* buffer, int size) {
    const int needed = static_cast<int>(text.size()) + 1;
    if (size == 0)
        return needed;
    if (!buffer || size < needed)
        return 0;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return needed;
}

bool IsValidDate(const SYSTEMTIME& time) {
    return time.wYear >= 1 && time.wYear <= 9999 && calendar::IsValidDay(time.wYear, time.wMonth, time.wDay);
}

bool IsValidTime(const SYSTEMTIME& time) {
    return time.wHour <= 23 && time.wMinute <= 59 && time.wSecond <= 59 && time.wMilliseconds <= 999;
}

std::string DateText(const SYSTEMTIME& time, const char* picture) {
    std::string text;
    for (const Element& element : SplitPicture(picture, IsDateLetter))
        text += DateElementText(element, time);
    return text;
}

std::string TimeText(const SYSTEMTIME& time, const char* picture, uint32_t flags) {
    std::vector<Element> elements = SplitPicture(picture, IsTimeLetter);
    // TIME_NOMINUTESORSECONDS also drops seconds, so no seconds field is left hanging after the
    // minutes are gone.
    if (flags & (TIME_NOSECONDS | TIME_NOMINUTESORSECONDS))
        DropElements(elements, 's');
    if (flags & TIME_NOMINUTESORSECONDS)
        DropElements(elements, 'm');
    // The marker is dropped when 24-hour output is forced, since 'H' hours carry no AM/PM.
    if (flags & (TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT))
        DropElements(elements, 't');
    std::string text;
    for (const Element& element : elements)
        text += TimeElementText(element, time, flags & TIME_FORCE24HOURFORMAT);
    return text;
}

// True when LC_TIME names a real user locale rather than the portable "C" one (or its UTF-8 form).
bool HasUserTimeLocale() {
    const char* name = std::setlocale(LC_TIME, nullptr);
    // "C.UTF-8" and similar names start with "C." and count as the portable locale.
    return name && std::strcmp(name, "C") != 0 && std::strcmp(name, "POSIX") != 0 &&
           std::strncmp(name, "C.", 2) != 0;
}

// The order of day, month and year in a picture ('d', 'M', 'y').
std::string FieldOrder(const char* picture) {
    std::string order;
    for (const Element& element : SplitPicture(picture, IsDateLetter))
        if (element.letter != 0 && element.letter != 'g' && order.find(element.letter) == std::string::npos &&
            !(element.letter == 'd' && element.count > 2))
            order += element.letter;
    return order;
}

CString LocaleShortDatePicture() {
    // In the portable locale this returns empty, so the caller falls back to its next source.
    if (!HasUserTimeLocale())
        return {};
    return DatePictureFromStrftime(nl_langinfo(D_FMT));
}

} // namespace

const char* MonthName(int month) {
    return month >= 1 && month <= 12 ? kMonthNames[month - 1] : "";
}
const char* MonthAbbreviation(int month) {
    return month >= 1 && month <= 12 ? kMonthAbbreviations[month - 1] : "";
}
const char* WeekdayName(int dayOfWeek) {
    return dayOfWeek >= 0 && dayOfWeek <= 6 ? kWeekdayNames[dayOfWeek] : "";
}
const char* WeekdayAbbreviation(int dayOfWeek) {
    return dayOfWeek >= 0 && dayOfWeek <= 6 ? kWeekdayAbbreviations[dayOfWeek] : "";
}

int GetDateFormatA(LCID /*lcid*/, uint32_t flags, const SYSTEMTIME* time, const char* picture, char* buffer,
                   int size) {
    // A negative size, or a picture given together with DATE_SHORTDATE or DATE_LONGDATE, returns
    // 0.
    if (size < 0 || (picture && (flags & (DATE_SHORTDATE | DATE_LONGDATE))))
        return 0;
    // A null time means the current local time.
    const SYSTEMTIME date = time ? *time : GetLocalTime();
    if (!IsValidDate(date))
        return 0;
    const CString userPicture = (flags & DATE_LONGDATE) ? UserLongDatePicture() : UserShortDatePicture();
    return WriteResult(DateText(date, picture ? picture : userPicture.c_str()), buffer, size);
}

int GetTimeFormatA(LCID /*lcid*/, uint32_t flags, const SYSTEMTIME* time, const char* picture, char* buffer,
                   int size) {
    if (size < 0)
        return 0;
    const SYSTEMTIME clock = time ? *time : GetLocalTime();
    if (!IsValidTime(clock))
        return 0;
    // There is no user time setting: a null picture uses the fixed "h:mm:ss tt".
    return WriteResult(TimeText(clock, picture ? picture : kTimePicture, flags), buffer, size);
}

CString FormatDatePicture(const SYSTEMTIME& time, const char* picture, uint32_t flags) {
    if (!IsValidDate(time))
        return {};
    // Unlike GetDateFormatA, an invalid date gives an empty string rather than 0.
    if (!picture)
        return DateText(time, (flags & DATE_LONGDATE) ? UserLongDatePicture() : UserShortDatePicture());
    return DateText(time, picture);
}

CString FormatTimePicture(const SYSTEMTIME& time, const char* picture, uint32_t flags) {
    if (!IsValidTime(time))
        return {};
    return TimeText(time, picture ? picture : kTimePicture, flags);
}

namespace {

CString ReadShortDatePicture() {
    // A non-empty registry value takes priority over anything derived from the locale.
    if (auto value = Registry().ReadString(kInternationalKey, "sShortDate"); value && !value->IsEmpty())
        return *value;
    if (CString derived = LocaleShortDatePicture(); !derived.IsEmpty())
        return derived;
    return kDefaultShortDate;
}

CString ReadLongDatePicture() {
    if (auto value = Registry().ReadString(kInternationalKey, "sLongDate"); value && !value->IsEmpty())
        return *value;
    // The C library has no long date pattern: the long date follows the locale's short-date order.
    if (const CString derived = LocaleShortDatePicture(); !derived.IsEmpty()) {
        const std::string order = FieldOrder(derived);
        // For example a locale format "%d.%m.%Y" gives "dd.MM.yyyy", so the order is dMy and the
        // long date becomes "dddd, d MMMM yyyy". Orders other than dMy and yMd use the default.
        if (order == "dMy")
            return "dddd, d MMMM yyyy";
        if (order == "yMd")
            return "yyyy MMMM d, dddd";
    }
    return kDefaultLongDate;
}

} // namespace

CString UserShortDatePicture() {
    // The picture is held in a function-local static SettingsCached, which is given
    // ReadShortDatePicture to produce the value.
    static SettingsCached<CString> picture;
    return picture.Get(ReadShortDatePicture);
}

CString UserLongDatePicture() {
    static SettingsCached<CString> picture;
    return picture.Get(ReadLongDatePicture);
}

CString UserTimePicture() {
    return kTimePicture;
}

// Widens every unquoted "y" or "yy" run to "yyyy" and leaves longer runs alone, so "M/d/yy"
// becomes "M/d/yyyy".
CString FullYearDatePicture(const char* picture) {
    std::string result;
    for (const char* p = picture ? picture : ""; *p;) {
        if (*p == '\'') {
            // A quoted literal, or '' for a quote, is copied whole (an unclosed one runs to the end).
            const char* close = std::strchr(p + 1, '\'');
            // For '' the next quote is the adjacent one, so the pair is copied as it stands.
            const char* end = close ? close + 1 : p + std::strlen(p);
            result.append(p, end);
            p = end;
        } else if (*p == 'y') {
            size_t run = 0;
            while (p[run] == 'y')
                ++run;
            result.append(run < 4 ? 4 : run, 'y');
            p += run;
        } else {
            result += *p++;
        }
    }
    return result;
}

CString ReadableShortDate(const SYSTEMTIME& time) {
    if (!IsValidDate(time))
        return {};
    SYSTEMTIME day = time;
    // The time of day is zeroed so the round-trip check below compares dates only.
    day.wHour = day.wMinute = day.wSecond = day.wMilliseconds = 0;
    double expected = 0.0;
    if (!SystemTimeToVariantTime(&day, &expected))
        return {};
    // A four-digit year is used so parsing the text back cannot land in another century.
    const std::string text = DateText(day, FullYearDatePicture(UserShortDatePicture()));
    double read = 0.0;
    // The text is returned only if the user locale parses it back to the same day. Otherwise, for
    // example when the day and month order reads differently, the ISO form "yyyy-MM-dd" is used.
    if (VarDateFromStr(text.c_str(), LOCALE_USER_DEFAULT, VAR_DATEVALUEONLY, &read) == S_OK &&
        read == expected)
        return text;
    return DateText(day, "yyyy-MM-dd");
}

CString DatePictureFromStrftime(const char* pattern) {
    std::string picture;
    std::string literal;
    // Literal text containing letters or a quote is wrapped in quotes so it is not read as picture
    // letters. For example "%d de %B" gives "dd' de 'MMMM".
    auto flushLiteral = [&]() {
        if (literal.empty())
            return;
        bool needsQuotes = false;
        for (char ch : literal)
            if (std::isalpha(static_cast<unsigned char>(ch)) || ch == '\'')
                needsQuotes = true;
        if (needsQuotes) {
            picture += '\'';
            for (char ch : literal)
                picture += ch == '\'' ? std::string("''") : std::string(1, ch);
            picture += '\'';
        } else {
            picture += literal;
        }
        literal.clear();
    };
    auto field = [&](const char* text) {
        flushLiteral();
        picture += text;
    };
    for (const char* p = pattern ? pattern : ""; *p; ++p) {
        if (*p != '%') {
            literal += *p;
            continue;
        }
        ++p;
        // glibc flags and modifiers ("%-d", "%_m", "%Ey", "%Od") are read past; "-" drops the padding.
        bool unpadded = false;
        // Among these flags only '-' changes the output, so "%-d" gives "d"; '_' and '0' still
        // give "dd".
        while (*p == '-' || *p == '_' || *p == '0' || *p == '^' || *p == '#' || *p == 'E' || *p == 'O') {
            unpadded = unpadded || *p == '-';
            ++p;
        }
        switch (*p) {
        case 'd':
            field(unpadded ? "d" : "dd");
            break;
        case 'e':
            // %e is the space-padded day, which maps to the unpadded "d".
            field("d");
            break;
        case 'm':
            field(unpadded ? "M" : "MM");
            break;
        case 'b':
        case 'h':
            field("MMM");
            break;
        case 'B':
            field("MMMM");
            break;
        case 'y':
            field("yy");
            break;
        case 'Y':
        case 'G':
            field("yyyy");
            break;
        case 'a':
            field("ddd");
            break;
        case 'A':
            field("dddd");
            break;
        case 'D':
            field("MM/dd/yy");
            break;
        case 'F':
            field("yyyy-MM-dd");
            break;
        case '%':
            literal += '%';
            break;
        case 'n':
        case 't':
            literal += ' ';
            break;
        // A '%' at the very end backs up one step so the loop's ++p lands on the terminator
        // instead of past it.
        case '\0':
            --p;
            break;
        default:
            // Any other conversion, such as a time field, produces no output.
            break;
        }
    }
    flushLiteral();
    return picture;
}
