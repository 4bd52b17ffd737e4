#pragma once

#include "KorvoShared/BaseDocHandler.h"

#include "Korvo/Object.h"
#include "Korvo/RefPtr.h"

#include <map>
#include <string>

// Display texts by key, read from a string-table file of "string" elements
// ("name", "string"). The first text of a key wins. Texts are kept as
// written: those the code fills in go through formatText, never printf.
class StringTable : public engine::Object {
public:
    static const char* const MISSING_TEXT;

    // Reads the "string" elements of one file into its table; lives only
    // during StringTable::load.
    class StringTableDocHandler : public BaseDocHandler {
    public:
        explicit StringTableDocHandler(StringTable* table)
            : m_table(table)
        {
        }
        void startElement(const std::string& tag, engine::Params& attributes) override;

    private:
        StringTable* m_table; // the table being loaded; it outlives the parse
    };

    StringTable();
    ~StringTable() override;

    StringTable(const StringTable&) = delete;
    StringTable& operator=(const StringTable&) = delete;

    // Replaces every text (and drops the parent) with the file's. A file that
    // does not parse is reported on the error output with the file and the
    // reason and thrown as engine::Exception("Error parsing string table\n");
    // the table is then empty.
    void load(const std::string& path);
    virtual void clear();
    void setParent(StringTable* parent);
    // Keeps the first text of a key.
    virtual void setString(const std::string& key, const std::string& text);
    // The text of the key, else the parent's, else MISSING_TEXT.
    std::string getString(const std::string& key) const;

private:
    std::map<std::string, std::string> m_strings;
    RefPtr<StringTable> m_parent;
};
