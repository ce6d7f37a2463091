#include "RepositoryError.h"

namespace evantor {

// utf8_ is built from message_, not from the moved-from argument, relying on message_ being
// declared first.
RepositoryError::RepositoryError(QString message, Kind kind)
    : message_(std::move(message)), utf8_(message_.toStdString()), kind_(kind)
{
}

} // namespace evantor
