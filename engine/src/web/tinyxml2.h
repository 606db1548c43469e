// The few tinyxml2 calls the particle property-list reader makes, over rapidxml (header-only), for
// the browser build: the WebAssembly toolchain has no tinyxml2 of its own, and Debian ships only
// its native library. The native builds use the real tinyxml2; this header is on the include path
// of the browser build alone.
#pragma once

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace tinyxml2 {

enum XMLError { XML_SUCCESS = 0, XML_ERROR_PARSING = 1 };

class XMLDocument;

class XMLElement {
public:
    XMLElement(XMLDocument& document, rapidxml::xml_node<>* node) : document_(document), node_(node) {}
    const char* Name() const { return node_->name(); }
    // The element's own text, null when it has none (as tinyxml2 answers).
    const char* GetText() const { return node_->value_size() > 0 ? node_->value() : nullptr; }
    const XMLElement* FirstChildElement(const char* name = nullptr) const;
    const XMLElement* NextSiblingElement() const;

private:
    XMLDocument& document_;
    rapidxml::xml_node<>* node_;
};

class XMLDocument {
public:
    XMLError Parse(const char* text, size_t length) {
        buffer_.assign(text, text + length);
        buffer_.push_back('\0'); // rapidxml reads up to the terminating zero
        errorLine_ = 0;
        try {
            document_.parse<rapidxml::parse_validate_closing_tags>(buffer_.data());
        } catch (const rapidxml::parse_error& error) {
            const char* start = buffer_.data();
            const char* where = error.where<char>();
            errorLine_ = 1 + int(std::count(start, where ? where : start, '\n'));
            document_.clear();
            return XML_ERROR_PARSING;
        }
        return XML_SUCCESS;
    }
    int ErrorLineNum() const { return errorLine_; }
    const XMLElement* RootElement() { return firstElement(document_.first_node()); }

    // The wrapper of the first element at or after `node` among its siblings.
    const XMLElement* firstElement(rapidxml::xml_node<>* node) {
        while (node && node->type() != rapidxml::node_element)
            node = node->next_sibling();
        if (!node) return nullptr;
        return &elements_.try_emplace(node, *this, node).first->second;
    }

private:
    std::vector<char> buffer_;
    rapidxml::xml_document<> document_;
    std::unordered_map<rapidxml::xml_node<>*, XMLElement> elements_;
    int errorLine_ = 0;
};

inline const XMLElement* XMLElement::FirstChildElement(const char* name) const {
    for (const XMLElement* child = document_.firstElement(node_->first_node()); child;
         child = child->NextSiblingElement())
        if (!name || std::strcmp(child->Name(), name) == 0) return child;
    return nullptr;
}

inline const XMLElement* XMLElement::NextSiblingElement() const {
    return document_.firstElement(node_->next_sibling());
}

} // namespace tinyxml2
