// On the include path of everything that links core: pugixml belongs to
// core, which links it privately and names none of its types in a header.
// Read documents through TXMLDocument instead.
#error "pugixml is core's own; the layers above use TXMLDocument"
