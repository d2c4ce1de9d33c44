#include "core/now_playing_line.h"

#include <vector>

namespace {

// The direction controls, as the Unicode bidirectional algorithm names them.
constexpr char16_t LeftToRightEmbedding = 0x202A;
constexpr char16_t RightToLeftEmbedding = 0x202B;
constexpr char16_t PopDirectionalFormatting = 0x202C;
constexpr char16_t LeftToRightOverride = 0x202D;
constexpr char16_t RightToLeftOverride = 0x202E;
constexpr char16_t LeftToRightIsolate = 0x2066;
constexpr char16_t RightToLeftIsolate = 0x2067;
constexpr char16_t FirstStrongIsolate = 0x2068;
constexpr char16_t PopDirectionalIsolate = 0x2069;

bool IsControl(char16_t C)
{
    return C < 0x20 || C == 0x7F;
}

// The controls that stand between words: the blanks of old text files and
// the separators of records and fields.
bool PartsWords(char16_t C)
{
    return (C >= 0x09 && C <= 0x0D) || (C >= 0x1C && C <= 0x1F);
}

// Where the bidirectional algorithm starts afresh: the paragraph separator and
// NEXT LINE (the controls of that class are gone by then).
bool EndsParagraph(char16_t C)
{
    return C == 0x2029 || C == 0x0085;
}

enum class TOpened { Embedding, Isolate };

// What is open at this point of the line, innermost last, as the algorithm
// keeps it: a PDF closes the innermost embedding unless an isolate opened
// since; a PDI closes the innermost isolate and every embedding within it.
class TDirectionControls {
public:
    // Whether C is to be kept: false for a closer that closes nothing.
    bool Take(char16_t C)
    {
        switch (C) {
        case LeftToRightEmbedding:
        case RightToLeftEmbedding:
        case LeftToRightOverride:
        case RightToLeftOverride:
            FOpen.push_back(TOpened::Embedding);
            return true;
        case LeftToRightIsolate:
        case RightToLeftIsolate:
        case FirstStrongIsolate:
            FOpen.push_back(TOpened::Isolate);
            return true;
        case PopDirectionalFormatting:
            if (FOpen.empty() || FOpen.back() != TOpened::Embedding)
                return false;
            FOpen.pop_back();
            return true;
        case PopDirectionalIsolate:
            for (auto at = FOpen.size(); at > 0; --at) {
                if (FOpen[at - 1] == TOpened::Isolate) {
                    FOpen.resize(at - 1);
                    return true;
                }
            }
            return false;
        default:
            return true;
        }
    }
    // Closes what is open, innermost first.
    void CloseInto(QString& Text)
    {
        for (auto at = FOpen.size(); at > 0; --at)
            Text += QChar(FOpen[at - 1] == TOpened::Embedding ? PopDirectionalFormatting : PopDirectionalIsolate);
        FOpen.clear();
    }

private:
    std::vector<TOpened> FOpen;
};

}  // namespace

QString CleanedNowPlayingLine(const QString& Line)
{
    QString cleaned;
    cleaned.reserve(Line.size());
    TDirectionControls controls;
    // A control that parts words was met since the last character kept.
    bool parted = false;
    for (const QChar character : Line) {
        const char16_t c = character.unicode();
        if (IsControl(c)) {
            parted = parted || PartsWords(c);
            continue;
        }
        if (parted && !cleaned.isEmpty() && !cleaned.back().isSpace() && !character.isSpace())
            cleaned += u' ';
        parted = false;
        if (EndsParagraph(c))
            controls.CloseInto(cleaned);
        if (controls.Take(c))
            cleaned += character;
    }
    controls.CloseInto(cleaned);
    return cleaned;
}
