#pragma once
// Exceptions of the module that are not database errors.
#include <QString>
#include <stdexcept>

namespace app {

// An error carrying a message for the user (Portuguese, as shown).
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

// Leaves the current action after its message was already shown; never reported.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "silent abort"; }
};

// Text of any exception, for the error handler.
QString messageOf(const std::exception& e);

} // namespace app
