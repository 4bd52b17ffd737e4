// A user's stored progress from a hostile source: the input is the user's
// values, one "name=value" a line. The record reads them (checking each
// mode's signature), is used as the menus and a resumed game use it, and is
// written back and read again, which must keep every saved game. No saved
// score, forged or not, may take a resumed game past the greatest score.
#include "FuzzEngine.h"
#include "Korvo/RefPtr.h"
#include "KorvoShared/UserInfo.h"
#include "progress/GameStats.h"
#include "progress/UserGameData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzEngine engine;
    const std::string text(reinterpret_cast<const char*>(data), size);
    RefPtr<UserInfo> user = new UserInfo;
    user->setName("fuzz");
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
            user->getValues().set(line.substr(0, eq), line.substr(eq + 1));
        start = end + 1;
    }

    RefPtr<UserGameData> progress = new UserGameData;
    progress->setSignatureOverride("fuzz-override");
    progress->readFrom(*user);
    GameStats stats;
    for (int mode = -1; mode <= UserGameData::MODE_COUNT; ++mode) {
        progress->hasSavedGame(mode);
        for (int i = -1; i <= 5; ++i)
            progress->hasLetter(mode, i);
        for (int medal = 0; medal <= 4; ++medal)
            progress->countMedals(mode, medal);
        for (int i = -1; i < 8; ++i)
            progress->getMedal(mode, i);
        stats.loadFromSave(*progress, mode);
        progress->setLetterState(mode, stats);
        // A resumed game scores on: no saved score may take it past the
        // greatest one.
        stats.addScore(100, true);
        if (stats.getScore() > GameStats::MAX_SCORE || progress->getLastScore(mode) > GameStats::MAX_SCORE)
            std::abort();
    }

    // Whatever was read is written with fresh signatures: read again, no
    // saved game may be lost and every value comes back the same.
    progress->writeTo(*user);
    RefPtr<UserGameData> again = new UserGameData;
    if (again->readFrom(*user))
        std::abort();
    for (int mode = 0; mode < UserGameData::MODE_COUNT; ++mode) {
        if (again->getLastLevel(mode) != progress->getLastLevel(mode)
            || again->getLastScore(mode) != progress->getLastScore(mode)
            || again->getLastLifeCount(mode) != progress->getLastLifeCount(mode)
            || again->getMaxLevel(mode) != progress->getMaxLevel(mode))
            std::abort();
        for (int i = 0; i < 64; ++i)
            if (again->getMedal(mode, i) != progress->getMedal(mode, i))
                std::abort();
    }
    return 0;
}
