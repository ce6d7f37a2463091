#pragma once

#include <QString>

#include <exception>
#include <string>

namespace evantor {

// The one error type of the document. Commands let it propagate; the window's
// error box shows message() as the user should read it.
class RepositoryError : public std::exception {
public:
    enum class Kind {
        Failure,
        // The file may not be written at all (no rights, a read-only medium,
        // its folder gone, a folder in its place): nothing was written, and
        // the text may still go to another file.
        Refused,
    };

    explicit RepositoryError(QString message, Kind kind = Kind::Failure);

    const QString& message() const noexcept { return message_; }
    Kind kind() const noexcept { return kind_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
    Kind kind_;
};

} // namespace evantor
