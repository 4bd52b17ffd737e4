#include "KorvoShared/SplatDef.h"

SplatDef::SplatDef() = default;
