#pragma once

#include "text/LineBuffer.h"

namespace evantor {

// One step for the user, however many edits it makes: what an editor undoes
// at once. Transactions nest; the outermost one closes the step, also when
// an edit throws.
class EditTransaction {
public:
    explicit EditTransaction(LineBuffer& text) : text_(text) { text_.beginEdit(); }
    ~EditTransaction() { text_.endEdit(); }
    EditTransaction(const EditTransaction&) = delete;
    EditTransaction& operator=(const EditTransaction&) = delete;

private:
    LineBuffer& text_;
};

} // namespace evantor
