#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace evantor {

// A cursor over the whole application for as long as it lives, also when
// the work it covers throws: the wait cursor over a command's work, the
// ordinary one over a box that waits for the user inside it.
class CursorOverride {
public:
    explicit CursorOverride(Qt::CursorShape shape) { QGuiApplication::setOverrideCursor(QCursor(shape)); }
    ~CursorOverride() { QGuiApplication::restoreOverrideCursor(); }
    CursorOverride(const CursorOverride&) = delete;
    CursorOverride& operator=(const CursorOverride&) = delete;
};

} // namespace evantor
