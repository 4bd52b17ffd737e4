#pragma once

#include "KorvoShared/BaseDocHandler.h"

#include <string>

class MasterDocHandler;

// Reads the subtree of one element. The master pushes it when its parent
// reader meets the element (the reader reads that start tag's attributes in
// its constructor), hands it every later event, and pops it after the end tag
// of its own element. A reader that overrides nothing skips its subtree.
class SubDocHandler : public BaseDocHandler {
public:
    SubDocHandler(const std::string& tagName, MasterDocHandler* master);
    ~SubDocHandler() override;

    const std::string& getTagName() const { return m_tagName; }

protected:
    // Not held: the master this reader was made for owns the reader and
    // outlives it. Readers push their children's readers on it.
    MasterDocHandler* m_master;

private:
    std::string m_tagName;
};
