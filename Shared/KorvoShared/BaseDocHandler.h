#pragma once

#include "Korvo/AbstractDocHandler.h"

// The common base of every XML reader of the framework and the game: a
// counted document handler whose callbacks do nothing.
class BaseDocHandler : public engine::AbstractDocHandler { };
