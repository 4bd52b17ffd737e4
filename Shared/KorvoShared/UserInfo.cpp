#include "KorvoShared/UserInfo.h"

UserInfo::UserInfo() = default;

UserInfo::~UserInfo() = default;
