#pragma once
// The text an object prints through a Writer (operands, operations, the ladder's parts).
#include <string>

#include "core/Writer.h"

namespace zok::test {

template <class T> std::string printed(const T& printable) {
    StringWriter writer;
    printable.print(writer);
    return writer.take();
}

} // namespace zok::test
