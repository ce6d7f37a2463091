/*
 * Saves the variable's value, or that it was unset, when built and puts that back when destroyed,
 * so scopes on one variable undo in reverse order of creation.
 */
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace evantor::testing {

// Sets an environment variable, or removes it, for the object's lifetime.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::optional<QString>& value)
        : name_(name), old_(qEnvironmentVariableIsSet(name) ? std::optional(qEnvironmentVariable(name)) : std::nullopt)
    {
        set(value);
    }
    ~ScopedEnvironment() { set(old_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void set(const std::optional<QString>& value) const
    {
        if (value)
            qputenv(name_, value->toLocal8Bit());
        else
            qunsetenv(name_);
    }

    const char* name_;
    // Empty when the variable was unset at construction, so restoring unsets it rather than
    // leaving an empty value.
    std::optional<QString> old_;
};

} // namespace evantor::testing
