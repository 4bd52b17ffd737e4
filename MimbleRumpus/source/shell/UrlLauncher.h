#pragma once

#include <string>
#include <vector>

// Hands a web address to the desktop. The game never waits for the browser
// and ignores the outcome; tests put a recording launcher in its place.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    virtual void open(const std::string& url) = 0;
};

// Starts xdg-open with the address as its one argument: no shell, nothing
// built from the address, and the child is not waited for.
class XdgUrlLauncher : public UrlLauncher {
public:
    void open(const std::string& url) override;

private:
    // Openers started earlier; those that have ended are reaped at the next
    // open, so none stays a zombie for long.
    std::vector<int> m_children;
};
