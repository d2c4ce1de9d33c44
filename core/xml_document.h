#pragma once

#include <QString>
#include <memory>
#include <vector>

class TXMLTree;
struct TXMLNodeData;   // a node of the parsed tree, known only to xml_document.cpp

// A node of a parsed TXMLDocument, read by the rules every document of the
// station is read with. A handle only: it owns nothing and stays valid while
// its document stays active with the same text (SetXML and SetActive(false)
// invalidate every handle taken from it). A default-constructed or missing
// node is the null node: it has no name, no children and reads as empty text.
//
// Used on one thread at a time, like its document (the user-interface thread).
class TXMLNode {
public:
    TXMLNode() = default;

    bool IsNull() const { return FNode == nullptr; }
    bool IsElement() const;

    // The element's name; other nodes carry the names a DOM gives them
    // ("#text", "#cdata-section", "#comment", a processing instruction's
    // target, "#document"), which match no element name. Empty when null.
    QString NodeName() const;

    // An element without child nodes reads as the empty text; an element whose
    // only child node is a text or CDATA node reads as that node's value,
    // exactly as parsed (no trimming). Anything else (a child element, a
    // comment, several child nodes) raises EAppError naming the element.
    // A text, CDATA, comment or processing-instruction node reads as its own
    // value; the null node as the empty text.
    QString Text() const;

    // The first child element whose name equals Name exactly, letter case
    // included; the null node when there is none. Never raises.
    TXMLNode ChildNode(const QString& Name) const;

    // Every child node counts, of every kind: elements, text (whitespace-only
    // text too), CDATA, comments and processing instructions, in document
    // order. The first call on a node lists its children once, so a visit by
    // position costs one step per child. Child raises EAppError for a
    // position outside 0 to ChildCount() - 1.
    int ChildCount() const;
    TXMLNode Child(int Index) const;

    // The child elements, in document order: what every walk over entries,
    // adverts, INFO paragraphs, days, shows and update lines visits. Text
    // between them (indentation too), CDATA, comments and processing
    // instructions are never entries, though a processing instruction's
    // target can look like an entry's name. Taken once per call, so a walk
    // sees the count the document had when it began.
    std::vector<TXMLNode> Elements() const;

private:
    friend class TXMLDocument;
    TXMLNode(TXMLTree* Tree, TXMLNodeData* Node) : FTree(Tree), FNode(Node) {}

    TXMLTree* FTree = nullptr;
    TXMLNodeData* FNode = nullptr;
};

// An XML document that takes its text first and parses it on activation, the
// way the player loads each downloaded document: SetXML(body), then
// SetActive(true). The text is parsed as the Unicode text it already is; an
// encoding named in the XML declaration is not applied again.
//
// Every node the parser sees is kept (whitespace-only text, CDATA, comments,
// processing instructions, the declaration), so that reading by position and
// the single-text rule see the document as written. The predefined entities
// and character references are decoded; entities declared in a DOCTYPE are
// never expanded (a reference to one stays in the text as written).
class TXMLDocument {
public:
    TXMLDocument();
    ~TXMLDocument();
    TXMLDocument(const TXMLDocument&) = delete;
    TXMLDocument& operator=(const TXMLDocument&) = delete;

    // Takes a new text and drops the document parsed from the previous one.
    void SetXML(const QString& Text);
    const QString& XML() const { return FXML; }

    // Activation parses the text; an empty text gives an empty document, any
    // other text that is not one well-formed document raises EAppError with
    // the parser's message, line and column, and leaves the document
    // inactive. Activating an active document does nothing. Deactivation
    // drops the document and keeps the text.
    void SetActive(bool Value);
    bool Active() const { return FTree != nullptr; }

    // No document, or a document without any node.
    bool IsEmpty() const;

    // The root element; the null node when there is no document.
    TXMLNode DocumentElement() const;

private:
    QString FXML;
    std::unique_ptr<TXMLTree> FTree; // set while active
};
