#pragma once

#include "Korvo/Object.h"

namespace engine {

class InputStream;

// An HTTP connection as the platform opens it.
class UrlConnection : public Object {
public:
    UrlConnection();
    ~UrlConnection() override;

    virtual void setFlag(bool flag);
    virtual bool getFlag();
    virtual bool connect() = 0;
    // The response body, or null.
    virtual InputStream* getInputStream() = 0;

private:
    bool m_flag;
};

} // namespace engine
