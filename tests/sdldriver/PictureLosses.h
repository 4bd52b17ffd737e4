#pragma once

#include "Korvo/sdldriver/EngineImpl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace testsdl {

// Something that may lose what the window shows.
struct PictureLoss {
    std::string name;
    std::function<void()> cause;
};

// For each loss in turn: a few frames drawn in parts, as a dialog sits
// there; the loss; then the frame after and, three frames on in parts
// again, what is shown held against the whole redraw of the same step
// (differingFromWholeRedraw counts the pixels that differ).
inline void expectWholePictureAfterEach(const std::vector<PictureLoss>& losses, sdldriver::EngineImpl& engine,
    const std::function<void()>& nextFrame, const std::function<int()>& differingFromWholeRedraw)
{
    for (const PictureLoss& loss : losses) {
        SCOPED_TRACE(loss.name);
        for (int i = 0; i < 3; ++i)
            nextFrame();
        ASSERT_FALSE(engine.wasLastFrameFull());
        loss.cause();
        if (testing::Test::HasFatalFailure())
            return;
        nextFrame();
        EXPECT_EQ(differingFromWholeRedraw(), 0) << "the frame after";
        for (int i = 0; i < 3; ++i)
            nextFrame();
        EXPECT_FALSE(engine.wasLastFrameFull()) << "drawn in parts again";
        EXPECT_EQ(differingFromWholeRedraw(), 0) << "three frames on";
    }
}

} // namespace testsdl
