#pragma once

#include "Korvo/Object.h"
#include "Korvo/Params.h"

#include <string>

// One player profile: a name (also the name of its sub-key in the store) and
// named text values that the game fills with the player's progress.
class UserInfo : public engine::Object {
public:
    UserInfo();
    ~UserInfo() override;

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    // The map itself, for reading and writing.
    engine::Params& getValues() { return m_values; }
    // A user the settings store could not take lives in memory only.
    bool isUnsaved() const { return m_unsaved; }
    void setUnsaved(bool unsaved) { m_unsaved = unsaved; }

private:
    std::string m_name;
    engine::Params m_values;
    bool m_unsaved = false;
};
