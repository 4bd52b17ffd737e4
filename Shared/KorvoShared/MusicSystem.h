#pragma once

#include "KorvoShared/BaseDocHandler.h"

#include "Korvo/Object.h"
#include "Korvo/RefPtr.h"

#include <string>
#include <vector>

namespace engine {
struct UpdateContext;
}

class MusicLayer;

// Background music as layers read from a music file. Its owner calls update
// every frame; every other operation is passed to each layer in order.
class MusicSystem : public engine::Object {
public:
    MusicSystem();
    ~MusicSystem() override;

    MusicSystem(const MusicSystem&) = delete;
    MusicSystem& operator=(const MusicSystem&) = delete;

    // Drops every layer, then reads the file; false when parsing fails (the
    // layers read before the error stay).
    bool load(const std::string& path);
    void update(engine::UpdateContext* context);
    void start();
    void stop();
    void pause();
    void stopAll();
    void setVolume(float volume);
    void requestClip(int index, bool immediately);
    void addLayer(MusicLayer* layer);
    void clear();

    const std::vector<RefPtr<MusicLayer>>& getLayers() const { return m_layers; }

private:
    std::vector<RefPtr<MusicLayer>> m_layers;
};

// Reads a music file: "musicLayer" elements with their "clip" children.
class MusicSystemDocHandler : public BaseDocHandler {
public:
    explicit MusicSystemDocHandler(MusicSystem* system);
    ~MusicSystemDocHandler() override;

    void startElement(const std::string& tag, engine::Params& attributes) override;
    void endElement(const std::string& tag) override;

private:
    void readClip(engine::Params& attributes);

    RefPtr<MusicLayer> m_layer;
    MusicSystem* m_system; // the system that parses; it outlives the parse
    int m_group;
};
