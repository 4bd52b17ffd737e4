#include "KorvoShared/MusicSystem.h"

#include "KorvoShared/MusicLayer.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Params.h"
#include "SimpleSound/SimpleSound.h"

MusicSystem::MusicSystem() = default;

MusicSystem::~MusicSystem() = default;

bool MusicSystem::load(const std::string& path)
{
    clear();
    RefPtr<MusicSystemDocHandler> handler = new MusicSystemDocHandler(this);
    try {
        engine::Engine::getInstance()->parseXml(path, handler);
    } catch (const engine::Exception&) {
        return false;
    }
    return true;
}

void MusicSystem::update(engine::UpdateContext* context)
{
    for (auto& layer : m_layers)
        layer->update(context);
}

void MusicSystem::start()
{
    for (auto& layer : m_layers)
        layer->start();
}

void MusicSystem::stop()
{
    for (auto& layer : m_layers)
        layer->stop();
}

void MusicSystem::pause()
{
    for (auto& layer : m_layers)
        layer->pause();
}

void MusicSystem::stopAll()
{
    for (auto& layer : m_layers)
        layer->stopAll();
}

void MusicSystem::setVolume(float volume)
{
    for (auto& layer : m_layers)
        layer->setVolume(volume);
}

void MusicSystem::requestClip(int index, bool immediately)
{
    for (auto& layer : m_layers)
        layer->requestClip(index, immediately);
}

void MusicSystem::addLayer(MusicLayer* layer)
{
    if (layer)
        m_layers.emplace_back(layer);
}

void MusicSystem::clear()
{
    m_layers.clear();
}

MusicSystemDocHandler::MusicSystemDocHandler(MusicSystem* system)
    : m_system(system)
    , m_group(simplesound::SOUND_GROUP_MUSIC)
{
}

MusicSystemDocHandler::~MusicSystemDocHandler() = default;

namespace {

int sequenceOf(const std::string& text)
{
    if (text == "random-not-last")
        return MusicLayer::SEQUENCE_RANDOM_NOT_LAST;
    if (text == "sequential")
        return MusicLayer::SEQUENCE_SEQUENTIAL;
    if (text == "loop")
        return MusicLayer::SEQUENCE_LOOP;
    return MusicLayer::SEQUENCE_RANDOM;
}

int stopPolicyOf(const std::string& text)
{
    if (text == "immediate")
        return MusicLayer::STOP_IMMEDIATE;
    if (text == "playFinal")
        return MusicLayer::STOP_PLAY_FINAL;
    return MusicLayer::STOP_FADE_OUT;
}

bool contains(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}

} // namespace

void MusicSystemDocHandler::startElement(const std::string& tag, engine::Params& attributes)
{
    if (tag == "musicSystem") {
        m_group = attributes.getInt("category", simplesound::SOUND_GROUP_MUSIC);
    } else if (tag == "musicLayer") {
        m_layer = new MusicLayer;
        m_layer->setName(attributes.getString("name", "Layer"));
        m_layer->setSequence(sequenceOf(attributes.getString("sequence", "random-not-last")));
        const engine::Vector2<float> initial = attributes.getVector2f("initialDelay", { 0.0f, 0.0f });
        m_layer->setInitialDelay(engine::Range<float>(initial.x, initial.y));
        m_layer->setVolume(attributes.getFloat("volume", 1.0f));
        m_layer->setFadeInTime(attributes.getFloat("fadeInTime", 0.0f));
        m_layer->setFadeOutTime(attributes.getFloat("fadeOutTime", 0.0f));
        m_layer->setStopPolicy(stopPolicyOf(attributes.getString("stop", "immediate")));
        const engine::Vector2<float> delay = attributes.getVector2f("delay", { 0.0f, 0.0f });
        m_layer->setDelay(engine::Range<float>(delay.x, delay.y));
    } else if (tag == "clip" && m_layer) {
        readClip(attributes);
    }
}

void MusicSystemDocHandler::readClip(engine::Params& attributes)
{
    const std::string path = attributes.getString("path", "INVALID_CLIP_PATH");
    const std::string name = attributes.getString("name", path);
    const std::string special = attributes.getString("special", "");
    if (special.empty()) {
        m_layer->addClip(path, name, m_group);
        return;
    }
    // Words may be combined; each is looked for anywhere in the text.
    if (contains(special, "startOnly"))
        m_layer->setStartClip(m_layer->createClip(path, name, m_group));
    else if (contains(special, "start"))
        m_layer->setStartClip(m_layer->addClip(path, name, m_group));
    if (contains(special, "finalOnly"))
        m_layer->setFinalClip(m_layer->createClip(path, name, m_group));
    else if (contains(special, "final"))
        m_layer->setFinalClip(m_layer->addClip(path, name, m_group));
    if (contains(special, "bridge"))
        m_layer->setBridgeClip(m_layer->createClip(path, name, m_group));
}

void MusicSystemDocHandler::endElement(const std::string& tag)
{
    if (tag == "musicLayer" && m_layer) {
        m_system->addLayer(m_layer);
        m_layer = nullptr;
    }
}
