/*
 * Exercises a list of strings that can each carry an object pointer. The table covers lookup,
 * which ignores letter case and returns the first match or -1. The other tests follow one list
 * through adding, deleting, failing calls and clearing, and then show that the list does not own
 * the objects it points to.
 */
#include "core/app_error.h"
#include "core/string_list.h"
#include "tests/support/row_names.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

namespace {

struct LookupRow {
    QStringList Entries;
    const char* Lookup;
    int Index;
};

class StringListLookupTest : public testing::TestWithParam<LookupRow> {};

TEST_P(StringListLookupTest, IgnoresLetterCaseAndTheFirstMatchWins)
{
    const LookupRow& row = GetParam();
    TStringList<> list;
    for (const QString& entry : row.Entries)
        list.Add(QString::fromUtf8(entry.toUtf8()));
    EXPECT_EQ(list.IndexOf(QString::fromUtf8(row.Lookup)), row.Index);
}

// Case is ignored beyond ASCII too: the accented row differs from its lookup in the case of all
// three letters. Blanks count, so "one " does not find "one", and an empty entry can be found.
const LookupRow LookupRows[] = {
    {{"default", "https://a/x.png"}, "DEFAULT", 0},
    {{"https://a/X.png", "https://a/x.png"}, "https://a/x.png", 0},
    {{"one", "two", "Two", "two"}, "TWO", 1},
    {{"\xC3\x89t\xC3\xA9"}, "\xC3\xA9T\xC3\x89", 0},
    {{"one", "two"}, "three", -1},
    {{"one"}, "one ", -1},
    {{"", "a"}, "", 0},
    {{}, "a", -1},
};

INSTANTIATE_TEST_SUITE_P(Rows, StringListLookupTest, testing::ValuesIn(LookupRows), KeyedRowName<&LookupRow::Lookup>());

}  // namespace

TEST(StringList, KeepsOrderAndDuplicatesAndRaisesOutsideItsEntries)
{
    TStringList<int> list;
    int first = 1;
    int second = 2;
    // Add returns the new entry's index. It accepts "A" after "a", although a lookup treats them
    // as equal.
    EXPECT_EQ(list.Add("a", &first), 0);
    EXPECT_EQ(list.Add("A", &second), 1);
    EXPECT_EQ(list.Add("a"), 2);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Strings(1), "A");
    EXPECT_EQ(list.Objects(0), &first);
    EXPECT_EQ(list.Objects(1), &second);
    EXPECT_EQ(list.Objects(2), nullptr);

    // Deleting moves the later entries down together with their objects, so "A" and its pointer
    // are now at 0 and a lookup of "a" finds it there.
    list.Delete(0);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Strings(0), "A");
    EXPECT_EQ(list.Objects(0), &second);
    EXPECT_EQ(list.IndexOf("a"), 0);

    // Two entries remain, so 2 is the first index past the end.
    for (const int index : {-1, 2, 100}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(list.Strings(index), EAppError);
        EXPECT_THROW(list.Objects(index), EAppError);
        EXPECT_THROW(list.Delete(index), EAppError);
    }
    try {
        list.Strings(5);
        FAIL() << "no error";
    } catch (const EAppError& error) {
        EXPECT_TRUE(error.Message().contains("(5)")) << error.Message().toStdString();
    }
    // The failed calls must have left the entries as they were.
    EXPECT_EQ(list.Count(), 2);

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.IndexOf("A"), -1);
    EXPECT_THROW(list.Strings(0), EAppError);
}

namespace {

// Counts destructions in a counter it refers to, so the counter must outlive the object.
struct TTracked {
    explicit TTracked(int& Destroyed) : FDestroyed(Destroyed) {}
    ~TTracked() { ++FDestroyed; }
    int& FDestroyed;
};

} // namespace

TEST(StringList, NeverDestroysItsObjects)
{
    int destroyed = 0;
    {
        std::vector<std::unique_ptr<TTracked>> owned;
        for (int i = 0; i < 4; ++i)
            owned.push_back(std::make_unique<TTracked>(destroyed));
        {
            TStringList<TTracked> list;
            for (const auto& object : owned)
                list.Add("page", object.get());
            list.Delete(0);
            list.Clear();
            // Puts an entry back after Clear, so that the list's own destructor also runs with an
            // object in it.
            list.Add("page", owned[1].get());
        } // the list goes, its objects stay
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 4); // and their owner destroys each exactly once
}
