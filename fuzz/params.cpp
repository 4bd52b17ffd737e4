// Every typed getter of Params (and of the document handlers, which read
// attributes through them) over a hostile value, with the round trips that
// the setters promise for integer values.
#include "Korvo/Params.h"
#include "Korvo/AbstractDocHandler.h"
#include "Korvo/RefPtr.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

template <class T> void keep(const T& value)
{
    // Keeps the optimiser from dropping a getter whose result is unused.
    asm volatile("" : : "r"(&value) : "memory");
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using engine::AbstractDocHandler;
    using engine::Color;
    using engine::Rect;
    using engine::Vector2;

    RefPtr<engine::Params> p = new engine::Params;
    const std::string value(reinterpret_cast<const char*>(data), size);
    p->set("v", value);

    keep(p->getString("v", "d"));
    keep(p->getChar("v", 'd'));
    keep(p->getFloat("v", 1.5f));
    keep(p->getBool("v", true));
    keep(p->getVector2f("v", Vector2<float>(1, 2)));
    keep(p->getFloatPair("v", Vector2<float>(1, 2)));
    keep(p->getColor("v", Color(0.1f, 0.2f, 0.3f, 0.4f)));
    keep(p->getTime("v", 2.5f));
    keep(AbstractDocHandler::getString(*p, "v", "d"));
    keep(AbstractDocHandler::getChar(*p, "v", 'd'));
    keep(AbstractDocHandler::getBool(*p, "v", false));
    keep(AbstractDocHandler::getVector2f(*p, "v", Vector2<float>(3, 4)));
    keep(AbstractDocHandler::getFloatPair(*p, "v", Vector2<float>(3, 4)));
    keep(AbstractDocHandler::getIntPair(*p, "v", Vector2<int>(3, 4)));
    keep(AbstractDocHandler::getColor(*p, "v", Color(1, 1, 1, 1)));

    // What an integer getter read, its setter writes so that it reads back
    // the same.
    const int i = p->getInt("v", 7);
    p->setInt("i", i);
    check(p->getInt("i", 0) == i);

    const Vector2<int> v = p->getVector2i("v", Vector2<int>(5, 6));
    p->setVector2i("vi", v);
    check(p->getVector2i("vi", Vector2<int>(0, 0)) == v);

    const Vector2<int> pair = p->getIntPair("v", Vector2<int>(5, 6));
    p->setVector2i("pair", pair);
    check(p->getVector2i("pair", Vector2<int>(0, 0)) == pair);

    const Rect<int> r = p->getRect("v", Rect<int>(1, 2, 3, 4));
    p->setRect("r", r);
    const Rect<int> back = p->getRect("r", Rect<int>(0, 0, 0, 0));
    check(back.left == r.left && back.top == r.top && back.right == r.right && back.bottom == r.bottom);

    p->setTime("t", i);
    keep(p->getTime("t", 0.0f));
    return 0;
}
