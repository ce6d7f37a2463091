// store_text_probe SOURCE TARGET: loads SOURCE and stores its text to TARGET,
// over the file TARGET led to when the probe started, as Save does.
// Exits with kStored on success, 1 with the message on standard error
// otherwise. The code is no 0: a runtime that dies of an injected fault may
// still exit 0, and writing a word out could itself be failed.

#include "RepositoryError.h"
#include "files/AtomicFileWriter.h"
#include "text/ByteRowStorage.h"
#include "text/LineBuffer.h"

#include <QString>

#include <cstdio>

constexpr int kStored = 42;

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    try {
        evantor::ByteRowStorage storage;
        evantor::LineBuffer buffer(storage);
        const QString target = QString::fromLocal8Bit(argv[2]);
        evantor::SaveCheck check{evantor::FileStamp::of(target), std::nullopt};
        buffer.LoadText(QString::fromLocal8Bit(argv[1]));
        buffer.StoreText(target, check);
    } catch (const evantor::RepositoryError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return kStored;
}
