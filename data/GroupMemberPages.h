#pragma once

#include "data/Records.h"
#include "platform/core/CString.h"

class SqlQuery;
class SqlStatement;

#include <map>
#include <string>
#include <vector>

// The members of one address-book group in one sort order (0 by last name, first name, company;
// 1 by company, last name, first name), as the person lists show them, read a page at a time: a
// list of a hundred thousand persons costs the rows on screen, not the whole group. Persons of equal
// names and company follow in the order of their IDs.
//
// The members are the Person rows whose ID has a membership in the group, each once. Pages are read through
// the indexes the lists' orders are served by (made with the first read of a document), from a
// neighbouring page's last or first person when one is held, else by position.
class CGroupMemberPages {
public:
    // Counts the members. False after a database error, which is shown as "Error Reading Address Book".
    bool Open(const CString& groupId, int sortOrder);

    int Count() const { return m_count; }
    // Counts a large group exactly, which Open left to be done after the list is shown; true when it
    // differs from the count the group was listed with (the pages held are dropped). A membership whose
    // person is missing, or a second membership of one person, is found so.
    bool Settle();
    bool Settled() const { return m_settled; }
    // The entry at the position, its page read when it is not held; null out of range or when the
    // page cannot be read (an error is not shown: the list then shows an empty row).
    const CPersonListEntry* Entry(int position);
    // The position of the person among the members, -1 when it is not one of them. False after a
    // database error (not shown).
    bool PositionOf(const CString& personId, int& position);

    static constexpr int kPageSize = 128;
    // The largest group counted exactly at once (tests lower it to count every group afterwards).
    static inline int s_countedAtOnce = 20000;
    // How many entries are held in pages read so far.
    int HeldRows() const;

private:
    // A column's value as stored, of any storage class: rows other programs wrote may hold NULL or a
    // blob where a name is expected, and the order compares them as they are stored.
    struct KeyValue {
        int storageClass = 0;
        std::string bytes;
        long long integer = 0;
        double real = 0;
    };
    // A member's place in the order: its values of the order's columns, the ID last.
    struct Key {
        KeyValue values[4];
    };
    // The conditions that select the members after (or before) a key, each one run of rows read in
    // turn in list order; its values are bound in the order of their parameters.
    struct Run {
        CString where;
        std::vector<const KeyValue*> values;
    };
    std::vector<Run> RunsBeyond(const Key& key, bool before) const;
    struct Page {
        std::vector<CPersonListEntry> entries;
        std::vector<Key> keys;
    };
    bool ReadPage(int page);
    // Reads up to limit members after (or, before is true, before) the key, or from the start of
    // the order when key is null and offset is given, in list order.
    void ReadRows(const Key* key, bool before, int offset, int limit, Page& into) const;
    // Appends the rows of the query, the run's values bound to its parameters.
    void ReadRun(const CString& query, const Run* run, Page& into) const;
    // The members' select, without their order.
    CString MembersQuery() const;
    static void Bind(SqlStatement& statement, const Run& run);
    static KeyValue ValueAt(const SqlQuery& query, int field);
    CString OrderColumns(bool descending) const;

    CString m_groupId;
    int m_sortOrder = 0;
    int m_count = 0;
    // The number of persons in the document when the members were counted.
    int m_persons = 0;
    bool m_settled = true;
    // The count the members were first listed with.
    int m_listedCount = 0;
    std::map<int, Page> m_pages;
};

// Makes the indexes the person lists' orders are read through, once per document. False when they
// cannot be made; the lists then read the same rows more slowly.
bool EnsurePersonListIndexes();
