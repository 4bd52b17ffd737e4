#pragma once

#include "Korvo/FileWriter.h"
#include "Korvo/Vector2.h"

#include <cstdint>
#include <deque>
#include <string>

// Writes an XML file element by element: open a tag, write its attributes,
// open children or text, close it. One tab of indentation per level; an
// element without children closes in the short form.
//
// Attribute values and text are escaped, so the engine's parser reads back
// exactly what was written. The document is written to "<path>.tmp" and
// replaces the file at path only when close succeeds, so a failed save leaves
// the previous file untouched.
class XMLWriter : public engine::FileWriter {
public:
    // Throws engine::Exception when the temporary file cannot be created
    // (for instance when the folder does not exist).
    explicit XMLWriter(const std::string& path);
    // Without a successful close the temporary file is removed and the file
    // at path stays as it was.
    ~XMLWriter() override;

    // True when the whole document reached the disk and took the place of
    // the file at path. An element still open is a caller's mistake with a
    // safe answer in every build: the document would not parse back, so it
    // is discarded and close answers false.
    bool close() override;
    // Writes text content (escaped), finishing an open start tag first.
    // Answers count when the whole text was taken.
    int write(const void* buffer, int count) override;

    virtual void openTag(const std::string& name);
    // Without an open element nothing is written.
    virtual void closeTag();

    // Called between openTag and the next openTag, write or closeTag.
    virtual void writeStringAttr(const std::string& name, const std::string& value);
    virtual void writeIntAttr(const std::string& name, int32_t value);
    virtual void writeFloatAttr(const std::string& name, float value);
    virtual void writeBoolAttr(const std::string& name, bool value);
    virtual void writeIntPairAttr(const std::string& name, const engine::Vector2<int>& value);
    virtual void writeFloatPairAttr(const std::string& name, const engine::Vector2<float>& value);
    virtual void writeCharAttr(const std::string& name, char value);
    virtual void writeIntPointAttr(const std::string& name, const engine::Vector2<int>& value);
    virtual void writeFloatPointAttr(const std::string& name, const engine::Vector2<float>& value);
    // Whole seconds as "minutes:seconds", e.g. 65.7 gives "1:5".
    virtual void writeTimeAttr(const std::string& name, float seconds);

private:
    void finishStartTag();
    void writeIndent();
    void writeRaw(const std::string& bytes);
    void writeAttr(const std::string& name, const std::string& value);
    void discard();

    std::string m_path;
    std::string m_tempPath;
    std::deque<std::string> m_openTagStack;
    bool m_startTagOpen;
    int32_t m_depth;
    bool m_finished;
};
