// The XML parser over hostile text, read in blocks from a byte stream as the
// engine does, with a handler that records every callback.
#include "Korvo/QDParser.h"
#include "Korvo/AbstractDocHandler.h"
#include "Korvo/Exception.h"
#include "Korvo/InputStreamReader.h"
#include "Korvo/Params.h"
#include "Korvo/RefPtr.h"
#include "support/MemoryInputStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class RecordingHandler : public engine::AbstractDocHandler {
public:
    void startDocument() override { ++openDocuments; }
    void endDocument() override { --openDocuments; }
    void startElement(const std::string& tag, engine::Params& attributes) override
    {
        std::string line = "<" + tag;
        for (const auto& entry : attributes)
            line += " " + entry.first + "=" + entry.second;
        log.push_back(line);
    }
    void endElement(const std::string& tag) override { log.push_back("</" + tag); }
    void text(const std::string& text) override { log.push_back("[" + text); }

    std::vector<std::string> log;
    int openDocuments = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RefPtr<RecordingHandler> handler = new RecordingHandler;
    // Odd-sized partial reads, as a socket or an archive entry may deliver.
    RefPtr<engine::InputStreamReader> reader = new engine::InputStreamReader(
        new testsupport::MemoryInputStream(std::string(reinterpret_cast<const char*>(data), size), 7));
    try {
        engine::QDParser::parse(handler, reader);
        // A parse that returns has ended the document it started.
        if (handler->openDocuments != 0)
            std::abort();
    } catch (const engine::Exception&) {
    }
    reader->close();
    return 0;
}
