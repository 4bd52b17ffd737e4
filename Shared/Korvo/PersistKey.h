#pragma once

#include "Korvo/Interface.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {

// One key of the persistent settings store: a tree of named keys under two
// roots (1 the current user, 0 the local machine), each key holding named
// string values. A key is opened once; a closed key may be opened again.
class PersistKey : public virtual Interface {
public:
    // Opens the key at a backslash-separated path below the root's
    // "Software" key, creating every missing level.
    virtual bool open(int root, const std::string& path) = 0;
    // Opens (creating it if needed) the sub-key called name of an open parent.
    virtual bool openSubKey(PersistKey* parent, const std::string& name) = 0;
    // True when the key was open.
    virtual bool close() = 0;
    // Both listings append to names; they never empty it first.
    virtual bool getSubKeyNames(std::vector<std::string>& names) = 0;
    // Removes the sub-key with all its values and sub-keys.
    virtual bool deleteSubKey(const std::string& name) = 0;
    virtual bool getValueNames(std::vector<std::string>& names) = 0;
    virtual bool setString(const std::string& name, const std::string& value) = 0;
    // Writes the values as one change: should the process end on the way,
    // the key afterwards holds either all of them or none (each keeping its
    // earlier value). True when all were written.
    virtual bool setStrings(const std::vector<std::pair<std::string, std::string>>& values) = 0;
    // A missing value reads as defaultValue.
    virtual std::string getString(const std::string& name, const std::string& defaultValue) = 0;
    virtual bool setInt(const std::string& name, int value) = 0;
    virtual int getInt(const std::string& name, int defaultValue) = 0;

protected:
    ~PersistKey() = default;
};

} // namespace engine
