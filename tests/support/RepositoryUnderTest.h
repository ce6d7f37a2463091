#pragma once

#include "RecordingHost.h"
#include "RepositoryState.h"
#include "text/ByteRowStorage.h"
#include "text/LineBuffer.h"

namespace evantor::testing {

// A repository state over plain byte storages, reporting to a recording
// host: what the document tests drive in place of the window.
struct RepositoryUnderTest {
    ByteRowStorage textStorage;
    ByteRowStorage messageStorage;
    LineBuffer buffer{textStorage};
    LineBuffer messages{messageStorage};
    RecordingHost host;
    RepositoryState state{buffer, messages, host};
};

} // namespace evantor::testing
