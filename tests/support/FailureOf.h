#pragma once

#include "RepositoryError.h"

#include <QString>

#include <functional>

namespace evantor::testing {

// The message of the RepositoryError that f throws, or a note that none came.
inline QString failureOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const RepositoryError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

} // namespace evantor::testing
