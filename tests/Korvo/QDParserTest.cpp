#include "Korvo/QDParser.h"
#include "Korvo/AbstractDocHandler.h"
#include "Korvo/Exception.h"
#include "Korvo/Params.h"
#include "Korvo/Reader.h"
#include "Korvo/RefPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Characters from a string; counts how far the parser read.
class StringReader : public engine::Reader {
public:
    explicit StringReader(std::string text)
        : m_text(std::move(text))
    {
    }
    bool close() override
    {
        m_closed = true;
        return true;
    }
    int read() override
    {
        if (m_pos >= m_text.size())
            return -1;
        return static_cast<unsigned char>(m_text[m_pos++]);
    }
    int read(char* buffer, int offset, int count) override
    {
        int n = 0;
        while (n < count && m_pos < m_text.size())
            buffer[offset + n++] = m_text[m_pos++];
        return n;
    }
    size_t m_pos = 0;
    bool m_closed = false;

private:
    std::string m_text;
};

// Logs every callback as one line: "<a x=1 y=2>", "</a>", "[text]", "start", "end".
class RecordingHandler : public engine::AbstractDocHandler {
public:
    void startDocument() override { log.push_back("start"); }
    void endDocument() override { log.push_back("end"); }
    void startElement(const std::string& tag, engine::Params& attributes) override
    {
        std::string line = "<" + tag;
        for (const auto& entry : attributes)
            line += " " + entry.first + "=" + entry.second;
        log.push_back(line + ">");
    }
    void endElement(const std::string& tag) override { log.push_back("</" + tag + ">"); }
    void text(const std::string& text) override { log.push_back("[" + text + "]"); }
    std::vector<std::string> log;
};

std::vector<std::string> parse(const std::string& document)
{
    RefPtr<RecordingHandler> handler = new RecordingHandler;
    RefPtr<StringReader> reader = new StringReader(document);
    engine::QDParser::parse(handler, reader);
    EXPECT_FALSE(reader->m_closed);
    return handler->log;
}

using Log = std::vector<std::string>;

struct DocumentCase {
    const char* document;
    Log expected;
};

class ParserDocuments : public ::testing::TestWithParam<DocumentCase> { };

TEST_P(ParserDocuments, ReportsCallbacksInOrder)
{
    EXPECT_EQ(parse(GetParam().document), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Documents, ParserDocuments,
    ::testing::Values(DocumentCase { "<a x='1' y = \"2\"/>", { "start", "<a x=1 y=2>", "</a>", "end" } },
        DocumentCase {
            "<?xml version='1.0'?>\n<a>hi &amp; bye</a>\n", { "start", "<a>", "[hi & bye]", "</a>", "end" } },
        DocumentCase { "<!DOCTYPE a SYSTEM 'a.dtd'>\n<a></a>", { "start", "<a>", "</a>", "end" } },
        DocumentCase {
            "<a>\n  <b/>\n</a>", { "start", "<a>", "[\n  ]", "<b>", "</b>", "[\n]", "</a>", "end" } },
        DocumentCase { "<a><![CDATA[x<y]]></a>", { "start", "<a>", "[x<y]", "</a>", "end" } },
        DocumentCase { "<a><![CDATA[]]></a>", { "start", "<a>", "[]", "</a>", "end" } },
        DocumentCase { "<a>&#65;&lt;&gt;&quot;&apos;</a>", { "start", "<a>", "[A<>\"']", "</a>", "end" } },
        DocumentCase { "<a>&#321;</a>", { "start", "<a>", "[A]", "</a>", "end" } },
        DocumentCase { "<a v='x &amp; y'/>", { "start", "<a v=x & y>", "</a>", "end" } },
        DocumentCase { "<a>x</b>", { "start", "<a>", "[x]", "</b>", "end" } },
        DocumentCase { "<a v='ab\ncd'/>", { "start", "<a v=abcd>", "</a>", "end" } },
        DocumentCase { "<a v='1' v='2'/>", { "start", "<a v=2>", "</a>", "end" } },
        DocumentCase { "<a>x\r\ny\rz\r\rw</a>", { "start", "<a>", "[x\ny\nz\n\rw]", "</a>", "end" } },
        DocumentCase { "<a><!-- c > d -- --></a>", { "start", "<a>", "</a>", "end" } },
        DocumentCase { "<!-- lead -->\n<a/>", { "start", "[\n]", "<a>", "</a>", "end" } },
        DocumentCase { "<a>\xC3\xA9\xA0</a>", { "start", "<a>", "[\xC3\xA9\xA0]", "</a>", "end" } }));

struct FailureCase {
    const char* document;
    const char* message;
};

class ParserFailures : public ::testing::TestWithParam<FailureCase> { };

TEST_P(ParserFailures, ThrowsByValueWithExactMessage)
{
    try {
        parse(GetParam().document);
        FAIL() << "no exception for " << GetParam().document;
    } catch (const engine::Exception& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, ParserFailures,
    ::testing::Values(FailureCase { "", "missing end tag" }, FailureCase { "<a><b></a>", "missing end tag" },
        FailureCase { "<a>", "missing end tag" }, FailureCase { "<a>&foo;</a>", "Unknown entity: &foo;" },
        FailureCase { "<a x=1/>", "Error in attribute\tprocessing" },
        FailureCase { "<a x 1/>", "Error in attribute\tprocessing." },
        FailureCase { "<a/ >", "Expected >\tfor\ttag: <a/>" },
        FailureCase { "<a x='1'/ >", "Expected >\tfor\ttag: <a/>" },
        FailureCase { "<a>&aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa</a>",
            "Unknown entity: &aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa;" }));

TEST(QDParser, ReadsOnlyOneCharacterAfterTheRoot)
{
    RefPtr<RecordingHandler> handler = new RecordingHandler;
    RefPtr<StringReader> reader = new StringReader("<a></a>xyz");
    engine::QDParser::parse(handler, reader);
    EXPECT_EQ(reader->m_pos, 8u);
    EXPECT_EQ(handler->log.back(), "end");
}

TEST(QDParser, HashEntityWithManyDigitsWrapsInsteadOfOverflowing)
{
    // 10^20 - 1 is 255 modulo 256.
    EXPECT_EQ(parse("<a>&#99999999999999999999;</a>")[2], "[\xFF]");
}

// Callback exceptions pass through unchanged and the parser holds nothing.
class ThrowingHandler : public engine::AbstractDocHandler {
public:
    void startElement(const std::string&, engine::Params&) override { throw engine::Exception("stop"); }
};

TEST(QDParser, HandlerExceptionsPassThrough)
{
    RefPtr<ThrowingHandler> handler = new ThrowingHandler;
    RefPtr<StringReader> reader = new StringReader("<a/>");
    try {
        engine::QDParser::parse(handler, reader);
        FAIL();
    } catch (const engine::Exception& e) {
        EXPECT_STREQ(e.what(), "stop");
    }
    EXPECT_EQ(handler->getRefCount(), 1);
}

TEST(AbstractDocHandler, StaticGettersReadWithDefaults)
{
    RefPtr<engine::Params> p = new engine::Params;
    p->set("s", "text");
    p->set("b", "true");
    p->set("v", "(1, 2)");
    p->set("c", "1,0,0");
    EXPECT_EQ(engine::AbstractDocHandler::getString(*p, "s", "d"), "text");
    EXPECT_EQ(engine::AbstractDocHandler::getString(*p, "none", "d"), "d");
    EXPECT_TRUE(engine::AbstractDocHandler::getBool(*p, "b", false));
    EXPECT_EQ(engine::AbstractDocHandler::getVector2f(*p, "v", engine::Vector2<float>(0, 0)),
        engine::Vector2<float>(1, 2));
    EXPECT_EQ(engine::AbstractDocHandler::getColor(*p, "c", engine::Color(0, 0, 0, 0.5f)).alpha, 1.0f);
}

} // namespace
