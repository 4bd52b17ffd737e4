#pragma once

#include <map>
#include <string>

namespace engine {

// Splits a command line into options written "-name", "/name", "-name:value"
// or -name:"value with blanks". Names are case-insensitive.
class CmdLineParser {
public:
    using OptionMap = std::map<std::string, std::string>;
    using Position = OptionMap::const_iterator;

    explicit CmdLineParser(const char* line);
    virtual ~CmdLineParser();

    // Replaces all options with those of the line; a null line changes
    // nothing. The answer is always false.
    bool parse(const char* line);

    Position find(const char* name) const;
    bool hasOption(const char* name) const;
    bool hasOptionValue(const char* name) const;
    // The value's text, or null when the option is absent.
    const char* getOptionValue(const char* name) const;
    bool getOption(const char* name, std::string& value) const;

    // Walks the options in name order, starting from begin(): copies the
    // entry at the position and answers the next one; at the end it empties
    // key and answers end().
    Position next(Position& position, std::string& key, std::string& value) const;
    Position begin() const { return m_options.begin(); }
    Position end() const { return m_options.end(); }

private:
    std::string normalize(std::string name) const;
    void store(const std::string& name, const std::string& value);

    std::string m_commandLine;
    OptionMap m_options;
    bool m_caseSensitive;
};

} // namespace engine
