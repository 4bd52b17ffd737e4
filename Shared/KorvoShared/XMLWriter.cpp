#include "KorvoShared/XMLWriter.h"

#include "Korvo/NumberText.h"
#include "Korvo/StringUtil.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The entity for the characters that could end a value or start markup;
// null for every other character.
const char* entityFor(char c)
{
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    default:
        return nullptr;
    }
}

void appendEscaped(std::string& out, const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if (const char* entity = entityFor(text[i]))
            out += entity;
        else
            out += text[i];
    }
}

// Seconds truncated toward zero; NaN and values beyond int are pinned
// instead of being converted with undefined behaviour.
int wholeSeconds(float seconds)
{
    if (std::isnan(seconds))
        return 0;
    if (seconds >= 2147483647.0f)
        return std::numeric_limits<int>::max();
    if (seconds <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(seconds);
}

} // namespace

XMLWriter::XMLWriter(const std::string& path)
    : engine::FileWriter((path + ".tmp").c_str())
    , m_path(path)
    , m_tempPath(path + ".tmp")
    , m_startTagOpen(false)
    , m_depth(0)
    , m_finished(false)
{
}

XMLWriter::~XMLWriter()
{
    if (!m_finished)
        discard();
}

void XMLWriter::discard()
{
    engine::FileWriter::close();
    std::remove(m_tempPath.c_str());
    m_finished = true;
}

bool XMLWriter::close()
{
    if (m_finished)
        return false;
    // An unbalanced document would not parse back; never put it in place.
    if (!m_openTagStack.empty()) {
        discard();
        return false;
    }
    m_finished = true;
    if (!engine::FileWriter::close() || std::rename(m_tempPath.c_str(), m_path.c_str()) != 0) {
        std::remove(m_tempPath.c_str());
        return false;
    }
    return true;
}

int XMLWriter::write(const void* buffer, int count)
{
    finishStartTag();
    if (count <= 0)
        return 0;
    std::string escaped;
    appendEscaped(escaped, static_cast<const char*>(buffer), static_cast<size_t>(count));
    const int size = static_cast<int>(escaped.size());
    return engine::FileWriter::write(escaped.data(), size) == size ? count : 0;
}

void XMLWriter::openTag(const std::string& name)
{
    finishStartTag();
    m_openTagStack.push_back(name);
    writeIndent();
    writeRaw("<" + name + " ");
    m_startTagOpen = true;
}

void XMLWriter::closeTag()
{
    if (m_openTagStack.empty())
        return;
    if (m_startTagOpen) {
        writeRaw("/>\n");
        m_startTagOpen = false;
    } else {
        --m_depth;
        writeIndent();
        writeRaw("</" + m_openTagStack.back() + ">\n");
    }
    m_openTagStack.pop_back();
}

void XMLWriter::writeStringAttr(const std::string& name, const std::string& value)
{
    writeAttr(name, value);
}

void XMLWriter::writeIntAttr(const std::string& name, int32_t value)
{
    std::string text;
    engine::stringPrintf(text, "%d", value);
    writeAttr(name, text);
}

void XMLWriter::writeFloatAttr(const std::string& name, float value)
{
    // "%f" digits in the "C" locale whatever the process locale.
    std::string text;
    engine::appendFixed(text, value, 6);
    writeAttr(name, text);
}

void XMLWriter::writeBoolAttr(const std::string& name, bool value)
{
    writeAttr(name, value ? "true" : "false");
}

void XMLWriter::writeIntPairAttr(const std::string& name, const engine::Vector2<int>& value)
{
    std::string text;
    engine::stringPrintf(text, "%d,%d", value.x, value.y);
    writeAttr(name, text);
}

void XMLWriter::writeFloatPairAttr(const std::string& name, const engine::Vector2<float>& value)
{
    std::string text;
    engine::appendFixed(text, value.x, 6);
    text += ',';
    engine::appendFixed(text, value.y, 6);
    writeAttr(name, text);
}

void XMLWriter::writeCharAttr(const std::string& name, char value)
{
    writeAttr(name, std::string(1, value));
}

void XMLWriter::writeIntPointAttr(const std::string& name, const engine::Vector2<int>& value)
{
    std::string text;
    engine::stringPrintf(text, "(%d,%d)", value.x, value.y);
    writeAttr(name, text);
}

void XMLWriter::writeFloatPointAttr(const std::string& name, const engine::Vector2<float>& value)
{
    std::string text = "(";
    engine::appendFixed(text, value.x, 6);
    text += ',';
    engine::appendFixed(text, value.y, 6);
    text += ')';
    writeAttr(name, text);
}

void XMLWriter::writeTimeAttr(const std::string& name, float seconds)
{
    const int t = wholeSeconds(seconds);
    std::string text;
    engine::stringPrintf(text, "%d:%d", t / 60, t % 60);
    writeAttr(name, text);
}

void XMLWriter::finishStartTag()
{
    if (!m_startTagOpen)
        return;
    writeRaw(">\n");
    ++m_depth;
    m_startTagOpen = false;
}

void XMLWriter::writeIndent()
{
    if (m_depth > 0)
        writeRaw(std::string(static_cast<size_t>(m_depth), '\t'));
}

void XMLWriter::writeRaw(const std::string& bytes)
{
    // A short write is remembered by the file writer and reported by close.
    engine::FileWriter::write(bytes.data(), static_cast<int>(bytes.size()));
}

void XMLWriter::writeAttr(const std::string& name, const std::string& value)
{
    std::string text = name;
    text += "=\"";
    appendEscaped(text, value.data(), value.size());
    text += "\" ";
    writeRaw(text);
}
