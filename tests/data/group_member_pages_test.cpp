#include "data/GroupMemberPages.h"
#include "data/Schema.h"
#include "tests/data/records_document.h"

#include <string>
#include <vector>

namespace {

const char* const kWhitePagesId = "04E27643-0068-11da-BBFB-9C5F0D33683A";
const char* const kYellowPagesId = "04E27642-0068-11da-BBFB-9C5F0D33683A";
const char* const kEmptyGroupId = "G-EMPTY";
constexpr int kPersons = 400;

// A document of kPersons persons and some more spanning several pages: last names repeat, so first
// names and companies decide; some companies are empty and some names of each column NULL, blobs
// or numbers, as other programs write them. Every person is in
// All, every third in White Pages; Yellow Pages holds two persons, a membership whose person is gone and a
// second membership of one of its persons, as other programs leave them.
class GroupMemberPagesTest : public RecordsDocument {
protected:
    void SetUp() override {
        RecordsDocument::SetUp();
        SqlBuffer sql;
        g_db.ExecDml("begin");
        g_db.ExecDml(sql.Format(
            "with recursive n(i) as (select 0 union all select i + 1 from n where i < %d) "
            "insert into Person(ID, FName, LName, Company) select printf('P%%04d', (i * 37) %% %d), "
            "printf('First%%d', i %% 7), printf('Last%%d', i %% 23), "
            "case when i %% 5 = 0 then '' else printf('Company %%d', i %% 11) end from n",
            kPersons - 1, kPersons));
        // Names other programs leave: NULL in each column, alone and together, several persons with
        // one NULL key, and NULL beside empty texts.
        g_db.ExecDml("update Person set FName = null where rowid % 13 = 0");
        g_db.ExecDml("update Person set LName = null where rowid % 17 = 0");
        g_db.ExecDml("update Person set Company = null where rowid % 19 = 0");
        g_db.ExecDml("insert into Person(ID, FName, LName, Company) values('N1', null, null, null), "
                     "('N2', null, null, null), ('N3', null, null, null), ('N4', '', null, ''), "
                     "('N5', null, '', null), ('N6', null, 'Last1', null), ('N7', null, 'Last1', null), "
                     "('N8', 'First1', 'Last1', null), ('N9', '', '', '')");
        // Numbers (kept as texts by the columns' type), blobs (ordered after every text, one of the
        // bytes of a text, one empty, one with a NUL), texts with a NUL, persons of one full key and
        // long names differing only at their ends.
        g_db.ExecDml(
            "insert into Person(ID, FName, LName, Company) values('X1', 12, 'Last2', 3.5), "
            "('X2', 'First1', x'4c61737431', null), ('X3', x'', 'Last1', 'Company 1'), "
            "('X4', x'00ff', 'Last1', 'Company 1'), ('X5', 'First2', cast(x'4c610073' as text), ''), "
            "('X6', 'First2', cast(x'4c61007374' as text), x''), ('D1', 'First1', 'Last1', 'Company 1'), "
            "('D3', 'First1', 'Last1', 'Company 1'), ('D2', 'First1', 'Last1', 'Company 1')");
        g_db.ExecDml(
            "insert into Person(ID, FName, LName, Company) select 'L' || i, 'First1', "
            "replace(hex(zeroblob(3000)), '0', 'L') || i, replace(hex(zeroblob(3000)), '0', 'C') || i "
            "from (select 1 as i union all select 2 union all select 3)");
        g_db.ExecDml(
            sql.Format("insert into PersonPhGroup select ID, '%s' from Person", Schema::kGroupAllId));
        g_db.ExecDml(sql.Format("insert into PersonPhGroup select ID, '%s' from Person where rowid %% 3 = 0",
                                kWhitePagesId));
        g_db.ExecDml(sql.Format("insert into PersonPhGroup values('P0001', '%s'), ('P0002', '%s'), "
                                "('P0002', '%s'), ('P-GONE', '%s')",
                                kYellowPagesId, kYellowPagesId, kYellowPagesId, kYellowPagesId));
        g_db.ExecDml("insert into PhGroup(ID, Desc) values('G-EMPTY', 'Empty')");
        g_db.ExecDml("insert into Person(ID, FName, LName) values('P-LOOSE', 'Lou', 'Loose')");
        g_db.ExecDml("commit");
    }

    void TearDown() override {
        CGroupMemberPages::s_countedAtOnce = kCountedAtOnce;
        RecordsDocument::TearDown();
    }

    const int kCountedAtOnce = CGroupMemberPages::s_countedAtOnce;
};

struct GroupCase {
    const char* groupId;
    int sortOrder;
    bool countedAfterwards;
};

const GroupCase kGroupCases[] = {
    {Schema::kGroupAllId, 0, false}, {Schema::kGroupAllId, 1, false}, {kWhitePagesId, 0, false},
    {kWhitePagesId, 1, false},       {kYellowPagesId, 0, false},      {kYellowPagesId, 1, false},
    {kEmptyGroupId, 0, false},       {Schema::kGroupAllId, 0, true},  {kWhitePagesId, 1, true},
    {kYellowPagesId, 0, true},       {kYellowPagesId, 1, true},       {kEmptyGroupId, 1, true},
};

// Read page by page, from the end backwards and by position, the members are the rows the group's
// query lists whole, in its order, and each is found at its own position.
TEST_F(GroupMemberPagesTest, PagesListTheRowsOfTheWholeQueryInItsOrder) {
    for (const GroupCase& c : kGroupCases) {
        SCOPED_TRACE(std::string(c.groupId) + " order " + std::to_string(c.sortOrder) +
                     (c.countedAfterwards ? " counted afterwards" : ""));
        std::vector<CPersonListEntry> whole;
        ASSERT_TRUE(g_doc.GetGroupMemberEntries(whole, c.sortOrder, c.groupId));
        CGroupMemberPages::s_countedAtOnce = c.countedAfterwards ? 0 : kCountedAtOnce;

        CGroupMemberPages forwards;
        ASSERT_TRUE(forwards.Open(CString(c.groupId), c.sortOrder));
        forwards.Settle();
        ASSERT_EQ(forwards.Count(), static_cast<int>(whole.size()));
        CGroupMemberPages backwards;
        ASSERT_TRUE(backwards.Open(CString(c.groupId), c.sortOrder));
        backwards.Settle();
        for (int i = 0; i < forwards.Count(); ++i) {
            const int back = forwards.Count() - 1 - i;
            const CPersonListEntry* entry = forwards.Entry(i);
            const CPersonListEntry* fromEnd = backwards.Entry(back);
            ASSERT_TRUE(entry && fromEnd) << i;
            EXPECT_EQ(entry->id, whole[static_cast<size_t>(i)].id) << i;
            EXPECT_EQ(entry->displayName, whole[static_cast<size_t>(i)].displayName) << i;
            EXPECT_EQ(entry->company, whole[static_cast<size_t>(i)].company) << i;
            EXPECT_EQ(fromEnd->id, whole[static_cast<size_t>(back)].id) << back;
        }
        EXPECT_EQ(forwards.Entry(forwards.Count()), nullptr);
        for (size_t i = 0; i < whole.size(); i += 5) {
            CGroupMemberPages found;
            ASSERT_TRUE(found.Open(CString(c.groupId), c.sortOrder));
            found.Settle();
            int position = -2;
            ASSERT_TRUE(found.PositionOf(whole[i].id, position));
            EXPECT_EQ(position, static_cast<int>(i));
            // Only the page around the person is read to show it, and it holds its neighbours.
            EXPECT_LE(found.HeldRows(), CGroupMemberPages::kPageSize);
            for (const int near : {-1, 1}) {
                if (position + near >= 0 && position + near < found.Count()) {
                    EXPECT_EQ(found.Entry(position + near)->id, whole[i + static_cast<size_t>(near)].id);
                }
            }
        }
        CGroupMemberPages other;
        ASSERT_TRUE(other.Open(CString(c.groupId), c.sortOrder));
        int position = -2;
        EXPECT_TRUE(other.PositionOf(CString("P-NOBODY"), position));
        EXPECT_EQ(position, -1);
        EXPECT_TRUE(other.PositionOf(CString(), position));
        EXPECT_EQ(position, -1);
    }
}

// The count a large group is listed with at once is that of its memberships; counted afterwards it
// leaves out the membership without a person and the second membership.
TEST_F(GroupMemberPagesTest, ALargeGroupIsCountedExactlyAfterwards) {
    CGroupMemberPages::s_countedAtOnce = 0;
    CGroupMemberPages pages;
    ASSERT_TRUE(pages.Open(CString(kYellowPagesId), 0));
    EXPECT_FALSE(pages.Settled());
    EXPECT_EQ(pages.Count(), 4);
    EXPECT_TRUE(pages.Settle());
    EXPECT_TRUE(pages.Settled());
    EXPECT_EQ(pages.Count(), 2);
    EXPECT_FALSE(pages.Settle());
}

// Reading a large list shows no more than the rows asked for: the page of a row far down is read
// without the rows before it.
TEST_F(GroupMemberPagesTest, ARowFarDownIsReadWithoutTheRowsBeforeIt) {
    CGroupMemberPages pages;
    ASSERT_TRUE(pages.Open(CString(Schema::kGroupAllId), 0));
    EXPECT_EQ(pages.HeldRows(), 0);
    ASSERT_NE(pages.Entry(kPersons - 1), nullptr);
    EXPECT_LE(pages.HeldRows(), CGroupMemberPages::kPageSize);
}

TEST_F(GroupMemberPagesTest, TheListIndexesAreMadeByTheFirstRead) {
    EXPECT_EQ(Count("select count(*) from sqlite_master where name in ('PrsnListNmIdx', 'PrsnListCoIdx')"),
              0);
    CGroupMemberPages pages;
    ASSERT_TRUE(pages.Open(CString(Schema::kGroupAllId), 1));
    EXPECT_EQ(Count("select count(*) from sqlite_master where name in ('PrsnListNmIdx', 'PrsnListCoIdx')"),
              2);
    EXPECT_FALSE(pages.Open(CString(Schema::kGroupAllId), 2));
}

} // namespace
