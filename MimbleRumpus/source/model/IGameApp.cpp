#include "model/IGameApp.h"

namespace {
IGameApp* s_instance = nullptr; // owned by whoever installed it
}

IGameApp* IGameApp::getInstance()
{
    return s_instance;
}

void IGameApp::setInstance(IGameApp* app)
{
    s_instance = app;
}
