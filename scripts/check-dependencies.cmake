# Run by the build before each of the program's libraries is compiled (cmake -P): the library
# uses only itself and the libraries it links. Every header of ours that its sources include is
# named by its path from src/ and belongs to one of them, and its QML files import only their
# QML modules. Only src/ is on the include path and every module is on the QML import path, so a
# header or a module of a library that is not linked would still be found; this check is what
# turns such a use into a failed build.
#   -DLIBRARY=<target>      the library, for the messages
#   -DDIR=<folder>          the library's sources (with its subfolders) and its qml/ folder
#   -DFOLDERS=<a,b,...>     the folders from src/ it may include: its own and those of the
#                           libraries it links (core, app, features/<name>)
#   -DMODULES=<a,b,...>     the QML modules of ours it may import: its own and those of the
#                           libraries it links (Tovrel, Tovrel.Core, Tovrel.Books, …)
#   -DSTAMP=<file>          touched when all is well
cmake_minimum_required(VERSION 3.24)
string(REPLACE "," ";" folders "${FOLDERS}")
string(REPLACE "," ";" modules "${MODULES}")
set(problems "")

file(GLOB_RECURSE files "${DIR}/*.cpp" "${DIR}/*.h")
list(SORT files)
foreach(file IN LISTS files)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    if(header MATCHES "\\.moc$")
      continue()
    endif()
    if(NOT header MATCHES "/")
      string(APPEND problems "\n  ${file}: \"${header}\" is not named by its path from src/")
    elseif(header MATCHES "^(core|app|features/[^/]+)/")
      set(folder "${CMAKE_MATCH_1}")
      if(NOT folder IN_LIST folders)
        string(REGEX REPLACE "^features/" "" other "${folder}")
        string(APPEND problems "\n  ${file}: \"${header}\": ${LIBRARY} does not link tovrel_${other}")
      endif()
    endif()
  endforeach()
endforeach()

file(GLOB_RECURSE files "${DIR}/*.qml")
list(SORT files)
foreach(file IN LISTS files)
  file(STRINGS "${file}" lines REGEX "^[ \t]*import[ \t]+Tovrel")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*import[ \t]+([A-Za-z0-9_.]+).*" "\\1" module "${line}")
    if(NOT module IN_LIST modules)
      string(APPEND problems "\n  ${file}: import ${module}: ${LIBRARY} does not link the library of that module")
    endif()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "${LIBRARY} uses what it does not link:${problems}")
endif()
file(TOUCH "${STAMP}")
