#include "core/xml_document.h"

#include "core/app_error.h"

#include <QByteArray>
#include <pugixml.hpp>

#include <algorithm>
#include <unordered_map>
#include <vector>

// The parsed document and, per node that was visited by position, the list of
// its children: pugixml links siblings in a chain, so finding child i anew on
// every call would make a walk over n children cost n * n steps.
class TXMLTree {
public:
    pugi::xml_document Document;

    const std::vector<pugi::xml_node_struct*>& ChildrenOf(pugi::xml_node_struct* Node)
    {
        auto [entry, added] = FChildren.try_emplace(Node);
        if (added) {
            for (pugi::xml_node child = pugi::xml_node(Node).first_child(); child; child = child.next_sibling())
                entry->second.push_back(child.internal_object());
        }
        return entry->second;
    }

private:
    std::unordered_map<pugi::xml_node_struct*, std::vector<pugi::xml_node_struct*>> FChildren;
};

namespace {

bool IsTextNode(const pugi::xml_node& Node)
{
    return Node.type() == pugi::node_pcdata || Node.type() == pugi::node_cdata;
}

// A node handle carries pugixml's node under a type of its own, so that no
// header names pugixml; only this file turns one into the other.
pugi::xml_node_struct* Raw(TXMLNodeData* Node)
{
    return static_cast<pugi::xml_node_struct*>(static_cast<void*>(Node));
}

TXMLNodeData* Handle(pugi::xml_node_struct* Node)
{
    return static_cast<TXMLNodeData*>(static_cast<void*>(Node));
}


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

// Parses Text into Document (which must be empty) as one well-formed XML
// document, keeping every node the parser sees. An empty text leaves the
// document empty. Raises EAppError "XML parse error at line L, column C: ..."
// for anything else that is not a document.
//
// pugixml alone is lenient at the top level (it takes several root elements,
// or drops text after the root), so the text is parsed as a fragment and the
// top level is checked here; the whitespace between top-level nodes is then
// removed, as no reader looks at it.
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

} // namespace

bool TXMLNode::IsElement() const
{
    return pugi::xml_node(Raw(FNode)).type() == pugi::node_element;
}

QString TXMLNode::NodeName() const
{
    const pugi::xml_node node(Raw(FNode));
    switch (node.type()) {
    case pugi::node_null:
        return {};
    case pugi::node_document:
        return QStringLiteral("#document");
    case pugi::node_pcdata:
        return QStringLiteral("#text");
    case pugi::node_cdata:
        return QStringLiteral("#cdata-section");
    case pugi::node_comment:
        return QStringLiteral("#comment");
    case pugi::node_doctype:
        return QStringLiteral("#doctype");
    default: // element, processing instruction, declaration
        return QString::fromUtf8(node.name());
    }
}

QString TXMLNode::Text() const
{
    const pugi::xml_node node(Raw(FNode));
    switch (node.type()) {
    case pugi::node_null:
        return {};
    case pugi::node_element:
    case pugi::node_document: {
        const pugi::xml_node first = node.first_child();
        if (!first)
            return {};
        if (!first.next_sibling() && IsTextNode(first))
            return QString::fromUtf8(first.value());
        throw EAppError(QStringLiteral("The element \"%1\" holds markup and cannot be read as text").arg(NodeName()));
    }
    default:
        return QString::fromUtf8(node.value());
    }
}

TXMLNode TXMLNode::ChildNode(const QString& Name) const
{
    // pugixml's own child(name) would also match a processing instruction
    // whose target is Name, so look at elements only.
    const QByteArray name = Name.toUtf8();
    for (pugi::xml_node child = pugi::xml_node(Raw(FNode)).first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && name == child.name())
            return TXMLNode(FTree, Handle(child.internal_object()));
    }
    return {};
}

int TXMLNode::ChildCount() const
{
    if (IsNull())
        return 0;
    return static_cast<int>(FTree->ChildrenOf(Raw(FNode)).size());
}

TXMLNode TXMLNode::Child(int Index) const
{
    const int count = ChildCount();
    if (Index < 0 || Index >= count) {
        throw EAppError(QStringLiteral("Node index out of bounds (%1); the node \"%2\" has %3 child nodes")
                            .arg(Index)
                            .arg(NodeName())
                            .arg(count));
    }
    return TXMLNode(FTree, Handle(FTree->ChildrenOf(Raw(FNode))[static_cast<std::size_t>(Index)]));
}

std::vector<TXMLNode> TXMLNode::Elements() const
{
    std::vector<TXMLNode> elements;
    if (IsNull())
        return elements;
    for (pugi::xml_node_struct* child : FTree->ChildrenOf(Raw(FNode))) {
        if (pugi::xml_node(child).type() == pugi::node_element)
            elements.push_back(TXMLNode(FTree, Handle(child)));
    }
    return elements;
}

TXMLDocument::TXMLDocument() = default;
TXMLDocument::~TXMLDocument() = default;

void TXMLDocument::SetXML(const QString& Text)
{
    FTree.reset();
    FXML = Text;
}

void TXMLDocument::SetActive(bool Value)
{
    if (!Value) {
        FTree.reset();
        return;
    }
    if (FTree)
        return;
    auto tree = std::make_unique<TXMLTree>();
    ParseXMLText(FXML, tree->Document);
    FTree = std::move(tree);
}

bool TXMLDocument::IsEmpty() const
{
    return !FTree || !FTree->Document.first_child();
}

TXMLNode TXMLDocument::DocumentElement() const
{
    if (!FTree)
        return {};
    const pugi::xml_node root = FTree->Document.document_element();
    return root ? TXMLNode(FTree.get(), Handle(root.internal_object())) : TXMLNode();
}
