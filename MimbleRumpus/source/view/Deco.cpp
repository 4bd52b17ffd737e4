#include "view/Deco.h"

#include "KorvoShared/XMLWriter.h"

Deco::Deco(const std::string& name, engine::Surface* surface, bool missing)
    : engine::Image(surface)
    , m_decoName(name)
    , m_missing(missing)
    , m_placed(false)
    , m_wallDeco(name.find("wall") != std::string::npos ? 1 : 0)
    , m_listener(nullptr)
{
}

Deco::~Deco() = default;

std::string Deco::getClassName() const
{
    return "Deco";
}

void Deco::setEditorListener(IDecoListener* listener)
{
    if (!m_listener)
        m_leftDownSignal.connect(this, &Deco::onMouseDown);
    m_listener = listener;
    setFlags(engine::COMPONENT_MOUSE);
}

void Deco::onMouseDown(const engine::MouseEvent& event)
{
    if (m_listener)
        m_listener->onDecoPressed(this, event);
}

void Deco::writeXml(XMLWriter* writer)
{
    writer->openTag("deco");
    writer->writeStringAttr("decoName", m_decoName);
    writer->writeFloatPairAttr("pos", getPosition());
    writer->closeTag();
}

const std::string& Deco::getName() const
{
    return m_decoName;
}

bool Deco::hasImage() const
{
    return !m_missing;
}
