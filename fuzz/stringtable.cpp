// A string-table file from a hostile source: read, then its texts looked up
// and filled in as the screens do.
#include "io/StringTable.h"
#include "FuzzEngine.h"
#include "Korvo/Exception.h"
#include "Korvo/RefPtr.h"
#include "io/TextFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzEngine engine;
    engine.putFile("res/menuAssets/menuStrings.xml", std::string(reinterpret_cast<const char*>(data), size));
    RefPtr<StringTable> parent = new StringTable;
    parent->setString("fallback", "from the parent %d");
    RefPtr<StringTable> table = new StringTable;
    try {
        table->load("res/menuAssets/menuStrings.xml");
    } catch (const engine::Exception&) {
    }
    table->setParent(parent);
    for (const char* key :
        { "", "a", "versionFormat", "hudLevelTextFormat", "hudBonusTextFormat", "fallback" }) {
        const std::string text = table->getString(key);
        formatText(text, 12345);
        formatText(text, std::string("%s%d%n"));
    }
    return 0;
}
