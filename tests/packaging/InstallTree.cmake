cmake_minimum_required(VERSION 3.25)
# Installs the build into a scratch prefix and checks that everything a Debian desktop needs is
# where it belongs and works from there.   cmake -DBUILD=dir -DGUI=ON|OFF -P InstallTree.cmake
set(prefix ${BUILD}/install-tree-test)
file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

function(must_exist)
  foreach(f ${ARGN})
    if(NOT EXISTS ${prefix}/${f})
      message(SEND_ERROR "missing: ${f}")
    endif()
  endforeach()
endfunction()
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(SEND_ERROR "${what} failed (${rc}): ${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

set(doc share/doc/zoksim)
must_exist(bin/zoksim-cli share/man/man1/zoksim-cli.1.gz ${doc}/README.md
  ${doc}/docs/instructions.md ${doc}/docs/plant.md ${doc}/docs/zoksim-cli.md ${doc}/docs/editors.md
  ${doc}/docs/tutorial.md ${doc}/docs/panel.png ${doc}/docs/de/tutorial.md ${doc}/docs/de/plant.md
  ${doc}/examples/lauflicht.awl ${doc}/examples/lauflicht.zok)

run("installed zoksim-cli" ${prefix}/bin/zoksim-cli check ${prefix}/${doc}/examples/lauflicht.awl)
run("installed zoksim-cli" ${prefix}/bin/zoksim-cli run ${prefix}/${doc}/examples/lauflicht.awl
  ${prefix}/${doc}/examples/lauflicht.zok)

# The man page is the --help text, gzipped.
function(check_man program)
  run("gzip" gzip -dc ${prefix}/share/man/man1/${program}.1.gz)
  string(REPLACE "-" "\\-" name "${program} - ")
  string(FIND "${out}" "\n.SH NAME\n${name}" at)
  if(NOT out MATCHES "^\\.TH " OR at EQUAL -1)
    message(SEND_ERROR "${program}.1 has no title or NAME line:\n${out}")
  endif()
  run("${program} --help" ${prefix}/bin/${program} --help)
  string(REGEX MATCH "\nSYNOPSIS\n    ([^\n]*)" first "${out}")
  run("gzip" gzip -dc ${prefix}/share/man/man1/${program}.1.gz)
  string(REPLACE "-" "\\-" first "${CMAKE_MATCH_1}")
  string(FIND "${out}" "${first}" at)
  if(first STREQUAL "" OR at EQUAL -1)
    message(SEND_ERROR "${program}.1 lacks the synopsis of --help (${first})")
  endif()
endfunction()
check_man(zoksim-cli)

if(GUI)
  must_exist(bin/zoksim share/man/man1/zoksim.1.gz share/applications/zoksim.desktop
    share/mime/packages/zoksim.xml share/icons/hicolor/scalable/apps/zoksim.svg)
  foreach(size 16 22 24 32 48 64 128 256)
    must_exist(share/icons/hicolor/${size}x${size}/apps/zoksim.png)
  endforeach()
  check_man(zoksim)
  run("desktop-file-validate" desktop-file-validate ${prefix}/share/applications/zoksim.desktop)
  # The entry opens the type that the MIME package gives to *.awl, and names the icon.
  file(READ ${prefix}/share/applications/zoksim.desktop entry)
  file(READ ${prefix}/share/mime/packages/zoksim.xml mime)
  string(REGEX MATCH "<mime-type type=\"([^\"]+)\"" ignored "${mime}")
  set(type ${CMAKE_MATCH_1})
  if(NOT mime MATCHES "<glob pattern=\"\\*\\.awl\"/>" OR NOT entry MATCHES "\nMimeType=${type};"
      OR NOT entry MATCHES "\nIcon=zoksim\n" OR NOT entry MATCHES "\nExec=zoksim %f\n")
    message(SEND_ERROR "desktop entry and MIME type do not match:\n${entry}\n${mime}")
  endif()
endif()
file(REMOVE_RECURSE ${prefix})
