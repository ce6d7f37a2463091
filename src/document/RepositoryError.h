#pragma once

#include <QString>

#include <exception>
#include <string>

namespace evantor {

// The one error type of the document. Commands let it propagate; the window's
// error box shows message() as the user should read it.
class RepositoryError : public std::exception {
public:
    explicit RepositoryError(QString message);

    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

} // namespace evantor
