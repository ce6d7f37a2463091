#include "RepositoryError.h"

namespace evantor {

RepositoryError::RepositoryError(QString message)
    : message_(std::move(message)), utf8_(message_.toStdString())
{
}

} // namespace evantor
