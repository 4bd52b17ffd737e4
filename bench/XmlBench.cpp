// Parsing a 200 KB layout-style document with QDParser against expat, like
// for like: both from memory, and both reading the entry from the archive
// (expat in the stream's pieces). Both handlers do the same small amount of
// work per callback.
#include "ArchiveWriter.h"
#include "ToolEngine.h"

#include "Korvo/AbstractDocHandler.h"
#include "Korvo/ArchiveInputStream.h"
#include "Korvo/ArchiveLoader.h"
#include "Korvo/InputStream.h"
#include "Korvo/InputStreamReader.h"
#include "Korvo/Params.h"
#include "Korvo/QDParser.h"
#include "Korvo/RefPtr.h"

#include "Compare.h"

#include <expat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const char* const kEntry = "res/screenLayouts/bench.xml";

std::string makeDocument()
{
    std::string doc = "<?xml version=\"1.0\"?>\n<screen name=\"bench\" default=\"ok\" cancel=\"back\">\n";
    for (int i = 0; doc.size() < 200 * 1024; ++i) {
        doc += "  <group pos=\"(" + std::to_string(i % 640) + ", " + std::to_string(i % 480) + ")\">\n";
        doc += "    <button name=\"b" + std::to_string(i)
            + "\" image=\"res/images/button.png\" action=\"go&amp;play\" pos=\"(10,20)\" sound=\"click\"/>\n";
        doc += "    <text font=\"res/fonts/big.xml\" align=\"center\">Level " + std::to_string(i)
            + " &lt;new&gt;</text>\n";
        doc += "    <!-- spacer -->\n  </group>\n";
    }
    doc += "</screen>\n";
    return doc;
}

struct Fixture {
    std::string document = makeDocument();
    std::string archive;
    RefPtr<engine::ArchiveLoader> loader;

    Fixture()
    {
        archive = (std::filesystem::temp_directory_path() / ("xmlbench-" + std::to_string(getpid()) + ".rzq"))
                      .string();
        rzqpack::ArchiveWriter writer(archive);
        writer.addEntry(kEntry, document.data(), document.size());
        writer.commit();
        loader = new engine::ArchiveLoader;
        loader->openArchive(archive);
    }
    ~Fixture() { std::remove(archive.c_str()); }
};

Fixture& fixture()
{
    static rzqpack::ToolEngine engine;
    static Fixture f;
    return f;
}

struct Counts {
    size_t elements = 0;
    size_t attributes = 0;
    size_t textBytes = 0;
};

class CountingHandler : public engine::AbstractDocHandler {
public:
    void startElement(const std::string&, engine::Params& attributes) override
    {
        ++counts.elements;
        for (const auto& entry : attributes)
            counts.attributes += entry.second.size() > 0;
    }
    void text(const std::string& text) override { counts.textBytes += text.size(); }
    Counts counts;
};

// An input stream over bytes in memory.
class MemoryStream : public engine::InputStream {
public:
    explicit MemoryStream(const std::string& bytes)
        : m_bytes(bytes)
    {
    }
    int read(void* buffer, int count) override
    {
        const size_t n = std::min(m_bytes.size() - m_at, static_cast<size_t>(std::max(count, 0)));
        std::memcpy(buffer, m_bytes.data() + m_at, n);
        m_at += n;
        return static_cast<int>(n);
    }
    bool close() override { return true; }

private:
    const std::string& m_bytes;
    size_t m_at = 0;
};

size_t parseOurs(engine::InputStream* stream)
{
    static RefPtr<CountingHandler> handler = new CountingHandler;
    RefPtr<engine::InputStream> keep = stream;
    RefPtr<engine::InputStreamReader> reader = new engine::InputStreamReader(stream);
    engine::QDParser::parse(handler, reader);
    reader->close();
    return handler->counts.elements;
}

void XMLCALL expatStart(void* data, const XML_Char*, const XML_Char** attributes)
{
    auto* counts = static_cast<Counts*>(data);
    ++counts->elements;
    for (int i = 0; attributes[i]; i += 2)
        counts->attributes += attributes[i + 1][0] != 0;
}

void XMLCALL expatEnd(void*, const XML_Char*)
{
}

void XMLCALL expatText(void* data, const XML_Char*, int length)
{
    static_cast<Counts*>(data)->textBytes += size_t(length);
}

// Expat over the whole document at once, or over a stream in its pieces.
size_t parseExpat(const std::string* document, engine::InputStream* stream)
{
    static Counts counts;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &counts);
    XML_SetElementHandler(parser, expatStart, expatEnd);
    XML_SetCharacterDataHandler(parser, expatText);
    if (document) {
        XML_Parse(parser, document->data(), int(document->size()), 1);
    } else {
        RefPtr<engine::InputStream> keep = stream;
        char piece[4096];
        for (int n; (n = stream->read(piece, sizeof piece)) > 0;)
            XML_Parse(parser, piece, n, 0);
        XML_Parse(parser, piece, 0, 1);
        stream->close();
    }
    XML_ParserFree(parser);
    return counts.elements;
}

} // namespace

int main(int argc, char** argv)
{
    bench::Options options;
    if (!bench::parseOptions(argc, argv, options))
        return 2;
    Fixture& f = fixture();
    std::vector<bench::Comparison> cs;

    bench::Comparison memory;
    memory.name = "200 KB layout, from memory";
    memory.theirsName = "expat";
    memory.items = static_cast<double>(f.document.size());
    memory.unit = "B";
    memory.ours = [&f] { bench::keep(parseOurs(new MemoryStream(f.document))); };
    memory.theirs = [&f] { bench::keep(parseExpat(&f.document, nullptr)); };
    cs.push_back(memory);

    bench::Comparison archive = memory;
    archive.name = "200 KB layout, from the archive";
    archive.ours = [&f] { bench::keep(parseOurs(f.loader->getInputStream(kEntry))); };
    archive.theirs = [&f] { bench::keep(parseExpat(nullptr, f.loader->getInputStream(kEntry))); };
    cs.push_back(archive);

    bench::run(cs, options);
    return 0;
}
