// A theme file from a hostile source, read as a level set's game theme over
// a base theme that has every kind of resource, then asked for resources by
// name and read again, as the game does at each new level set.
#include "view/Theme.h"
#include "FuzzEngine.h"
#include "Korvo/Exception.h"
#include "Korvo/RefPtr.h"
#include "KorvoShared/ParticleSystem.h"
#include "SimpleSound/SoundHandle.h"
#include "support/RecordingSoundSystem.h"
#include "view/GameMusicClip.h"
#include "view/GameTheme.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const char* const kNames[] = { "a", "deco", "decoA", "hero", "puff", "boom", "tune", "ui", "f", "" };

void ask(Theme* theme)
{
    for (const char* name : kNames) {
        theme->getImage(name);
        theme->getParticleEffect(name);
        RefPtr<ParticleSystem> system = theme->createParticleEffect(name);
        if (system)
            system->start();
        theme->getFont(name);
        theme->getMusic(name);
        if (simplesound::SoundHandle* handle = theme->playSound(name))
            handle->play();
        theme->playSound(name, 0.5f, 1.0f);
    }
    for (int i = 0; i < 4; ++i)
        theme->pickRandomMusicClip();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzEngine engine;
    testsupport::RecordingSoundSystem sound;
    engine.setSoundSystem(&sound);
    for (const char* name : { "sfx/boom.wav", "sfx/zap.wav", "music/tune.ogg" })
        sound.addSound(name);
    engine.putFile("sfx/boom.wav", "RIFF");
    engine.putFile("sfx/zap.wav", "RIFF");
    engine.putFile("fx/puff.xml",
        "<particleSystem><particleStream emitRate='10'><particleLife lifeTime='0.5'/>"
        "<resource path='fx/spark'/></particleStream></particleSystem>");
    for (const char* tile :
        { "t/floorTile0.jpg", "t/floorTile1a.jpg", "t/floorTile2.jpg", "u/floorTile0a.jpg" })
        engine.putImage(tile, 8, 8);
    engine.putFile("themes/base.xml",
        "<theme basePath='u'><image name='a' fullPath='img/a.png'/>"
        "<particleEffect name='puff' fullPath='fx/puff.xml'/>"
        "<sound name='boom' fullPath='sfx/boom.wav' count='2'/>"
        "<music name='tune' fullPath='music/tune.ogg'/>"
        "<music name='other' fullPath='music/other.ogg'/>"
        "<font name='ui' fullPath='fonts/f.xml'/></theme>");
    engine.putFile("themes/fuzz.xml", std::string(reinterpret_cast<const char*>(data), size));

    {
        RefPtr<Theme> base = new Theme;
        base->load("themes/base.xml");
        RefPtr<GameTheme> theme = new GameTheme;
        for (int pass = 0; pass < 2; ++pass) {
            try {
                theme->load("themes/fuzz.xml");
            } catch (const engine::Exception&) {
            }
            theme->setParent(base);
            ask(theme);
            for (int i = -1; i <= theme->getFloorTileCount(); ++i) {
                theme->getFloorTile(i);
                theme->isAltFloorTile(i);
            }
            theme->hasAltFloorTiles();
            for (int i = -1; i <= theme->getDecoCount(); ++i)
                theme->getDecoName(i);
        }
    }
    engine.setSoundSystem(nullptr);
    return 0;
}
