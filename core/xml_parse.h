#pragma once

#include <QString>
#include <pugixml.hpp>

// Parses Text into Document (which must be empty) as one well-formed XML
// document, keeping every node the parser sees. An empty text leaves the
// document empty. Raises EAppError "XML parse error at line L, column C: ..."
// for anything else that is not a document.
//
// pugixml alone is lenient at the top level (it takes several root elements,
// or drops text after the root), so the text is parsed as a fragment and the
// top level is checked here; the whitespace between top-level nodes is then
// removed, as no reader looks at it.
void ParseXMLText(const QString& Text, pugi::xml_document& Document);
