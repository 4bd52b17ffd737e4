#pragma once

#include "Korvo/Object.h"

#include <exception>
#include <string>

namespace engine {

// The one exception type of the system. Thrown by value, caught by reference.
class Exception : public Object, public std::exception {
public:
    Exception() = default;
    explicit Exception(const std::string& message)
        : m_message(message)
    {
    }
    Exception(const Exception& other)
        : Object(other)
        , std::exception(other)
        , m_message(other.m_message)
    {
    }
    Exception& operator=(const Exception& other)
    {
        m_message = other.m_message;
        return *this;
    }
    ~Exception() override;

    const char* what() const noexcept override;

private:
    std::string m_message;
};

} // namespace engine
