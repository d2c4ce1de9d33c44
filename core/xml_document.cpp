#include "core/xml_document.h"

#include "core/app_error.h"
#include "core/xml_parse.h"

#include <pugixml.hpp>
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

} // namespace

bool TXMLNode::IsElement() const
{
    return pugi::xml_node(FNode).type() == pugi::node_element;
}

QString TXMLNode::NodeName() const
{
    const pugi::xml_node node(FNode);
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
    const pugi::xml_node node(FNode);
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
    for (pugi::xml_node child = pugi::xml_node(FNode).first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && name == child.name())
            return TXMLNode(FTree, child.internal_object());
    }
    return {};
}

int TXMLNode::ChildCount() const
{
    if (IsNull())
        return 0;
    return static_cast<int>(FTree->ChildrenOf(FNode).size());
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
    return TXMLNode(FTree, FTree->ChildrenOf(FNode)[static_cast<std::size_t>(Index)]);
}

std::vector<TXMLNode> TXMLNode::Elements() const
{
    std::vector<TXMLNode> elements;
    if (IsNull())
        return elements;
    for (pugi::xml_node_struct* child : FTree->ChildrenOf(FNode)) {
        if (pugi::xml_node(child).type() == pugi::node_element)
            elements.push_back(TXMLNode(FTree, child));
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
    return root ? TXMLNode(FTree.get(), root.internal_object()) : TXMLNode();
}
