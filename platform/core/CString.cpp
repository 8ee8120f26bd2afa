/*
 * Wraps a std::string, m_text, with string operations that take int positions and counts. Negative
 * values become zero and values past the end are capped, so std::string never throws for range
 * errors. Null C-string arguments are treated as empty, and searches report -1 when nothing
 * matches. Formatting first measures the printf output, then writes it into a buffer of exactly
 * that size. The mutators that return CString& can be chained.
 */
#include "platform/core/CString.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <utility>

namespace {

// The cast to unsigned char is needed because std::isspace is undefined for negative char values
// other than EOF.
bool IsSpace(char ch) {
    return std::isspace(static_cast<unsigned char>(ch)) != 0;
}

// Maps an int position or count into 0..limit; for example Clamp(-3, 5) gives 0 and Clamp(9, 5)
// gives 5.
size_t Clamp(int value, size_t limit) {
    if (value < 0)
        return 0;
    return std::min(static_cast<size_t>(value), limit);
}

} // namespace

int CString::Compare(const char* other) const {
    return std::strcmp(m_text.c_str(), other ? other : "");
}

int CString::CompareNoCase(const char* other) const {
    return strcasecmp(m_text.c_str(), other ? other : "");
}

// The first vsnprintf call, with a null buffer, only measures the output. It uses a copy because a
// va_list can be consumed only once and args is needed again. For "%d" with 42 the length is 2, so
// a 3-byte buffer is filled and then trimmed to 2. A negative length means a formatting error and
// leaves the text empty.
void CString::FormatV(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) {
        m_text.clear();
        return;
    }
    std::string result(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(result.data(), result.size(), format, args);
    result.resize(static_cast<size_t>(length));
    m_text = std::move(result);
}

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

// The text is formatted into a separate object, so m_text is unchanged until the append. Arguments
// that point into this string's own text are therefore read intact, and a failed format appends
// nothing.
void CString::AppendFormat(const char* format, ...) {
    CString tail;
    va_list args;
    va_start(args, format);
    tail.FormatV(format, args);
    va_end(args);
    m_text += tail.m_text;
}

CString CString::Left(int count) const {
    return CString(m_text.substr(0, Clamp(count, m_text.size())));
}

CString CString::Right(int count) const {
    // n is at most size, so size - n cannot wrap; "abc".Right(10) gives "abc".
    const size_t n = Clamp(count, m_text.size());
    return CString(m_text.substr(m_text.size() - n));
}

CString CString::Mid(int first) const {
    return CString(m_text.substr(Clamp(first, m_text.size())));
}

CString CString::Mid(int first, int count) const {
    const size_t start = Clamp(first, m_text.size());
    // The count is capped at the characters left after start; "hello".Mid(3, 10) gives start 3 and
    // count 2, so "lo".
    return CString(m_text.substr(start, Clamp(count, m_text.size() - start)));
}

int CString::Find(char ch, int start) const {
    const size_t pos = m_text.find(ch, Clamp(start, m_text.size()));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const char* sub, int start) const {
    if (!sub)
        return -1;
    // Unlike the char overload, an out-of-range start gives -1 instead of being clamped. A start
    // equal to the length is allowed, so an empty sub is found there.
    if (start < 0 || static_cast<size_t>(start) > m_text.size())
        return -1;
    const size_t pos = m_text.find(sub, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const {
    const size_t pos = m_text.rfind(ch);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const char* chars) const {
    const size_t pos = m_text.find_first_of(chars ? chars : "");
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

CString& CString::MakeUpper() {
    for (char& ch : m_text)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return *this;
}

CString& CString::MakeLower() {
    for (char& ch : m_text)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return *this;
}

CString& CString::Trim() {
    return TrimRight().TrimLeft();
}

CString& CString::TrimLeft() {
    m_text.erase(m_text.begin(), std::find_if_not(m_text.begin(), m_text.end(), IsSpace));
    return *this;
}

CString& CString::TrimRight() {
    // The reverse search stops at the last non-space character, and base() turns it into a forward
    // iterator just past that character. An all-space string gives begin(), so everything is
    // erased.
    m_text.erase(std::find_if_not(m_text.rbegin(), m_text.rend(), IsSpace).base(), m_text.end());
    return *this;
}

CString& CString::Trim(const char* chars) {
    return TrimRight(chars).TrimLeft(chars);
}

CString& CString::TrimLeft(const char* chars) {
    // find_first_not_of returns npos when every character is in the set; min turns that into size,
    // so the whole string is erased.
    m_text.erase(0, std::min(m_text.find_first_not_of(chars ? chars : ""), m_text.size()));
    return *this;
}

CString& CString::TrimRight(const char* chars) {
    const size_t last = m_text.find_last_not_of(chars ? chars : "");
    // npos means every character is in the set, so erasing from 0 empties the string.
    m_text.erase(last == std::string::npos ? 0 : last + 1);
    return *this;
}

int CString::Replace(const char* old, const char* replacement) {
    // An empty pattern would match at every position without ever advancing, so it replaces
    // nothing.
    if (!old || !*old)
        return 0;
    const std::string from(old);
    const std::string to(replacement ? replacement : "");
    // The result is built in one pass, so the time grows with the length, not with the hits.
    size_t pos = m_text.find(from);
    if (pos == std::string::npos)
        return 0;
    std::string result;
    result.reserve(m_text.size());
    size_t copied = 0;
    int count = 0;
    // Each search resumes after the previous match, so inserted text is never rescanned and
    // overlapping matches are not counted: replacing "aa" in "aaa" gives a count of 1.
    for (; pos != std::string::npos; pos = m_text.find(from, copied)) {
        result.append(m_text, copied, pos - copied);
        result += to;
        copied = pos + from.size();
        ++count;
    }
    result.append(m_text, copied, std::string::npos);
    m_text = std::move(result);
    return count;
}

int CString::Replace(char old, char replacement) {
    int count = 0;
    for (char& ch : m_text) {
        if (ch == old) {
            ch = replacement;
            ++count;
        }
    }
    return count;
}

int CString::Remove(char ch) {
    const size_t before = m_text.size();
    std::erase(m_text, ch);
    // The number removed is the drop in length.
    return static_cast<int>(before - m_text.size());
}

int CString::Insert(int index, const char* text) {
    // An index past the end appends the text; the result is the new length.
    m_text.insert(Clamp(index, m_text.size()), text ? text : "");
    return GetLength();
}

int CString::Delete(int index, int count) {
    const size_t start = Clamp(index, m_text.size());
    // The count is capped at what remains after start, so "abc".Delete(1, 99) leaves "a" and
    // returns 1.
    m_text.erase(start, Clamp(count, m_text.size() - start));
    return GetLength();
}
