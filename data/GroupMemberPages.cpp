#include "data/GroupMemberPages.h"

#include "data/DbDoc.h"
#include "data/ExclusiveTransaction.h"
#include "data/Schema.h"
#include "data/SqlBuffer.h"
#include "data/SqlException.h"
#include "data/SqlQuery.h"
#include "data/SqlStatement.h"
#include "platform/core/Progress.h"
#include "platform/core/Prompt.h"

#include <algorithm>
#include <string>

namespace {

// The key columns of each list order, the ID last, as the list indexes hold them, and their fields
// in the rows read (ID, FName, LName, Company).
const char* const kOrderColumns[2][4] = {{"LName", "FName", "Company", "ID"},
                                         {"Company", "LName", "FName", "ID"}};
const int kKeyFields[2][4] = {{2, 1, 3, 0}, {3, 2, 1, 0}};

// SQLite's storage classes, as SqlQuery::FieldDataType gives them.
constexpr int kStorageInteger = 1;
constexpr int kStorageReal = 2;
constexpr int kStorageText = 3;
constexpr int kStorageBlob = 4;
constexpr int kStorageNull = 5;

bool PersonListIndexesExist() {
    SqlBuffer sql;
    return g_db.ExecScalar(
               sql.Format("select count(*) from sqlite_master where type = 'index' and name = '%q'",
                          Schema::kPersonListIndexName)) != 0;
}

int CountMemberships(const CString& groupId) {
    SqlBuffer sql;
    return g_db.ExecScalar(
        sql.Format("select count(*) from PersonPhGroup where PhGroupID = '%q'", groupId.c_str()));
}

// The persons of the group, as the person lists count them: every Person row whose ID has a
// membership in the group. A group of a few persons looks each of them up; a large one walks the two
// ID indexes side by side, which reads each index once instead of looking up every member.
int CountMembers(const CString& groupId, int memberships, int persons) {
    if (memberships == 0)
        return 0;
    SqlBuffer sql;
    if (memberships < persons / 8)
        return g_db.ExecScalar(sql.Format("select count(*) from Person where ID in (select PersonID from "
                                          "PersonPhGroup where PhGroupID = '%q')",
                                          groupId.c_str()));
    SqlQuery members = g_db.ExecQuery(sql.Format(
        "select PersonID from PersonPhGroup where PhGroupID = '%q' order by PersonID", groupId.c_str()));
    SqlQuery ids = g_db.ExecQuery("select ID from Person order by ID");
    int count = 0;
    std::string member = members.Eof() ? std::string() : members.GetStringField(0, "");
    for (; !ids.Eof() && !members.Eof(); ids.NextRow()) {
        const char* id = ids.GetStringField(0, "");
        int order = 0;
        while (!members.Eof() && (order = member.compare(id)) < 0) {
            members.NextRow();
            if (!members.Eof())
                member = members.GetStringField(0, "");
        }
        if (!members.Eof() && order == 0)
            ++count;
    }
    return count;
}

} // namespace

bool EnsurePersonListIndexes() {
    try {
        if (PersonListIndexesExist())
            return true;
        BusyNotice notice("Preparing the address book of this document...");
        ExclusiveTransaction transaction(g_db);
        for (const char* index : Schema::kPersonListIndexes)
            g_db.ExecDml(index);
        transaction.Commit();
        return true;
    } catch (const SqlException&) {
        return false;
    }
}

bool CGroupMemberPages::Open(const CString& groupId, int sortOrder) {
    m_pages.clear();
    m_count = 0;
    if (sortOrder != 0 && sortOrder != 1)
        return false;
    m_groupId = groupId;
    m_sortOrder = sortOrder;
    EnsurePersonListIndexes();
    try {
        m_persons = g_db.ExecScalar("select count(*) from Person");
        // In a document this program wrote every person is in "All" and a membership row stands for
        // one person: a large group is listed with that count at once and counted exactly afterwards
        // (Settle).
        m_count = groupId == Schema::kGroupAllId ? m_persons : CountMemberships(groupId);
        m_listedCount = m_count;
        m_settled = m_count <= s_countedAtOnce;
        if (m_settled)
            m_count = CountMembers(groupId, m_count, m_persons);
        return true;
    } catch (const SqlException& error) {
        MessageBoxA(nullptr, error.errorMessage(), "Error Reading Address Book", MB_OK | MB_ICONERROR);
        return false;
    }
}

int CGroupMemberPages::HeldRows() const {
    int rows = 0;
    for (const auto& held : m_pages)
        rows += static_cast<int>(held.second.entries.size());
    return rows;
}

bool CGroupMemberPages::Settle() {
    if (m_settled)
        return false;
    m_settled = true;
    try {
        const int count = CountMembers(m_groupId, m_listedCount, m_persons);
        if (count == m_listedCount)
            return false;
        // The pages were placed by the count listed, which was not exact.
        m_count = count;
        m_pages.clear();
        return true;
    } catch (const SqlException&) {
        return false;
    }
}

CString CGroupMemberPages::OrderColumns(bool descending) const {
    CString columns;
    for (const char* column : kOrderColumns[m_sortOrder]) {
        if (!columns.IsEmpty())
            columns += ", ";
        columns += CString("P.") + column + (descending ? " desc" : "");
    }
    return columns;
}

std::vector<CGroupMemberPages::Run> CGroupMemberPages::RunsBeyond(const Key& key, bool before) const {
    // The members beyond the key are those equal to it in the first columns and beyond it in the
    // next, that column's runs being read in list order from the last column back. NULL orders
    // before every value and compares true with nothing, so it is tested with "is" and "is null".
    std::vector<Run> runs;
    for (int column = 3; column >= 0; --column) {
        Run equal;
        for (int c = 0; c < column; ++c) {
            equal.where += CString(" and P.") + kOrderColumns[m_sortOrder][c] + " is ?";
            equal.values.push_back(&key.values[c]);
        }
        const CString name = CString(" and P.") + kOrderColumns[m_sortOrder][column];
        const KeyValue& value = key.values[column];
        const bool isNull = value.storageClass == kStorageNull;
        if (!before) {
            Run after = equal;
            after.where += name + (isNull ? " is not null" : " > ?");
            if (!isNull)
                after.values.push_back(&value);
            runs.push_back(std::move(after));
        } else if (!isNull) {
            Run less = equal;
            less.where += name + " < ?";
            less.values.push_back(&value);
            runs.push_back(std::move(less));
            Run nulls = std::move(equal);
            nulls.where += name + " is null";
            runs.push_back(std::move(nulls));
        }
    }
    return runs;
}

void CGroupMemberPages::Bind(SqlStatement& statement, const Run& run) {
    for (size_t i = 0; i < run.values.size(); ++i) {
        const int param = static_cast<int>(i) + 1;
        const KeyValue& value = *run.values[i];
        const int length = static_cast<int>(value.bytes.size());
        switch (value.storageClass) {
        case kStorageInteger:
            statement.BindInt64(param, value.integer);
            break;
        case kStorageReal:
            statement.BindDouble(param, value.real);
            break;
        case kStorageText:
            statement.BindText(param, value.bytes.data(), length);
            break;
        case kStorageBlob:
            statement.BindBlob(param, reinterpret_cast<const unsigned char*>(value.bytes.data()), length);
            break;
        default:
            statement.BindNull(param);
        }
    }
}

CGroupMemberPages::KeyValue CGroupMemberPages::ValueAt(const SqlQuery& query, int field) {
    KeyValue value;
    value.storageClass = query.FieldDataType(field);
    if (value.storageClass == kStorageInteger) {
        value.integer = std::stoll(query.GetStringField(field));
    } else if (value.storageClass == kStorageReal) {
        value.real = query.GetFloatField(field);
    } else if (value.storageClass != kStorageNull) {
        int length = 0;
        const unsigned char* bytes = query.GetBlobField(field, length);
        if (bytes)
            value.bytes.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    }
    return value;
}

CString CGroupMemberPages::MembersQuery() const {
    SqlBuffer sql;
    return sql.Format("select P.ID, P.FName, P.LName, P.Company from Person P where exists (select 1 from "
                      "PersonPhGroup G where G.PersonID = P.ID and G.PhGroupID = '%q')",
                      m_groupId.c_str());
}

void CGroupMemberPages::ReadRun(const CString& query, const Run* run, Page& into) const {
    SqlStatement statement = g_db.CompileStatement(query.c_str());
    if (run)
        Bind(statement, *run);
    SqlQuery rows = statement.ExecQuery();
    for (; !rows.Eof(); rows.NextRow()) {
        // The key first: reading a blob as text makes SQLite report its storage class as text.
        Key key;
        for (int column = 0; column < 4; ++column)
            key.values[column] = ValueAt(rows, kKeyFields[m_sortOrder][column]);
        const CString id = rows.GetStringField(0, "");
        const CString first = rows.GetStringField(1, "");
        const CString last = rows.GetStringField(2, "");
        const CString company = rows.GetStringField(3, "");
        into.entries.push_back({id, CPerson::DisplayNameOf(last, first), company});
        into.keys.push_back(std::move(key));
    }
    statement.Finalize();
}

void CGroupMemberPages::ReadRows(const Key* key, bool before, int offset, int limit, Page& into) const {
    const CString members = MembersQuery();
    SqlBuffer sql;
    Page read;
    if (!key) {
        ReadRun(members + " order by " + OrderColumns(false) +
                    sql.Format(" limit %d offset %d", limit, offset),
                nullptr, read);
    } else {
        for (const Run& run : RunsBeyond(*key, before)) {
            const int left = limit - static_cast<int>(read.entries.size());
            if (left <= 0)
                break;
            ReadRun(members + run.where + " order by " + OrderColumns(before) + sql.Format(" limit %d", left),
                    &run, read);
        }
    }
    if (before) {
        std::reverse(read.entries.begin(), read.entries.end());
        std::reverse(read.keys.begin(), read.keys.end());
    }
    into.entries.insert(into.entries.end(), read.entries.begin(), read.entries.end());
    into.keys.insert(into.keys.end(), read.keys.begin(), read.keys.end());
}

bool CGroupMemberPages::ReadPage(int page) {
    Page read;
    try {
        const auto previous = m_pages.find(page - 1);
        const auto next = m_pages.find(page + 1);
        if (previous != m_pages.end() && !previous->second.keys.empty()) {
            ReadRows(&previous->second.keys.back(), false, 0, kPageSize, read);
        } else if (next != m_pages.end() && !next->second.keys.empty()) {
            ReadRows(&next->second.keys.front(), true, 0, kPageSize, read);
            // Fewer rows before the next page than a page holds: the count it was placed by is not
            // exact yet, and the page is read by its position instead.
            if (static_cast<int>(read.entries.size()) < kPageSize) {
                read = Page();
                ReadRows(nullptr, false, page * kPageSize, kPageSize, read);
            }
        } else {
            ReadRows(nullptr, false, page * kPageSize, kPageSize, read);
        }
    } catch (const SqlException&) {
        return false;
    }
    // A short page ends the members: persons removed since they were counted are not listed.
    if (static_cast<int>(read.entries.size()) < kPageSize &&
        page * kPageSize + static_cast<int>(read.entries.size()) < m_count) {
        m_count = page * kPageSize + static_cast<int>(read.entries.size());
        m_pages.erase(m_pages.upper_bound(page), m_pages.end());
    }
    m_pages[page] = std::move(read);
    return true;
}

const CPersonListEntry* CGroupMemberPages::Entry(int position) {
    if (position < 0 || position >= m_count)
        return nullptr;
    const int page = position / kPageSize;
    auto held = m_pages.find(page);
    if (held == m_pages.end()) {
        if (!ReadPage(page))
            return nullptr;
        held = m_pages.find(page);
    }
    const size_t index = static_cast<size_t>(position % kPageSize);
    return index < held->second.entries.size() && position < m_count ? &held->second.entries[index] : nullptr;
}

bool CGroupMemberPages::PositionOf(const CString& personId, int& position) {
    position = -1;
    if (personId.IsEmpty() || m_count == 0)
        return true;
    for (const auto& [page, held] : m_pages)
        for (size_t i = 0; i < held.entries.size(); ++i)
            if (held.entries[i].id == personId) {
                position = page * kPageSize + static_cast<int>(i);
                return true;
            }
    try {
        SqlBuffer sql;
        Page person;
        ReadRun(MembersQuery() + sql.Format(" and P.ID = '%q' limit 1", personId.c_str()), nullptr, person);
        if (person.entries.empty())
            return true;
        const Key& key = person.keys.front();
        // The members before the person, counted in the list index alone when every person is a
        // member, else with the membership of each looked up.
        const CString counted = m_count == m_persons
                                    ? CString("select count(*) from Person P where 1")
                                    : CString(sql.Format("select count(*) from Person P where "
                                                         "exists (select 1 from PersonPhGroup G "
                                                         "where G.PersonID = P.ID and "
                                                         "G.PhGroupID = '%q')",
                                                         m_groupId.c_str()));
        int before = 0;
        for (const Run& run : RunsBeyond(key, true)) {
            SqlStatement statement = g_db.CompileStatement((counted + run.where).c_str());
            Bind(statement, run);
            before += statement.ExecQuery().GetIntField(0);
            statement.Finalize();
        }
        // The page around the person is read from its key, so that showing it reads no rows before it.
        const int page = before / kPageSize;
        Page around;
        ReadRows(&key, true, 0, before % kPageSize, around);
        around.entries.push_back(person.entries.front());
        around.keys.push_back(key);
        ReadRows(&key, false, 0, kPageSize - 1 - before % kPageSize, around);
        m_pages.erase(page);
        m_pages[page] = std::move(around);
        position = before;
        return true;
    } catch (const SqlException&) {
        return false;
    }
}
