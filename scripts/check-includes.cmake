# Run by the build before each of the program's libraries is compiled (cmake -P): every header of
# ours that the library's sources include is named by its path from src/ and belongs to the
# library itself or to a library it links. Only src/ is on the include path, so a header of a
# library that is not linked would still be found; this is what turns such an include into a
# failed build.
#   -DLIBRARY=<target>      the library, for the messages
#   -DDIR=<folder>          the library's sources (with its subfolders)
#   -DALLOWED=<a,b,...>     the folders from src/ it may include: its own and those of the
#                           libraries it links (core, app, features/<name>)
#   -DSTAMP=<file>          touched when every include is allowed
cmake_minimum_required(VERSION 3.24)
string(REPLACE "," ";" allowed "${ALLOWED}")
file(GLOB_RECURSE files "${DIR}/*.cpp" "${DIR}/*.h")
list(SORT files)
set(problems "")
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
      if(NOT folder IN_LIST allowed)
        string(APPEND problems "\n  ${file}: \"${header}\": ${LIBRARY} does not link ${folder}")
      endif()
    endif()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "${LIBRARY} includes what it may not:${problems}")
endif()
file(TOUCH "${STAMP}")
