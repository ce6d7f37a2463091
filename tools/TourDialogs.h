#pragma once

#include "boxes/Dialogs.h"

#include <optional>
#include <utility>

// The boxes of a screenshot tour: the open dialog confirms the tour's file
// once, every question is answered Yes, unsaved changes are discarded and
// nothing else is shown, so the tour runs without anyone at the keyboard.
class TourDialogs final : public evantor::Dialogs {
public:
    std::optional<QString> nextOpenName;

    void information(QWidget*, const QString&) override {}
    evantor::BoxAnswer confirm(QWidget*, const QString&) override { return evantor::BoxAnswer::Yes; }
    void error(QWidget*, const QString&, const QString&) override {}
    // The tour's changes are never kept.
    evantor::SaveChoice askToSave(QWidget*, const QString&) override { return evantor::SaveChoice::Discard; }
    std::optional<QString> openFile(QWidget*, const evantor::OpenFileRequest&) override
    {
        return std::exchange(nextOpenName, std::nullopt);
    }
    std::optional<QString> saveFile(QWidget*, const evantor::SaveFileRequest&) override { return std::nullopt; }
    std::optional<QString> chooseFolder(QWidget*, const QString&, const QString&) override { return std::nullopt; }
};
