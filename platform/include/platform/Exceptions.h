// The exception classes of the platform layer: a base with message and help context, and the
// named classes the components raise and catch. Every failure is one of these.
#pragma once

#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::string message, int helpContext = 0)
        : m_message(std::move(message))
        , m_helpContext(helpContext)
    {
    }

    const char* what() const noexcept override { return m_message.c_str(); }
    const std::string& Message() const noexcept { return m_message; }
    void SetMessage(std::string message) { m_message = std::move(message); }
    int HelpContext() const noexcept { return m_helpContext; }

private:
    std::string m_message;
    int m_helpContext;
};

// Declares an exception class with an optional default message.
#define OV_DECLARE_EXCEPTION(Name, Base, DefaultMessage)                                           \
    class Name : public Base {                                                                     \
    public:                                                                                        \
        explicit Name(std::string message = DefaultMessage, int helpContext = 0)                   \
            : Base(std::move(message), helpContext)                                                \
        {                                                                                          \
        }                                                                                          \
    }

OV_DECLARE_EXCEPTION(ERangeError, Exception, "Range check error");
OV_DECLARE_EXCEPTION(EIntOverflow, Exception, "Arithmetic overflow");
OV_DECLARE_EXCEPTION(EConvertError, Exception, "Conversion error");
OV_DECLARE_EXCEPTION(EAssertionFailed, Exception, "Assertion failed");
OV_DECLARE_EXCEPTION(EInOutError, Exception, "I/O error");
OV_DECLARE_EXCEPTION(EStreamError, Exception, "Stream error");
OV_DECLARE_EXCEPTION(EFOpenError, EStreamError, "Cannot open file");
OV_DECLARE_EXCEPTION(EFCreateError, EFOpenError, "Cannot create file");
OV_DECLARE_EXCEPTION(EReadError, EStreamError, "Stream read error");
OV_DECLARE_EXCEPTION(EWriteError, EStreamError, "Stream write error");
OV_DECLARE_EXCEPTION(EInvalidOperation, Exception, "Invalid operation");
OV_DECLARE_EXCEPTION(EComponentError, Exception, "Component error");
OV_DECLARE_EXCEPTION(EMenuError, Exception, "Menu error");
OV_DECLARE_EXCEPTION(EInvalidGraphic, Exception, "Invalid graphic");
OV_DECLARE_EXCEPTION(EThread, Exception, "Thread error");
OV_DECLARE_EXCEPTION(EOutOfResources, Exception, "Out of system resources");

// Raises EAssertionFailed with the given text when the condition does not hold. Used for
// programming errors that the components name as assertion stops.
inline void Assert(bool condition, const char* text)
{
    if (!condition)
        throw EAssertionFailed(text);
}
