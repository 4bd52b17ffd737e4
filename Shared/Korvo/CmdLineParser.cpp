#include "Korvo/CmdLineParser.h"

#include <cctype>

namespace engine {

namespace {

const char* const kBlanks = " \t";

} // namespace

CmdLineParser::CmdLineParser(const char* line)
    : m_caseSensitive(false)
{
    if (line)
        parse(line);
}

CmdLineParser::~CmdLineParser() = default;

std::string CmdLineParser::normalize(std::string name) const
{
    if (!m_caseSensitive) {
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

void CmdLineParser::store(const std::string& name, const std::string& value)
{
    if (name.empty())
        return;
    // An option given twice keeps its first value.
    m_options.emplace(normalize(name), value);
}

bool CmdLineParser::parse(const char* line)
{
    if (!line)
        return false;
    m_commandLine = line;
    m_options.clear();

    const std::string& s = m_commandLine;
    const size_t n = s.size();
    size_t pos = 0;
    while (pos < n) {
        const size_t dash = s.find_first_of("-/", pos);
        if (dash == std::string::npos || dash + 1 >= n)
            break;
        const size_t nameStart = dash + 1;
        const size_t stop = s.find_first_of(" \t:", nameStart);
        if (stop == std::string::npos) {
            store(s.substr(nameStart), std::string());
            break;
        }
        const std::string name = s.substr(nameStart, stop - nameStart);
        if (s[stop] != ':' || stop + 1 >= n) {
            store(name, std::string());
            pos = stop + 1;
            continue;
        }

        size_t valueStart = stop + 1;
        size_t valueEnd;
        if (s[valueStart] == '"') {
            ++valueStart;
            valueEnd = s.find('"', valueStart);
        } else {
            valueEnd = s.find_first_of(kBlanks, valueStart);
        }
        if (valueEnd == std::string::npos) {
            store(name, s.substr(valueStart));
            break;
        }
        store(name, s.substr(valueStart, valueEnd - valueStart));
        // Scanning goes on after the value, so a dash or slash inside it
        // starts no option.
        pos = valueEnd + 1;
    }
    return false;
}

CmdLineParser::Position CmdLineParser::find(const char* name) const
{
    if (!name)
        return m_options.end();
    return m_options.find(normalize(name));
}

bool CmdLineParser::hasOption(const char* name) const
{
    return find(name) != m_options.end();
}

bool CmdLineParser::hasOptionValue(const char* name) const
{
    const Position it = find(name);
    return it != m_options.end() && !it->second.empty();
}

const char* CmdLineParser::getOptionValue(const char* name) const
{
    const Position it = find(name);
    return it != m_options.end() ? it->second.c_str() : nullptr;
}

bool CmdLineParser::getOption(const char* name, std::string& value) const
{
    const Position it = find(name);
    if (it == m_options.end())
        return false;
    value = it->second;
    return true;
}

CmdLineParser::Position CmdLineParser::next(Position& position, std::string& key, std::string& value) const
{
    if (position == m_options.end()) {
        key.clear();
        return m_options.end();
    }
    key = position->first;
    value = position->second;
    ++position;
    return position;
}

} // namespace engine
