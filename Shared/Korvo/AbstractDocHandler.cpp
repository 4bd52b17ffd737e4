#include "Korvo/AbstractDocHandler.h"

namespace engine {

void AbstractDocHandler::startElement(const std::string&, Params&)
{
}
void AbstractDocHandler::endElement(const std::string&)
{
}
void AbstractDocHandler::startDocument()
{
}
void AbstractDocHandler::endDocument()
{
}
void AbstractDocHandler::text(const std::string&)
{
}

std::string AbstractDocHandler::getString(
    const Params& attributes, const std::string& name, const std::string& def)
{
    return attributes.getString(name, def);
}

char AbstractDocHandler::getChar(const Params& attributes, const std::string& name, char def)
{
    return attributes.getChar(name, def);
}

bool AbstractDocHandler::getBool(const Params& attributes, const std::string& name, bool def)
{
    return attributes.getBool(name, def);
}

Vector2<float> AbstractDocHandler::getVector2f(
    const Params& attributes, const std::string& name, const Vector2<float>& def)
{
    return attributes.getVector2f(name, def);
}

Vector2<float> AbstractDocHandler::getFloatPair(
    const Params& attributes, const std::string& name, const Vector2<float>& def)
{
    return attributes.getFloatPair(name, def);
}

Vector2<int> AbstractDocHandler::getIntPair(
    const Params& attributes, const std::string& name, const Vector2<int>& def)
{
    return attributes.getIntPair(name, def);
}

Color AbstractDocHandler::getColor(const Params& attributes, const std::string& name, const Color& def)
{
    return attributes.getColor(name, def);
}

} // namespace engine
