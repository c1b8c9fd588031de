# Every outside dependency is looked for here, before any target, so that a missing one stops
# the configure step with the Debian package that holds it instead of a compiler error deep in
# the build. The folders find them again; the found results are kept.
function(zok_missing what package)
  message(FATAL_ERROR "${what} not found: install the Debian package ${package} "
                      "(scripts/install-deps installs all of them)${ARGN}")
endfunction()

find_package(FLEX)
if(NOT FLEX_FOUND)
  zok_missing("flex" flex)
endif()
# flex only recommends the package with the header its C++ scanners include.
# (The browser build takes it from the host too, beside the flex program.)
get_filename_component(zok_flex_prefix "${FLEX_EXECUTABLE}/../.." ABSOLUTE)
find_path(ZOK_FLEXLEXER_H FlexLexer.h HINTS ${FLEX_INCLUDE_DIRS} PATHS ${zok_flex_prefix}/include
  NO_CMAKE_FIND_ROOT_PATH)
if(NOT ZOK_FLEXLEXER_H)
  zok_missing("FlexLexer.h" libfl-dev)
endif()

# The language server reads and writes its messages with a JSON library; the CLI, its only
# user, is not built for the browser.
if(NOT EMSCRIPTEN)
  find_package(nlohmann_json 3 QUIET)
  if(NOT nlohmann_json_FOUND)
    zok_missing("nlohmann-json" nlohmann-json3-dev)
  endif()
endif()

if(ZOK_GUI)
  set(zok_qt_parts Widgets)
  if(ZOK_TESTS)
    list(APPEND zok_qt_parts Test)
  endif()
  find_package(Qt6 QUIET COMPONENTS ${zok_qt_parts})
  if(NOT Qt6_FOUND)
    string(JOIN " " zok_qt_names ${zok_qt_parts})
    zok_missing("Qt 6 (${zok_qt_names})" qt6-base-dev ", or configure with -DZOK_GUI=OFF")
  endif()
endif()

if(ZOK_TESTS)
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    zok_missing("GoogleTest" libgtest-dev)
  endif()
  if(NOT TARGET GTest::gmock)
    zok_missing("GoogleMock" libgmock-dev)
  endif()
  # The CLI's tests read its JUnit reports back with a real XML parser.
  find_package(EXPAT QUIET)
  if(NOT EXPAT_FOUND)
    zok_missing("expat" libexpat1-dev)
  endif()
endif()

if(ZOK_BENCH)
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    zok_missing("Google Benchmark" libbenchmark-dev ", or configure with -DZOK_BENCH=OFF")
  endif()
endif()
