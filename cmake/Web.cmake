# The browser build: Emscripten's clang and libc++ for everything below the desktop backends.

# The engine reports every error by exception; Emscripten drops catching unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# The generated scanner includes FlexLexer.h; the host's header is plain C++, but the host's
# include folder must stay out of the build, so the one header is copied beside the build.
configure_file(${ZOK_FLEXLEXER_H}/FlexLexer.h ${CMAKE_BINARY_DIR}/flex/FlexLexer.h COPYONLY)
include_directories(SYSTEM ${CMAKE_BINARY_DIR}/flex)

# Emscripten's linker runs its JavaScript optimizer on node, which must find Debian's acorn
# (/usr/share/nodejs): Debian's node looks there itself, a node from elsewhere does not.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# The tests and the benchmark run under node.
find_program(ZOK_NODE NAMES node nodejs REQUIRED)
