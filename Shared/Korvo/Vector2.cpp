#include "Korvo/Vector2.h"

#include "Korvo/NumberText.h"
#include "Korvo/StringUtil.h"

namespace engine {

template <> std::string Vector2<int>::toString() const
{
    std::string text;
    stringPrintf(text, "(%d,%d)", x, y);
    return text;
}

template <> std::string Vector2<float>::toString() const
{
    std::string text = "(";
    appendFixed(text, x, 2);
    text += ',';
    appendFixed(text, y, 2);
    text += ')';
    return text;
}

} // namespace engine
