// store_text_probe SOURCE TARGET: loads SOURCE and stores its text to TARGET.
// Exit 0 on success, 1 with the message on standard error otherwise.

#include "document/ByteRowStorage.h"
#include "document/LineBuffer.h"
#include "document/RepositoryError.h"

#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    try {
        evantor::ByteRowStorage storage;
        evantor::LineBuffer buffer(storage);
        buffer.LoadText(QString::fromLocal8Bit(argv[1]));
        buffer.StoreText(QString::fromLocal8Bit(argv[2]));
    } catch (const evantor::RepositoryError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
