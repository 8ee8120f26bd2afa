#include "data/DbDoc.h"
#include "data/GroupMemberPages.h"
#include "data/Schema.h"
#include "data/SqlBuffer.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"
#include "tests/support/qt/QtTestSupport.h"
#include "ui/addressbook/VwPhbklist.h"

#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QTest>
#include <QTreeView>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const char* const kWhitePagesId = "04E27643-0068-11da-BBFB-9C5F0D33683A";
const char* const kYellowPagesId = "04E27642-0068-11da-BBFB-9C5F0D33683A";
constexpr int kPersons = 400;

struct Listed {
    std::vector<std::string> ids, names, companies;
    bool operator==(const Listed&) const = default;
};

// What the list shows, row by row, as a user scrolling through it sees it.
Listed Shown(const CVwPhbklist& list) {
    Listed shown;
    const QAbstractItemModel* model = list.PersonList()->model();
    for (int i = 0; i < model->rowCount(); ++i) {
        shown.ids.push_back(list.PersonIdAt(i).str());
        shown.names.push_back(model->index(i, 0).data().toString().toStdString());
        shown.companies.push_back(model->index(i, 1).data().toString().toStdString());
    }
    return shown;
}

// The rows of the group's query read whole, in its order.
Listed Whole(const char* groupId, int sortOrder) {
    std::vector<CPersonListEntry> entries;
    EXPECT_TRUE(g_doc.GetGroupMemberEntries(entries, sortOrder, groupId));
    Listed whole;
    for (const CPersonListEntry& entry : entries) {
        whole.ids.push_back(entry.id.str());
        whole.names.push_back(entry.displayName.str());
        whole.companies.push_back(entry.company.str());
    }
    return whole;
}

int SelectedRow(const CVwPhbklist& list) {
    const QModelIndexList rows = list.PersonList()->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// A document whose address book spans several pages of the list: last names repeat, so first names
// and companies decide the order; some companies are empty. Every person is in All and every third
// in White Pages; Yellow Pages holds two persons, a membership whose person is gone and a second
// membership of one person, and one person is in no group at all, as other programs leave them.
class PersonListRowsTest : public testing::Test {
protected:
    void SetUp() override {
        TestApp();
        prompt.AnswerCreateDb(CString(dir.File("Rows")), CString());
        bool error = true;
        ASSERT_TRUE(g_doc.OnFileNew(error));
        prompt.Clear();
        g_doc.m_currentGroupId = CString();
        g_doc.m_currentPersonId = CString();
        g_doc.m_personSortOrder = 0;
        SqlBuffer sql;
        g_db.ExecDml("begin");
        g_db.ExecDml(sql.Format(
            "with recursive n(i) as (select 0 union all select i + 1 from n where i < %d) "
            "insert into Person(ID, FName, LName, Company) select printf('P%%04d', (i * 37) %% %d), "
            "printf('First%%d', i %% 7), printf('Last%%d', i %% 23), "
            "case when i %% 5 = 0 then '' else printf('Company %%d', i %% 11) end from n",
            kPersons - 1, kPersons));
        g_db.ExecDml(
            sql.Format("insert into PersonPhGroup select ID, '%s' from Person", Schema::kGroupAllId));
        g_db.ExecDml(sql.Format("insert into PersonPhGroup select ID, '%s' from Person where rowid %% 3 = 0",
                                kWhitePagesId));
        g_db.ExecDml(sql.Format("insert into PersonPhGroup values('P0001', '%s'), ('P0002', '%s'), "
                                "('P0002', '%s'), ('P-GONE', '%s')",
                                kYellowPagesId, kYellowPagesId, kYellowPagesId, kYellowPagesId));
        g_db.ExecDml("insert into Person(ID, FName, LName) values('P-LOOSE', 'Lou', 'Loose')");
        g_db.ExecDml("commit");
    }

    void TearDown() override {
        CGroupMemberPages::s_countedAtOnce = countedAtOnce;
        g_db.Close();
    }

    const bool appReady = (TestApp(), true);
    const int countedAtOnce = CGroupMemberPages::s_countedAtOnce;
    TempDir dir;
    ScriptedPrompt prompt;
};

struct RowsCase {
    const char* groupId;
    int sortOrder;
    // The current person before the fill: none, one far down the list, one the group does not hold.
    const char* currentId;
    bool countedAfterwards;
};

const RowsCase kRowsCases[] = {
    {Schema::kGroupAllId, 0, "", false},       {Schema::kGroupAllId, 0, "P0377", false},
    {Schema::kGroupAllId, 1, "P0377", false},  {Schema::kGroupAllId, 1, "P0377", true},
    {kWhitePagesId, 0, "P0111", false},        {kWhitePagesId, 1, "P0001", false},
    {kWhitePagesId, 0, "P0111", true},         {kYellowPagesId, 0, "P0002", false},
    {kYellowPagesId, 1, "P0002", true},        {kYellowPagesId, 0, "P0377", true},
    {Schema::kGroupAllId, 0, "P-NOBODY", true}};

// Both lists show the rows of the group's query read whole, in its order, with the current person
// selected where it is listed and the counts the commands are enabled by, as a list filled whole did.
TEST_F(PersonListRowsTest, TheListsShowTheWholeQuerysRowsOrderSelectionAndCounts) {
    for (const RowsCase& c : kRowsCases) {
        SCOPED_TRACE(std::string(c.groupId) + " order " + std::to_string(c.sortOrder) + " current " +
                     c.currentId + (c.countedAfterwards ? " counted afterwards" : ""));
        CGroupMemberPages::s_countedAtOnce = c.countedAfterwards ? 0 : countedAtOnce;
        const Listed whole = Whole(c.groupId, c.sortOrder);
        int expected = -1;
        for (size_t i = 0; i < whole.ids.size(); ++i)
            if (whole.ids[i] == c.currentId)
                expected = static_cast<int>(i);

        QWidget window;
        CVwPhbklist first(&window);
        CVwPhbklist second;
        window.resize(400, 300);
        first.resize(400, 300);
        window.show();
        g_doc.m_currentGroupId = c.groupId;
        g_doc.m_personSortOrder = c.sortOrder;
        g_doc.m_currentPersonId = c.currentId;
        g_doc.SetModifiedFlag(true, true);
        // What the lists leave to be done once they are shown.
        QApplication::processEvents();

        for (const CVwPhbklist* list : {&first, &second}) {
            EXPECT_EQ(Shown(*list), whole);
            EXPECT_EQ(list->ListedCount(), static_cast<int>(whole.ids.size()));
            EXPECT_EQ(list->SelectedIndex(), expected);
            EXPECT_EQ(SelectedRow(*list), expected);
        }
        EXPECT_EQ(g_doc.m_listedPersonCount, static_cast<int>(whole.ids.size()));
        EXPECT_EQ(g_doc.m_currentPersonId.str(), expected == -1 ? std::string() : std::string(c.currentId));
    }
}

// Home, End, the page keys and the type-ahead reach the rows they reached in a list filled whole,
// also rows not read before; the row reached becomes the current person.
TEST_F(PersonListRowsTest, KeysAndTypeAheadReachTheSameRows) {
    for (const int sortOrder : {0, 1}) {
        SCOPED_TRACE(sortOrder);
        const Listed whole = Whole(Schema::kGroupAllId, sortOrder);
        QWidget window;
        CVwPhbklist list(&window);
        window.resize(400, 300);
        list.resize(400, 300);
        window.show();
        g_doc.m_currentGroupId = Schema::kGroupAllId;
        g_doc.m_personSortOrder = sortOrder;
        g_doc.m_currentPersonId = CString();
        list.OnUpdate();
        QTreeView* tree = list.PersonList();
        tree->setFocus();
        // The first key makes the first row current, as in any list without a current row.
        QTest::keyClick(tree, Qt::Key_Home);
        EXPECT_EQ(list.SelectedIndex(), 0);
        QTest::keyClick(tree, Qt::Key_End);
        EXPECT_EQ(list.SelectedIndex(), kPersons - 1);
        EXPECT_EQ(g_doc.m_currentPersonId.str(), whole.ids.back());
        QTest::keyClick(tree, Qt::Key_Home);
        EXPECT_EQ(list.SelectedIndex(), 0);
        EXPECT_EQ(g_doc.m_currentPersonId.str(), whole.ids.front());
        QTest::keyClick(tree, Qt::Key_Down);
        EXPECT_EQ(g_doc.m_currentPersonId.str(), whole.ids[1]);

        // The first name starting with the typed text, searched from the row after the current one.
        const std::string typed = "Last19, First3";
        int found = -1;
        for (size_t i = 0; i < whole.names.size() && found == -1; ++i)
            if (whole.names[i].rfind(typed, 0) == 0)
                found = static_cast<int>(i);
        ASSERT_NE(found, -1);
        QTest::keyClicks(tree, QString::fromStdString(typed));
        EXPECT_EQ(list.SelectedIndex(), found);
        EXPECT_EQ(g_doc.m_currentPersonId.str(), whole.ids[static_cast<size_t>(found)]);
    }
}

} // namespace
