#include "Korvo/QDParser.h"

#include "Korvo/DocHandler.h"
#include "Korvo/Exception.h"
#include "Korvo/Params.h"
#include "Korvo/Reader.h"
#include "Korvo/RefPtr.h"

#include <string>
#include <vector>

namespace engine {

namespace {

enum Mode {
    TEXT = 1,
    ENTITY,
    OPEN_TAG,
    CLOSE_TAG,
    START_TAG,
    ATTRIBUTE_LVALUE,
    QUOTE,
    IN_TAG,
    ATTRIBUTE_EQUAL,
    ATTRIBUTE_RVALUE,
    DONE,
    SINGLE_TAG,
    COMMENT,
    DOCTYPE,
    PRE,
    CDATA
};

// No named or numeric entity comes close; longer names are refused rather
// than gathered without end.
const size_t kMaxEntityName = 32;

// ASCII white space only: bytes above 127 are always content.
bool isSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool endsWith(const std::string& s, const char* tail)
{
    const size_t n = std::char_traits<char>::length(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

[[noreturn]] void fail(const std::string& message)
{
    throw Exception(message);
}

char decodeEntity(const std::string& name)
{
    if (name == "lt")
        return '<';
    if (name == "gt")
        return '>';
    if (name == "amp")
        return '&';
    if (name == "quot")
        return '"';
    if (name == "apos")
        return '\'';
    if (!name.empty() && name[0] == '#') {
        // Read like atoi (blanks, a sign, then digits), kept modulo 256 so
        // that no length of digits can overflow.
        size_t i = 1;
        while (i < name.size() && isSpace(static_cast<unsigned char>(name[i])))
            ++i;
        bool negative = false;
        if (i < name.size() && (name[i] == '+' || name[i] == '-'))
            negative = name[i++] == '-';
        unsigned value = 0;
        for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
            value = (value * 10 + static_cast<unsigned>(name[i] - '0')) & 0xFF;
        if (negative)
            value = (256 - value) & 0xFF;
        return static_cast<char>(static_cast<unsigned char>(value));
    }
    fail("Unknown entity: &" + name + ";");
}

} // namespace

void QDParser::parse(DocHandler* handler, Reader* reader)
{
    int mode = PRE;
    std::vector<int> stack;
    std::string buffer;
    std::string entity;
    std::string tagName;
    std::string attributeName;
    int quote = 0;
    RefPtr<Params> attributes = new Params();
    int depth = 0;
    bool afterCarriageReturn = false;

    auto push = [&] { stack.push_back(mode); };
    auto pop = [&] {
        if (stack.empty()) {
            mode = PRE;
        } else {
            mode = stack.back();
            stack.pop_back();
        }
    };

    handler->startDocument();

    for (;;) {
        int c = reader->read();
        if (mode == DONE) {
            handler->endDocument();
            return;
        }
        if (c < 0)
            fail("missing end tag");

        // CR LF, CR and LF all arrive as one line feed.
        if (afterCarriageReturn && c == '\n') {
            afterCarriageReturn = false;
            continue;
        }
        if (c == '\r' && !afterCarriageReturn) {
            c = '\n';
            afterCarriageReturn = true;
        } else {
            afterCarriageReturn = false;
        }
        const char ch = static_cast<char>(c);

        switch (mode) {
        case PRE:
            if (c == '<') {
                mode = TEXT;
                push();
                mode = START_TAG;
            }
            break;

        case TEXT:
            if (c == '<') {
                push();
                mode = START_TAG;
                if (!buffer.empty()) {
                    handler->text(buffer);
                    buffer.clear();
                }
            } else if (c == '&') {
                push();
                mode = ENTITY;
                entity.clear();
            } else {
                buffer += ch;
            }
            break;

        case START_TAG:
            pop();
            if (c == '/') {
                push();
                mode = CLOSE_TAG;
            } else if (c == '?') {
                mode = DOCTYPE;
            } else {
                push();
                mode = OPEN_TAG;
                tagName.clear();
                attributes->clear();
                buffer += ch;
            }
            break;

        case OPEN_TAG:
            if (c == '>') {
                if (tagName.empty())
                    tagName = buffer;
                buffer.clear();
                ++depth;
                handler->startElement(tagName, *attributes);
                tagName.clear();
                attributes->clear();
                pop();
            } else if (c == '/') {
                mode = SINGLE_TAG;
            } else if (c == '-' && buffer == "!-") {
                mode = COMMENT;
            } else if (c == '[' && buffer == "![CDATA") {
                mode = CDATA;
                buffer.clear();
            } else if (c == 'E' && buffer == "!DOCTYP") {
                buffer.clear();
                mode = DOCTYPE;
            } else if (isSpace(c)) {
                tagName = buffer;
                buffer.clear();
                mode = IN_TAG;
            } else {
                buffer += ch;
            }
            break;

        case IN_TAG:
            if (c == '>') {
                pop();
                handler->startElement(tagName, *attributes);
                ++depth;
                tagName.clear();
                attributes->clear();
            } else if (c == '/') {
                mode = SINGLE_TAG;
            } else if (!isSpace(c)) {
                mode = ATTRIBUTE_LVALUE;
                buffer += ch;
            }
            break;

        case ATTRIBUTE_LVALUE:
            if (isSpace(c)) {
                attributeName = buffer;
                buffer.clear();
                mode = ATTRIBUTE_EQUAL;
            } else if (c == '=') {
                attributeName = buffer;
                buffer.clear();
                mode = ATTRIBUTE_RVALUE;
            } else {
                buffer += ch;
            }
            break;

        case ATTRIBUTE_EQUAL:
            if (c == '=')
                mode = ATTRIBUTE_RVALUE;
            else if (!isSpace(c))
                fail("Error in attribute\tprocessing.");
            break;

        case ATTRIBUTE_RVALUE:
            if (c == '"' || c == '\'') {
                quote = c;
                mode = QUOTE;
            } else if (!isSpace(c)) {
                fail("Error in attribute\tprocessing");
            }
            break;

        case QUOTE:
            if (c == quote) {
                attributes->set(attributeName, buffer);
                buffer.clear();
                mode = IN_TAG;
            } else if (c == '\t' || c == '\r' || c == '\n') {
                // A value written over several lines joins them with nothing between.
            } else if (c == '&') {
                push();
                mode = ENTITY;
                entity.clear();
            } else {
                buffer += ch;
            }
            break;

        case ENTITY:
            if (c == ';') {
                pop();
                buffer += decodeEntity(entity);
                entity.clear();
            } else if (entity.size() >= kMaxEntityName) {
                fail("Unknown entity: &" + entity + ";");
            } else {
                entity += ch;
            }
            break;

        case SINGLE_TAG:
            if (tagName.empty())
                tagName = buffer;
            if (c != '>')
                fail("Expected >\tfor\ttag: <" + tagName + "/>");
            handler->startElement(tagName, *attributes);
            handler->endElement(tagName);
            if (depth == 0) {
                handler->endDocument();
                return;
            }
            buffer.clear();
            attributes->clear();
            tagName.clear();
            pop();
            break;

        case CLOSE_TAG:
            if (c == '>') {
                pop();
                tagName = buffer;
                buffer.clear();
                if (--depth == 0)
                    mode = DONE;
                handler->endElement(tagName);
            } else {
                buffer += ch;
            }
            break;

        case COMMENT:
            if (c == '>' && endsWith(buffer, "--")) {
                buffer.clear();
                pop();
            } else {
                buffer += ch;
            }
            break;

        case CDATA:
            if (c == '>' && endsWith(buffer, "]]")) {
                buffer.resize(buffer.size() - 2);
                handler->text(buffer);
                buffer.clear();
                pop();
            } else {
                buffer += ch;
            }
            break;

        case DOCTYPE:
            if (c == '>') {
                pop();
                if (mode == TEXT)
                    mode = PRE;
            }
            break;
        }
    }
}

} // namespace engine
