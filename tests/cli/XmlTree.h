/*
 * Turns XML text into a tree of elements that a test can walk by child name and attribute. Expat
 * calls the handlers while it parses; they share one State, whose stack of open elements decides
 * where each new element and piece of text goes. The root owns the whole tree through its
 * children, so pointers handed out by the lookups last only as long as the root does.
 */
#pragma once
// Reads an XML document back with expat, for the tests of the CLI's reports.
#include <expat.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zok::test {

struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;
    std::vector<std::unique_ptr<XmlElement>> children;

    // Looks at direct children only, in document order.
    std::vector<const XmlElement*> all(const std::string& childName) const {
        std::vector<const XmlElement*> out;
        for (const auto& c : children)
            if (c->name == childName) out.push_back(c.get());
        return out;
    }
    // A missing attribute reads as "(none)", which keeps it apart from one that is present but
    // empty.
    std::string attribute(const std::string& key) const {
        const auto it = attributes.find(key);
        return it == attributes.end() ? "(none)" : it->second;
    }
};

// Null when the document is not well-formed; `error` tells why.
inline std::unique_ptr<XmlElement> parseXml(const std::string& text, std::string* error = nullptr) {
    struct State {
        std::unique_ptr<XmlElement> root;
        // The path from the root to the innermost open element. The elements live on the heap, so
        // these pointers stay valid when a children vector grows.
        std::vector<XmlElement*> open;
    } state;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            auto* s = static_cast<State*>(data);
            auto element = std::make_unique<XmlElement>();
            element->name = name;
            for (int i = 0; attributes[i]; i += 2)
                element->attributes[attributes[i]] = attributes[i + 1];
            // Taken before the move below empties `element`.
            XmlElement* raw = element.get();
            if (s->open.empty())
                s->root = std::move(element);
            else
                s->open.back()->children.push_back(std::move(element));
            s->open.push_back(raw);
        },
        [](void* data, const XML_Char*) { static_cast<State*>(data)->open.pop_back(); });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* s, int len) {
        auto* st = static_cast<State*>(data);
        // Expat may deliver one run of text in several calls, so the pieces are appended.
        if (!st->open.empty()) st->open.back()->text.append(s, static_cast<std::size_t>(len));
    });
    const bool ok =
        XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
    if (!ok && error) *error = XML_ErrorString(XML_GetErrorCode(parser));
    XML_ParserFree(parser);
    return ok ? std::move(state.root) : nullptr;
}

} // namespace zok::test
