#pragma once

#include "KorvoShared/BaseDocHandler.h"
#include "KorvoShared/Splat.h"
#include "KorvoShared/SplatDef.h"

#include "Korvo/Container.h"
#include "Korvo/RefPtr.h"

#include <map>
#include <string>
#include <vector>

// Named splat definitions and the splats spawned from them: a new splat
// waits until the factory's next update, then lives as its child until its
// life is over, when it dies (callback, then signal) and is removed.
class SplatFactory : public engine::Container {
public:
    SplatFactory();
    ~SplatFactory() override;

    std::string getClassName() const override;
    void update(engine::UpdateContext* context) override;
    // Empty bounds: the factory is never hit by the mouse.
    void updateBounds() override;

    // Reads definitions from a splat file; false when parsing fails (the
    // definitions read before the error stay).
    bool load(const std::string& path);
    // A new splat at (x, y) from the named definition, or null for an
    // unknown name. It becomes a child at the next update.
    Splat* spawn(const std::string& name, float x, float y, Splat::Callback callback, void* argument);
    // Replaces an earlier definition of that name.
    void addDefinition(const std::string& name, SplatDef* def);
    SplatDef* findDefinition(const std::string& name) const;
    void addPending(Splat* splat);
    // No splat, child or waiting, is still alive.
    bool allDead() const;
    // Every splat dies at once and leaves the factory.
    void killAll();

    size_t getPendingCount() const { return m_pending.size(); }

private:
    std::map<std::string, RefPtr<SplatDef>> m_definitions;
    std::vector<RefPtr<Splat>> m_pending;
};

// Reads a splat file: "splat" elements holding the elements that set the
// definition's values; at each "splat" end tag the definition is stored.
class SplatFactoryDocHandler : public BaseDocHandler {
public:
    explicit SplatFactoryDocHandler(SplatFactory* factory);
    ~SplatFactoryDocHandler() override;

    void startElement(const std::string& tag, engine::Params& attributes) override;
    void endElement(const std::string& tag) override;

private:
    SplatFactory* m_factory; // the factory that parses; it outlives the parse
    RefPtr<SplatDef> m_def;
    std::string m_name;
};
