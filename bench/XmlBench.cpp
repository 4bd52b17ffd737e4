// Parsing a 200 KB layout-style document read from the archive with
// QDParser, against expat on the same bytes in memory. Both handlers do the
// same small amount of work per callback.
#include "ArchiveWriter.h"
#include "ToolEngine.h"

#include "Korvo/AbstractDocHandler.h"
#include "Korvo/ArchiveInputStream.h"
#include "Korvo/ArchiveLoader.h"
#include "Korvo/InputStreamReader.h"
#include "Korvo/Params.h"
#include "Korvo/QDParser.h"
#include "Korvo/RefPtr.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string makeDocument()
{
    std::string doc = "<?xml version=\"1.0\"?>\n<screen name=\"bench\" default=\"ok\" cancel=\"back\">\n";
    for (int i = 0; doc.size() < 200 * 1024; ++i) {
        doc += "  <group pos=\"(" + std::to_string(i % 640) + ", " + std::to_string(i % 480) + ")\">\n";
        doc += "    <button name=\"b" + std::to_string(i) +
            "\" image=\"res/images/button.png\" action=\"go&amp;play\" pos=\"(10,20)\" sound=\"click\"/>\n";
        doc += "    <text font=\"res/fonts/big.xml\" align=\"center\">Level " + std::to_string(i) +
            " &lt;new&gt;</text>\n";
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
        writer.addEntry("res/screenLayouts/bench.xml", document.data(), document.size());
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

void BM_QDParserFromArchive(benchmark::State& state)
{
    Fixture& f = fixture();
    RefPtr<CountingHandler> handler = new CountingHandler;
    for (auto _ : state) {
        RefPtr<engine::InputStream> stream = f.loader->getInputStream("res/screenLayouts/bench.xml");
        RefPtr<engine::InputStreamReader> reader = new engine::InputStreamReader(stream);
        engine::QDParser::parse(handler, reader);
        reader->close();
        benchmark::DoNotOptimize(handler->counts.elements);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.document.size()));
}
BENCHMARK(BM_QDParserFromArchive);

void XMLCALL expatStart(void* data, const XML_Char*, const XML_Char** attributes)
{
    auto* counts = static_cast<Counts*>(data);
    ++counts->elements;
    for (int i = 0; attributes[i]; i += 2)
        counts->attributes += attributes[i + 1][0] != 0;
}

void XMLCALL expatEnd(void*, const XML_Char*) {}

void XMLCALL expatText(void* data, const XML_Char*, int length)
{
    static_cast<Counts*>(data)->textBytes += size_t(length);
}

void BM_ExpatInMemory(benchmark::State& state)
{
    Fixture& f = fixture();
    Counts counts;
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, &counts);
        XML_SetElementHandler(parser, expatStart, expatEnd);
        XML_SetCharacterDataHandler(parser, expatText);
        XML_Parse(parser, f.document.data(), int(f.document.size()), 1);
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(counts.elements);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.document.size()));
}
BENCHMARK(BM_ExpatInMemory);

} // namespace

BENCHMARK_MAIN();
