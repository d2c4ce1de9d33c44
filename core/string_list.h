#pragma once

#include <QString>
#include <vector>

// Comparison used by TStringList::IndexOf: Unicode letter case is ignored
// (Qt's simple case folding, the same in every locale), so "Default",
// "DEFAULT" and "default" are one text, and so are "É" and "é".
bool SameListText(const QString& A, const QString& B);

// Raised for a position outside the list, with the position in the message.
[[noreturn]] void RaiseListIndexError(int Index, int Count);

// An ordered list of entries, each a text and an optional object that the list
// only refers to: it never deletes its objects, neither on Delete, Clear nor
// its own destruction. Duplicates are allowed and keep their insertion order;
// IndexOf ignores letter case and returns the first match.
//
// TObject is the kind of object the entries refer to: TStringList<> holds
// texts only (the object pointer stays null), TStringList<QImage> pairs each
// text with a picture, TStringList<QWidget> with a page.
//
// Not thread-safe: one thread at a time, as any container.
template <typename TObject = void>
class TStringList {
public:
    // Appends an entry; returns its position.
    int Add(const QString& Text, TObject* Object = nullptr)
    {
        FEntries.push_back({Text, Object});
        return Count() - 1;
    }

    int Count() const { return static_cast<int>(FEntries.size()); }

    const QString& Strings(int Index) const { return At(Index).Text; }
    TObject* Objects(int Index) const { return At(Index).Object; }

    // Position of the first entry whose text equals Text ignoring letter case
    // (see SameListText), or -1.
    int IndexOf(const QString& Text) const
    {
        for (int i = 0; i < Count(); ++i) {
            if (SameListText(FEntries[static_cast<std::size_t>(i)].Text, Text))
                return i;
        }
        return -1;
    }

    // Removes one entry; later entries move up one position.
    void Delete(int Index)
    {
        At(Index);
        FEntries.erase(FEntries.begin() + Index);
    }

    void Clear() { FEntries.clear(); }

private:
    struct TEntry {
        QString Text;
        TObject* Object;
    };

    const TEntry& At(int Index) const
    {
        if (Index < 0 || Index >= Count())
            RaiseListIndexError(Index, Count());
        return FEntries[static_cast<std::size_t>(Index)];
    }

    std::vector<TEntry> FEntries;
};
