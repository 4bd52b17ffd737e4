#pragma once

#include "Korvo/Object.h"
#include "Korvo/PersistKey.h"

#include <string>
#include <vector>

namespace sdldriver {

// A settings key kept on disk below $XDG_CONFIG_HOME/Wobbadoo/Registry/:
// every key is a folder (owner only) and every value a small file holding
// the value's text without a line end. Below the root no link is followed,
// and only plain files of at most 1 MiB are read as values. Every value is
// replaced by a rename, so it is always whole; values written together go
// through a journal in the key's folder that the next open (or write) of the
// key finishes when a process ended half-way.
class RegistryKey : public engine::Object, public engine::PersistKey {
public:
    RegistryKey() = default;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    ~RegistryKey() override;

    bool open(int root, const std::string& path) override;
    bool openSubKey(engine::PersistKey* parent, const std::string& name) override;
    bool close() override;
    bool getSubKeyNames(std::vector<std::string>& names) override;
    bool deleteSubKey(const std::string& name) override;
    bool getValueNames(std::vector<std::string>& names) override;
    bool setString(const std::string& name, const std::string& value) override;
    bool setStrings(const std::vector<std::pair<std::string, std::string>>& values) override;
    std::string getString(const std::string& name, const std::string& defaultValue) override;
    bool setInt(const std::string& name, int value) override;
    int getInt(const std::string& name, int defaultValue) override;

    // The store's root folder, ending in "/"; computed on first use and kept
    // for the life of the process. Empty when it would be too long to use.
    static const std::string& rootFolder();
    // Forgets the computed root so the next open reads the environment again.
    static void resetRootForTesting();
    // Makes every later write, and the making of every missing folder, fail
    // with the error (0: none), as a full disk or a read-only folder would,
    // for the tests of how the game goes on.
    static void failWritesForTesting(int error);

private:
    bool openFolder(const std::string& base, const std::string& name);
    bool listEntries(std::vector<std::string>& names, bool folders) const;
    // The key's folder opened without following any link below the root;
    // -1 when the key is not open or the folder is gone.
    int openFolderFd() const;
    bool isValueName(const std::string& name) const;
    // Writes what a journal left in the folder holds and removes it; false
    // (and error set) when a value could not be written. The journal stays
    // unless that value can never be written (error EISDIR).
    bool finishJournal(int folderFd, int& error) const;
    bool isOpen() const { return !m_path.empty(); }

    // The key's folder without a trailing "/"; empty while the key is not open.
    std::string m_path;
};

} // namespace sdldriver
