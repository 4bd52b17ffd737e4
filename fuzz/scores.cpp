// The score server's reply from a hostile peer: downloaded into a board
// through the board's own download path (the connection hands out the bytes
// in small pieces), then shown through the table model as the high-score
// screen does.
#include "FuzzEngine.h"
#include "Korvo/RefPtr.h"
#include "Korvo/UrlConnection.h"
#include "KorvoShared/OnlineScore.h"
#include "KorvoShared/ScoreboardTableModel.h"
#include "KorvoShared/TypedScoreboard.h"
#include "support/MemoryInputStream.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class ReplyConnection : public engine::UrlConnection {
public:
    explicit ReplyConnection(std::string body)
        : m_body(std::move(body))
    {
    }
    bool connect() override { return true; }
    engine::InputStream* getInputStream() override { return new testsupport::MemoryInputStream(m_body, 5); }

private:
    std::string m_body;
};

using Board = TypedScoreboard<OnlineScore, RankScoresDescendingOrder>;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzEngine engine;
    RefPtr<Board> board = new Board("S", 201);
    RefPtr<OnlineScore> own = new OnlineScore("me", 500, 2);
    board->addScore(own);
    board->startDownload(RefPtr<engine::UrlConnection>(
        new ReplyConnection(std::string(reinterpret_cast<const char*>(data), size))));

    RefPtr<ScoreboardTableModel> model = new ScoreboardTableModel(board);
    model->getStatusText();
    model->getHighlightRow();
    const int rows = model->getRowCount();
    for (int row = -1; row <= rows; ++row)
        for (const char* column : { "player", "points", "level", "rank" })
            model->getCellText(row, column);
    board->getRankFor(own);
    return 0;
}
