#include "core/xml_parse.h"

#include "core/app_error.h"

#include <QByteArray>
#include <algorithm>
#include <vector>

namespace {

// Keep every node kind; decode the predefined entities and character
// references; normalise line ends as XML requires. pugixml never expands
// entities declared in a DOCTYPE, it keeps the DOCTYPE as one node.
constexpr unsigned ParseOptions = pugi::parse_full | pugi::parse_ws_pcdata | pugi::parse_fragment;

// Line and column (both from 1, the column in characters) of a byte offset
// into the UTF-8 source.
QString PositionText(const QByteArray& Source, std::ptrdiff_t Offset)
{
    const qsizetype end = std::clamp<qsizetype>(Offset, 0, Source.size());
    int line = 1;
    int column = 1;
    for (qsizetype i = 0; i < end; ++i) {
        const auto byte = static_cast<unsigned char>(Source[i]);
        const bool crBeforeLf = byte == '\r' && i + 1 < Source.size() && Source[i + 1] == '\n';
        if (byte == '\n' || (byte == '\r' && !crBeforeLf)) {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80 && !crBeforeLf) { // not a UTF-8 continuation byte
            ++column;
        }
    }
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

[[noreturn]] void RaiseParseError(const QByteArray& Source, std::ptrdiff_t Offset, const QString& What)
{
    throw EAppError(QStringLiteral("XML parse error at %1: %2").arg(PositionText(Source, Offset), What));
}

bool IsXMLWhitespace(const char* Text)
{
    for (; *Text; ++Text) {
        if (*Text != ' ' && *Text != '\t' && *Text != '\r' && *Text != '\n')
            return false;
    }
    return true;
}

// Where a node starts in the source: pugixml reports the start of an
// element's name, so step back over its "<".
std::ptrdiff_t NodeOffset(const pugi::xml_node& Node)
{
    const std::ptrdiff_t offset = Node.offset_debug();
    if (offset < 0)
        return 0;
    return Node.type() == pugi::node_element ? std::max<std::ptrdiff_t>(offset - 1, 0) : offset;
}

// What the fragment parse lets through but a document may not hold: anything
// but whitespace outside the root element, a second root element, a
// declaration that is not the very first thing, a DOCTYPE after the root.
void CheckTopLevel(pugi::xml_document& Document, const QByteArray& Source)
{
    std::vector<pugi::xml_node> blanks;
    bool seenElement = false;
    bool first = true;
    for (pugi::xml_node node = Document.first_child(); node; node = node.next_sibling()) {
        switch (node.type()) {
        case pugi::node_pcdata:
            if (!IsXMLWhitespace(node.value()))
                RaiseParseError(Source, NodeOffset(node), QStringLiteral("Text outside the document element"));
            blanks.push_back(node);
            break;
        case pugi::node_cdata:
            RaiseParseError(Source, NodeOffset(node), QStringLiteral("CDATA outside the document element"));
        case pugi::node_element:
            if (seenElement)
                RaiseParseError(Source, NodeOffset(node), QStringLiteral("More than one document element"));
            seenElement = true;
            break;
        case pugi::node_declaration:
            if (!first)
                RaiseParseError(Source, NodeOffset(node), QStringLiteral("XML declaration not at the start of the document"));
            break;
        case pugi::node_doctype:
            if (seenElement)
                RaiseParseError(Source, NodeOffset(node), QStringLiteral("Document type declaration after the document element"));
            break;
        default:
            break;
        }
        first = false;
    }
    if (!seenElement)
        RaiseParseError(Source, Source.size(), QStringLiteral("No document element found"));
    for (const pugi::xml_node& blank : blanks)
        Document.remove_child(blank);
}

} // namespace

void ParseXMLText(const QString& Text, pugi::xml_document& Document)
{
    QStringView text(Text);
    if (text.startsWith(QChar(0xFEFF))) // a byte order mark the body decoder left in
        text = text.mid(1);
    if (text.isEmpty())
        return;

    // Explicitly UTF-8: the text is already decoded, so the encoding that the
    // XML declaration names must not be applied a second time.
    const QByteArray source = text.toUtf8();
    const pugi::xml_parse_result result =
        Document.load_buffer(source.constData(), static_cast<std::size_t>(source.size()), ParseOptions, pugi::encoding_utf8);
    if (!result)
        RaiseParseError(source, result.offset, QString::fromUtf8(result.description()));
    CheckTopLevel(Document, source);
}
